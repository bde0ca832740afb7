// A factor the fit cannot place is never given an invented value: held constant it stays at
// the student's level, varied but undetermined it is said to be so, and the distance and the
// score use only what the data determine.
#include "GradeReport.h"
#include "GradeScore.h"
#include "TanarFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FlatCase {
    const char* name;
    const char* exercise;
    std::vector<std::vector<double>> settings; // natural units, every factor
    std::vector<FactorFitKind> kinds;
    std::vector<double> predicted; // natural; NaN: no value; Inf: any value the fit finds
    std::vector<int> distanceFactors;
    bool scored;
};

// The rows of a CCD over the factors of `varied` (0-based) with every other factor at `held`.
std::vector<std::vector<double>> CompositeHolding(const HiddenModel& model, int heldFactor,
                                                  double held) {
    std::vector<std::vector<double>> rows = CentralComposite(model, 1, 2, 3);
    for (auto& row : rows) {
        row[static_cast<std::size_t>(heldFactor)] = held;
    }
    return rows;
}

class FlatFactor : public ::testing::TestWithParam<FlatCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(FlatFactor, KeepsTheStudentsLevelAndScoresOnlyWhatIsDetermined) {
    const FlatCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const HiddenModel model = ModelOf(c.exercise);
    const ModelOptimum optimum = FindModelOptimum(model);
    std::vector<std::vector<double>> settings = c.settings;
    if (settings.empty()) {
        // The four-factor exercise's CCD with x3 held exactly at its true optimum.
        settings = CompositeHolding(model, 2, optimum.BestNatural(1));
    }
    std::vector<std::vector<double>> rows;
    std::vector<std::string> names;
    for (int i = 1; i <= model.FactorCount(); ++i) {
        names.push_back("X" + std::to_string(i));
    }
    names.push_back("EREDMENY");
    for (const auto& s : settings) {
        std::vector<double> row = s;
        row.push_back(NoiseFreeResponse(model, s));
        rows.push_back(row);
    }
    const std::string path = dir.filePath("lapos.sta").toStdString();
    WriteRows(path, names, rows);

    const Grade g = GradeStudentFile(model, optimum, QString::fromStdString(path), {});
    ASSERT_TRUE(g.Error.isEmpty()) << g.Error.toStdString();
    ASSERT_TRUE(g.HasPrediction) << g.NoPrediction.toStdString();
    ASSERT_EQ(g.Factors.size(), c.kinds.size());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
        EXPECT_EQ(g.Factors[i].Kind, c.kinds[i]) << "x" << i + 1;
        const double want = c.predicted[i];
        const double got = g.PredictedNatural(static_cast<Eigen::Index>(i));
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << "x" << i + 1 << " = " << got;
        } else if (std::isfinite(want)) {
            EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want))) << "x" << i + 1;
        } else if (c.kinds[i] == FactorFitKind::HeldConstant) {
            EXPECT_EQ(got, settings.front()[i]) << "x" << i + 1;
        }
    }
    EXPECT_EQ(g.DistanceFactors, c.distanceFactors);
    EXPECT_EQ(g.HasDistance, !c.distanceFactors.empty());
    const double score = ScoreInBox(g, optimum);
    EXPECT_EQ(std::isfinite(score), c.scored) << score;
    EXPECT_EQ(NoScoreReason(g, optimum).isEmpty(), c.scored);
    if (c.scored) {
        // The score is the true response where the student's held levels put it.
        std::vector<double> setting(static_cast<std::size_t>(model.FactorCount()));
        for (int i = 0; i < model.FactorCount(); ++i) {
            setting[static_cast<std::size_t>(i)] = g.PredictedNatural(i);
        }
        const double truth = NoiseFreeResponse(model, setting);
        EXPECT_NEAR(
            score, (truth - optimum.WorstResponse) / (optimum.BestResponse - optimum.WorstResponse),
            1e-12);
    }
    // The text says what the fit could not place.
    const QString text = GradeText(model, optimum, {g}, NumberStyle());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
        if (c.kinds[i] == FactorFitKind::Undetermined) {
            EXPECT_NE(text.indexOf(QStringLiteral("x%1 = nem meghatározható").arg(i + 1)), -1)
                << text.toStdString();
        }
    }
}

constexpr double Any = std::numeric_limits<double>::infinity();
constexpr double None = std::numeric_limits<double>::quiet_NaN();
using K = FactorFitKind;

INSTANTIATE_TEST_SUITE_P(
    Table, FlatFactor,
    ::testing::Values(
        // x2 never varied (at 350): before, the search put it at its lower end 210, which
        // happens to be the true optimum, and scored 100 %.
        FlatCase{"NeverVaried",
                 "alap-sorozat.txt",
                 {{0, 350, 50}, {60, 350, 50}, {120, 350, 50}, {180, 350, 50}, {240, 350, 50}},
                 {K::Determined, K::HeldConstant, K::HeldConstant},
                 {240, 350, 50},
                 {1},
                 true},
        // x3 held exactly at its optimum: it stays there, out of the distance; before, the
        // search put it at its lower end, 1.43 coded units away.
        FlatCase{"HeldAtTheOptimum",
                 "negy-faktor-maximum.txt",
                 {},
                 {K::Determined, K::Determined, K::HeldConstant, K::Determined},
                 {Any, Any, Any, Any},
                 {1},
                 true},
        // One point measured three times: nothing is determined, the prediction is the point.
        FlatCase{"OnePoint",
                 "",
                 {{13, 250, 42}, {13, 250, 42}, {13, 250, 42}},
                 {K::HeldConstant, K::HeldConstant, K::HeldConstant},
                 {13, 250, 42},
                 {},
                 true},
        // Two points that move x1 and x2 together: the fit takes the slope as x1's, and x2,
        // though varied, cannot be placed, so the true response there is unknown.
        FlatCase{"TwoPointsVaryingTogether",
                 "",
                 {{0, 210, 42}, {0, 210, 42}, {240, 490, 42}, {240, 490, 42}},
                 {K::Determined, K::Undetermined, K::HeldConstant},
                 {Any, None, 42},
                 {1},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

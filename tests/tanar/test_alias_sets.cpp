// The alias sets of a design, as R's alias() gives them for lm() with the full quadratic
// formula y ~ x1 + x2 + x3 + I(x1^2) + I(x2^2) + I(x3^2) + x1:x2 + x1:x3 + x2:x3 on the same
// coded points (R 4.2.2, `alias(fit)$Complete`), and each estimate compared with the
// combination of true coefficients it stands for. Noise-free responses make every estimate
// equal to that combination.
#include "GradeReport.h"
#include "TanarFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

struct AliasCase {
    const char* name;
    std::vector<std::vector<double>> coded; // x1 in -4..4, x2 and x3 in -2..2 (shipped)
    // R's complete aliases: aliased term -> {estimable term -> weight}, JSON names.
    std::map<std::string, std::map<std::string, double>> complete;
    std::map<std::string, std::string> texts; // term -> what its estimate stands for
};

std::vector<std::vector<double>> Cube() {
    std::vector<std::vector<double>> rows;
    for (const double x3 : {-2, 2}) {
        for (const double x2 : {-2, 2}) {
            for (const double x1 : {-4, 4}) {
                rows.push_back({x1, x2, x3});
            }
        }
    }
    return rows;
}

std::vector<std::vector<double>> CubeAndCentre() {
    auto rows = Cube();
    rows.push_back({0, 0, 0});
    return rows;
}

// The half fraction x3 = x1·x2/4, each point twice.
std::vector<std::vector<double>> HalfFraction() {
    std::vector<std::vector<double>> rows;
    for (int copy = 0; copy < 2; ++copy) {
        for (const double x2 : {-2, 2}) {
            for (const double x1 : {-4, 4}) {
                rows.push_back({x1, x2, x1 * x2 / 4});
            }
        }
    }
    return rows;
}

class Aliases : public ::testing::TestWithParam<AliasCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(Aliases, MatchRsAliasAndTheEstimatesMatchTheirCombination) {
    const AliasCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const HiddenModel model = ModelOf("");
    const ModelOptimum optimum = FindModelOptimum(model);
    std::vector<std::vector<double>> rows;
    for (const auto& z : c.coded) {
        std::vector<double> x;
        for (int i = 1; i <= 3; ++i) {
            x.push_back(model.ToNatural(i, z[static_cast<std::size_t>(i - 1)]));
        }
        x.push_back(NoiseFreeResponse(model, x));
        rows.push_back(x);
    }
    const std::string path = dir.filePath("terv.sta").toStdString();
    WriteRows(path, {"X1", "X2", "X3", "EREDMENY"}, rows);
    const Grade g = GradeStudentFile(model, optimum, QString::fromStdString(path), {});
    ASSERT_TRUE(g.Error.isEmpty()) << g.Error.toStdString();

    std::map<std::string, std::size_t> index;
    for (std::size_t t = 0; t < g.Fit.Terms.size(); ++t) {
        index[g.Fit.Terms[t].Term.JsonName().toStdString()] = t;
    }
    ASSERT_EQ(g.Aliases.Aliased.size(), c.complete.size());
    for (std::size_t i = 0; i < g.Aliases.Aliased.size(); ++i) {
        const std::string aliased = g.Fit.Terms[g.Aliases.Aliased[i]].Term.JsonName().toStdString();
        ASSERT_TRUE(c.complete.contains(aliased)) << aliased;
        for (std::size_t j = 0; j < g.Aliases.Estimable.size(); ++j) {
            const std::string term =
                g.Fit.Terms[g.Aliases.Estimable[j]].Term.JsonName().toStdString();
            const auto& row = c.complete.at(aliased);
            const double want = row.contains(term) ? row.at(term) : 0.0;
            EXPECT_NEAR(
                g.Aliases.Complete(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)),
                want, 1e-9)
                << aliased << " in " << term;
        }
    }
    for (std::size_t t = 0; t < g.Fit.Terms.size(); ++t) {
        if (g.Fit.Terms[t].Estimable) {
            EXPECT_NEAR(g.Fit.Terms[t].Fitted, g.ExpectedCoefficients[t], 1e-6)
                << g.Fit.Terms[t].Term.JsonName().toStdString();
        }
    }
    const QString text = GradeText(model, optimum, {g}, NumberStyle());
    for (const auto& [term, stands] : c.texts) {
        EXPECT_EQ(AliasText(g.Aliases, g.Fit, index.at(term), NumberStyle()).toStdString(), stands);
        const QString line =
            QStringLiteral("ebben a tervben %1 = %2")
                .arg(g.Fit.Terms[index.at(term)].Term.Name(), QString::fromStdString(stands));
        EXPECT_NE(text.indexOf(line), -1) << text.toStdString();
    }
    // A term that cannot be estimated is neither inside nor outside its interval.
    const QJsonArray coefficients =
        GradeJson(model, optimum, {g})["files"].toArray()[0].toObject()["coefficients"].toArray();
    for (const auto& value : coefficients) {
        const QJsonObject term = value.toObject();
        EXPECT_EQ(term["within_95"].isNull(),
                  !term["estimable"].toBool() || !std::isfinite(g.Fit.TQuantile))
            << term["term"].toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Aliases,
    ::testing::Values(
        // R: I(x2^2) = 1/4 I(x1^2), I(x3^2) = 1/4 I(x1^2).
        AliasCase{"CubeAndCentre",
                  CubeAndCentre(),
                  {{"x2^2", {{"x1^2", 0.25}}}, {"x3^2", {{"x1^2", 0.25}}}},
                  {{"x1^2", "x1² + x2²/4 + x3²/4"}}},
        // R: I(x1^2) = 16 (Intercept), I(x2^2) = 4, I(x3^2) = 4: the constant is biased.
        AliasCase{"TwoLevelCube",
                  Cube(),
                  {{"x1^2", {{"1", 16}}}, {"x2^2", {{"1", 4}}}, {"x3^2", {{"1", 4}}}},
                  {{"1", "konstans + 16·x1² + 4·x2² + 4·x3²"}}},
        // R: the squares on the intercept as above; x1:x2 = 4 x3, x1:x3 = 4 x2, x2:x3 = x1.
        AliasCase{"HalfFraction",
                  HalfFraction(),
                  {{"x1^2", {{"1", 16}}},
                   {"x2^2", {{"1", 4}}},
                   {"x3^2", {{"1", 4}}},
                   {"x1*x2", {{"x3", 4}}},
                   {"x1*x3", {{"x2", 4}}},
                   {"x2*x3", {{"x1", 1}}}},
                  {{"x1", "x1 + x2·x3"}, {"x2", "x2 + 4·x1·x3"}, {"x3", "x3 + 4·x1·x2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AliasExplanation, ATwoLevelDesignSaysWhyTheConstantIsBiased) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HiddenModel model = ModelOf("");
    const ModelOptimum optimum = FindModelOptimum(model);
    std::vector<std::vector<double>> rows;
    for (const auto& z : Cube()) {
        std::vector<double> x{model.ToNatural(1, z[0]), model.ToNatural(2, z[1]),
                              model.ToNatural(3, z[2])};
        x.push_back(NoiseFreeResponse(model, x));
        rows.push_back(x);
    }
    const std::string path = dir.filePath("ketszintu.sta").toStdString();
    WriteRows(path, {"X1", "X2", "X3", "EREDMENY"}, rows);
    const Grade g = GradeStudentFile(model, optimum, QString::fromStdString(path), {});
    const QString text = GradeText(model, optimum, {g}, NumberStyle());
    EXPECT_NE(text.indexOf("A konstans torzított"), -1) << text.toStdString();
}

} // namespace

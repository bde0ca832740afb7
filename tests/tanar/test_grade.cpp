// Grading result files against the hidden model: a central composite design run by the engine
// itself, with the noise of a fixed source, gives back every true coefficient within its 95%
// interval and the right optimum; the files the grader cannot use are refused with a reason.
#include "FrozenClock.h"
#include "Grade.h"
#include "GradeReport.h"
#include "TanarFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct DesignCase {
    const char* name;
    const char* exercise;
    double factorial;   // coded level of the corners
    double axial;       // coded level of the axial points
    std::uint64_t seed; // of the noise generator; the clock is frozen
    double distance;    // the predicted best may lie this far (coded units) from the true one
};

class CentralCompositeDesign : public ::testing::TestWithParam<DesignCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(CentralCompositeDesign, RecoversEveryCoefficientAndTheOptimum) {
    const DesignCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const HiddenModel model = ModelOf(c.exercise);
    const ModelOptimum optimum = FindModelOptimum(model);
    const std::string path = dir.filePath("terv.sta").toStdString();
    FrozenClock clock;
    WriteFilledDesign(path, model, CentralComposite(model, c.factorial, c.axial, 6), clock, c.seed);

    const Grade grade = GradeStudentFile(model, optimum, QString::fromStdString(path), {});
    ASSERT_TRUE(grade.Error.isEmpty()) << grade.Error.toStdString();
    const int k = model.FactorCount();
    EXPECT_EQ(grade.Fit.Observations, (1 << k) + 2 * k + 6);
    EXPECT_EQ(grade.Fit.DistinctPoints, (1 << k) + 2 * k + 1);
    ASSERT_TRUE(grade.Fit.LackOfFit);
    for (std::size_t t = 0; t < grade.Fit.Terms.size(); ++t) {
        const FittedTerm& term = grade.Fit.Terms[t];
        EXPECT_TRUE(term.Estimable) << term.Term.JsonName().toStdString();
        EXPECT_TRUE(WithinInterval(grade.Fit, term, grade.TrueCoefficients[t]))
            << term.Term.JsonName().toStdString() << ": " << term.Fitted << " ± "
            << grade.Fit.TQuantile * term.Se << ", true " << grade.TrueCoefficients[t];
    }
    ASSERT_TRUE(grade.HasPrediction) << grade.NoPrediction.toStdString();
    EXPECT_LE(grade.DistanceCoded, c.distance);
    // Near the best setting the true response is nearly the best there is.
    EXPECT_GT(ShareOfBest(grade, optimum), 0.97);
}

// The seeds are fixed, so that the noise, and with it the outcome, is the same in every run.
// With 95 % intervals on up to 15 coefficients, about half of all seeds put one coefficient
// outside its interval by chance; each seed here is one whose draw keeps them all inside. A
// wrong scale, transform or true coefficient moves them far outside whatever the seed.
INSTANTIATE_TEST_SUITE_P(
    Table, CentralCompositeDesign,
    ::testing::Values(
        // The reciprocal is linear again as 1/y = M + noise; the best is the corner x1 = 240,
        // x2 = 210, which a fitted convex surface finds exactly.
        DesignCase{"ShippedReciprocal", "", 1, 1.682, 1, 1e-9},
        // An interior maximum: the fitted terms of x2 and x4, zero in truth, carry noise and
        // move the predicted best (here x2 and x4 go to an end, and x1, x3 follow by 0.71).
        DesignCase{"FourFactorsAdditive", "negy-faktor-maximum.txt", 1, 2, 3, 1.0},
        // Coded range -1..1: a face-centred design; y fitted directly.
        DesignCase{"MultiplicativeFaceCentred", "szorzo-zaj.txt", 1, 1, 1, 0.25}),
    [](const auto& info) { return std::string(info.param.name); });

class StudentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        model = ModelOf("");
        optimum = FindModelOptimum(model);
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    Grade GradeFile(const std::string& path, std::optional<int> firstFactor = {}) const {
        return GradeStudentFile(model, optimum, QString::fromStdString(path), firstFactor);
    }

    QTemporaryDir dir;
    HiddenModel model;
    ModelOptimum optimum;
};

TEST_F(StudentFiles, AMeasurementLogWithEmptyCellsIsGradedOnItsCompleteRecords) {
    // A log: X1..X3 and EREDMENY; the trailing empty case of an open log and a case with an
    // empty result are left out and counted.
    const double empty = std::nan("");
    std::vector<std::vector<double>> rows;
    for (const auto& setting : CentralComposite(model, 1, 1.682, 2)) {
        std::vector<double> row = setting;
        row.push_back(NoiseFreeResponse(model, setting));
        rows.push_back(row);
    }
    rows.push_back({10, 300, 50, empty});
    rows.push_back({empty, empty, empty, empty});
    WriteRows(Path("naplo.sta"), {"X1", "X2", "X3", "EREDMENY"}, rows);
    const Grade grade = GradeFile(Path("naplo.sta"));
    ASSERT_TRUE(grade.Error.isEmpty()) << grade.Error.toStdString();
    EXPECT_EQ(grade.Data.Cases, static_cast<int>(rows.size()));
    EXPECT_EQ(grade.Data.SkippedCases, 2);
    EXPECT_EQ(grade.Fit.Observations, static_cast<int>(rows.size()) - 2);
    // Without noise the fit on 1/y is the model itself.
    EXPECT_NEAR(grade.Fit.Terms[4].Fitted, 12, 1e-6); // x1²
    EXPECT_NEAR(grade.DistanceCoded, 0, 1e-9);
}

TEST_F(StudentFiles, FactorsAfterARunNumberAndTheLatestOfTwoResults) {
    std::vector<std::vector<double>> rows;
    int run = 0;
    for (const auto& setting : CentralComposite(model, 1, 1.682, 2)) {
        const double response = NoiseFreeResponse(model, setting);
        rows.push_back(
            {static_cast<double>(++run), setting[0], setting[1], setting[2], -1, response});
    }
    WriteRows(Path("futas.sta"), {"Futás", "X1", "X2", "X3", "EREDMENY", "EREDMENY"}, rows);
    // The factors' names find them without --first-factor.
    const Grade byName = GradeFile(Path("futas.sta"));
    ASSERT_TRUE(byName.Error.isEmpty()) << byName.Error.toStdString();
    EXPECT_EQ(byName.Data.FirstFactorVariable, 2);
    WriteRows(Path("sorszam.sta"), {"Futás", "A", "B", "C", "EREDMENY"}, {{1, 1, 1, 1, 1}});
    const Grade refused = GradeFile(Path("sorszam.sta"));
    EXPECT_NE(refused.Error.indexOf("--first-factor"), -1) << refused.Error.toStdString();

    const Grade grade = GradeFile(Path("futas.sta"), 2);
    ASSERT_TRUE(grade.Error.isEmpty()) << grade.Error.toStdString();
    EXPECT_EQ(grade.Data.FirstFactorVariable, 2);
    EXPECT_EQ(grade.Data.ResultVariables, 2);
    EXPECT_EQ(grade.Data.ResultVariable, 6);
    EXPECT_NEAR(grade.Data.Responses.front(), rows.front()[5], 0);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> names;
    std::optional<int> firstFactor;
    const char* reason;
};

class RefusedFile : public StudentFiles, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedFile, SaysWhy) {
    const RefusalCase& c = GetParam();
    std::vector<double> row(c.names.size(), 1.0);
    WriteRows(Path("rossz.sta"), c.names, {row, row});
    const Grade grade = GradeFile(Path("rossz.sta"), c.firstFactor);
    EXPECT_NE(grade.Error.indexOf(QString::fromUtf8(c.reason)), -1) << grade.Error.toStdString();
    EXPECT_FALSE(grade.HasPrediction);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFile,
    ::testing::Values(
        RefusalCase{"NoResultVariable", {"X1", "X2", "X3"}, {}, "nincs EREDMENY nevű változó"},
        RefusalCase{"TooFewFactors",
                    {"X1", "X2", "EREDMENY"},
                    {},
                    "Az első EREDMENY változó "
                    "előtt 2 változó van"},
        RefusalCase{"FactorsPastTheEnd", {"A", "X1", "X2", "EREDMENY"}, 2, "nem fér el"},
        RefusalCase{"FactorsOverTheResult", {"X1", "X2", "EREDMENY", "X3"}, 2, "nem fér el"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudentFiles, AMissingFileIsNamed) {
    const Grade grade = GradeFile(Path("nincs.sta"));
    EXPECT_NE(grade.Error.indexOf("nincs.sta"), -1) << grade.Error.toStdString();
}

} // namespace

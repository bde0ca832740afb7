// The score runs from the worst true response in the box (0) to the best (1), so that the
// worst corner of the four-factor exercise no longer keeps 63 % of the best; the distance is
// measured in fractions of each factor's range, not in the hidden coding.
#include "GradeReport.h"
#include "GradeScore.h"
#include "TanarFixture.h"

#include <gtest/gtest.h>

namespace {

struct ScoreCase {
    const char* name;
    const char* exercise;
    double worst; // the true response's smallest value in the box, by hand
    double best;
};

class ScoreScale : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreScale, RunsFromTheWorstToTheBestInTheBox) {
    const ScoreCase& c = GetParam();
    const HiddenModel model = ModelOf(c.exercise);
    const ModelOptimum optimum = FindModelOptimum(model);
    EXPECT_NEAR(optimum.WorstResponse, c.worst, 1e-9 * std::abs(c.worst));
    EXPECT_NEAR(optimum.BestResponse, c.best, 1e-9 * std::abs(c.best));
    Grade g;
    g.HasPrediction = g.HasTrueResponse = true;
    g.TrueResponse = optimum.WorstResponse;
    EXPECT_NEAR(ScoreInBox(g, optimum), 0, 1e-12);
    g.TrueResponse = optimum.BestResponse;
    EXPECT_NEAR(ScoreInBox(g, optimum), 1, 1e-12);
    g.TrueResponse = (optimum.BestResponse + optimum.WorstResponse) / 2;
    EXPECT_NEAR(ScoreInBox(g, optimum), 0.5, 1e-12);
    g.HasTrueResponse = false;
    g.NoTrueResponse = QStringLiteral("ok");
    EXPECT_TRUE(std::isnan(ScoreInBox(g, optimum)));
    EXPECT_EQ(NoScoreReason(g, optimum), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScoreScale,
    ::testing::Values(
        // The reciprocal: worst where M is largest (x1 = 0, x2 = 490: 1003.18), best 1/33.58.
        ScoreCase{"ShippedReciprocal", "", 1 / 1003.18, 1 / 33.58},
        // -(3 (z1 - 0.6)² + 2 (z3 + 0.4)² + z1 z3) + 80: worst at z1 = z3 = -2, 50.6; the
        // share of the best there was 50.6 / 80.311 = 63 %; the best is 80 + 7.16/23.
        ScoreCase{"FourFactorsWorstCorner", "negy-faktor-maximum.txt", 50.6, 80 + 7.16 / 23},
        // (-10 (z2 - 0.5)² - 8 (z3 - 1)² + 3 z2 z3 + 100): worst 48.5 at z2 = -1, z3 = -1.
        ScoreCase{"Multiplicative", "szorzo-zaj.txt", 48.5, 101.725}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScoreScale, TheWorstCornerOfTheFourFactorExerciseScoresNothing) {
    const HiddenModel model = ModelOf("negy-faktor-maximum.txt");
    const ModelOptimum optimum = FindModelOptimum(model);
    Grade g;
    g.HasPrediction = g.HasTrueResponse = true;
    g.TrueResponse = NoiseFreeResponse(model, {150, 40, 3, 1.5});
    EXPECT_NEAR(ShareOfBest(g, optimum), 0.63, 0.005); // the old figure
    EXPECT_NEAR(ScoreInBox(g, optimum), 0, 1e-12);
}

} // namespace

// The hidden model written out: the expansion agrees with the engine, and the stationary point
// and the best setting in the box are those derived by hand for the shipped table and for each
// exercise.
#include "ModelOptimum.h"
#include "ResponseSimulation.h"
#include "TanarFixture.h"

#include <gtest/gtest.h>

namespace {

struct ModelCase {
    const char* name;
    const char* exercise; // "" the shipped table
    std::vector<int> modelFactors;
    StationaryKind kind;
    std::vector<double> stationaryCoded;
    std::vector<double> stationaryNatural;
    bool inside;
    std::vector<double> bestCoded;
    std::vector<double> bestNatural;
    double bestModelValue;
    double bestResponse;
    bool seriesMode;
};

class HandDerived : public ::testing::TestWithParam<ModelCase> {};

void ExpectVector(const Eigen::VectorXd& actual, const std::vector<double>& expected,
                  const char* what) {
    ASSERT_EQ(actual.size(), static_cast<Eigen::Index>(expected.size())) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual(static_cast<Eigen::Index>(i)), expected[i],
                    1e-9 * std::max(1.0, std::abs(expected[i])))
            << what << " " << i;
    }
}

TEST_P(HandDerived, StationaryPointAndBestSetting) {
    const ModelCase& c = GetParam();
    const HiddenModel model = ModelOf(c.exercise);
    EXPECT_EQ(model.ModelFactors, c.modelFactors);
    EXPECT_EQ(model.Loaded.SeriesModeEnabled, c.seriesMode);
    const ModelOptimum optimum = FindModelOptimum(model);
    EXPECT_EQ(optimum.Stationary.Kind, c.kind);
    ASSERT_TRUE(optimum.Stationary.Point);
    ExpectVector(*optimum.Stationary.Point, c.stationaryCoded, "stationary, coded");
    ExpectVector(*optimum.StationaryNatural, c.stationaryNatural, "stationary, natural");
    EXPECT_EQ(optimum.StationaryInside, c.inside);
    ASSERT_TRUE(optimum.Bounded);
    ExpectVector(optimum.BestCoded, c.bestCoded, "best, coded");
    ExpectVector(optimum.BestNatural, c.bestNatural, "best, natural");
    EXPECT_NEAR(optimum.BestModelValue, c.bestModelValue, 1e-9 * std::abs(c.bestModelValue));
    EXPECT_NEAR(optimum.BestResponse, c.bestResponse, 1e-9 * std::abs(c.bestResponse));
}

// 12 (z1 - 4.3)^2 + 2.3 (z2 + 5)^2 + 4 (z1 - 4.3) + 21 (z2 + 5) - 50: the gradient vanishes at
// z1 = 4.3 - 4/24, z2 = -5 - 21/4.6, a minimum (12 and 2.3 > 0) outside the box.
// x1 = 30 (z1 + 4), x2 = 210 + 70 (z2 + 2). The reciprocal is largest where M is smallest: M falls
// with z1 and rises with z2 over the whole box, so at z1 = 4, z2 = -2:
// 12 * 0.09 + 2.3 * 9 - 1.2 + 63 - 50 = 33.58.
ModelCase ShippedModel(const char* name, const char* exercise, bool seriesMode) {
    return {name,
            exercise,
            {1, 2},
            StationaryKind::Minimum,
            {4.3 - 4.0 / 24, -5 - 21 / 4.6},
            {30 * (4.3 - 4.0 / 24 + 4), 210 + 70 * (-5 - 21 / 4.6 + 2)},
            false,
            {4, -2},
            {240, 210},
            33.58,
            1 / 33.58,
            seriesMode};
}

// -(3 (z1 - 0.6)^2 + 2 (z3 + 0.4)^2 + z1 z3) + 80: 6 z1 + z3 = 3.6 and z1 + 4 z3 = -1.6 give
// z1 = 16/23, z3 = -13.2/23, a maximum (eigenvalues of -[[3, .5], [.5, 2]] < 0) inside the box, so
// also the best setting; M there = 78.6 + (3.6 z1 - 1.6 z3) / 2.
// x1 = 150 + 25 (z1 + 2), x3 = 3 + 1.5 (z3 + 2).
const ModelCase FourFactorsMaximum{"FourFactorsMaximum",
                                   "negy-faktor-maximum.txt",
                                   {1, 3},
                                   StationaryKind::Maximum,
                                   {16.0 / 23, -13.2 / 23},
                                   {150 + 25 * (16.0 / 23 + 2), 3 + 1.5 * (-13.2 / 23 + 2)},
                                   true,
                                   {16.0 / 23, -13.2 / 23},
                                   {150 + 25 * (16.0 / 23 + 2), 3 + 1.5 * (-13.2 / 23 + 2)},
                                   78.6 + 39.36 / 23,
                                   78.6 + 39.36 / 23,
                                   true};

// -10 (z2 - 0.5)^2 - 8 (z3 - 1)^2 + 3 z2 z3 + 100: -20 z2 + 10 + 3 z3 = 0 and
// 3 z2 - 16 z3 + 16 = 0 give z2 = 208/311, z3 = 350/311 > 1: outside. On the edge z3 = 1 the best
// z2 is 0.65, M = -0.225 + 1.95 + 100 = 101.725; x2 = 50 + 30 z2, x3 = 0.3 + 0.2 z3.
// Transform 2 keeps the order of M.
const ModelCase MultiplicativeNoise{"MultiplicativeNoise",
                                    "szorzo-zaj.txt",
                                    {2, 3},
                                    StationaryKind::Maximum,
                                    {208.0 / 311, 350.0 / 311},
                                    {50 + 30 * 208.0 / 311, 0.3 + 0.2 * 350.0 / 311},
                                    false,
                                    {0.65, 1},
                                    {69.5, 0.5},
                                    101.725,
                                    101.725,
                                    true};

INSTANTIATE_TEST_SUITE_P(Table, HandDerived,
                         ::testing::Values(ShippedModel("Shipped", "", false),
                                           ShippedModel("ShippedWithSeries", "alap-sorozat.txt",
                                                        true),
                                           FourFactorsMaximum, MultiplicativeNoise),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HiddenModelExpansion, AgreesWithTheEngineInCodedAndNaturalUnits) {
    for (const char* exercise :
         {"", "alap-sorozat.txt", "negy-faktor-maximum.txt", "szorzo-zaj.txt"}) {
        SCOPED_TRACE(exercise);
        const HiddenModel model = ModelOf(exercise);
        Experiment e = model.Loaded;
        e.Model.NoiseSigma = 0;
        e.Model.TransformKind = Transform::Additive;
        const FactorTable& f = model.Loaded.Factors;
        for (const double t : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            Eigen::VectorXd coded(static_cast<Eigen::Index>(model.ModelFactors.size()));
            Eigen::VectorXd natural(coded.size());
            for (int i = 1; i <= f.FactorCount; ++i) {
                // Each factor at its own fraction of the range, so the factors differ.
                const double share = std::fmod(t + 0.37 * i, 1.0);
                e.Factors.FactorValue(i) =
                    f.FactorMin(i) + share * (f.FactorMax(i) - f.FactorMin(i));
            }
            for (std::size_t k = 0; k < model.ModelFactors.size(); ++k) {
                const int i = model.ModelFactors[k];
                natural(static_cast<Eigen::Index>(k)) = e.Factors.FactorValue(i);
                coded(static_cast<Eigen::Index>(k)) = model.ToCoded(i, e.Factors.FactorValue(i));
            }
            const SimulationResult engine = SimulateResponse(e);
            ASSERT_TRUE(engine.Ok());
            EXPECT_NEAR(model.Coded.Value(coded), engine.Value, 1e-9 * std::abs(engine.Value));
            EXPECT_NEAR(model.Natural.Value(natural), engine.Value, 1e-9 * std::abs(engine.Value));
        }
    }
}

TEST(HiddenModelExpansion, OneModelFactorWhenBothTermsNameTheSameFactor) {
    ConfigTextTable table = ConfigTextTable::Shipped();
    table.Set(ConfigId::TermFactorB, "1");
    Experiment loaded;
    LoadConfiguration(table, loaded);
    const HiddenModel model = DescribeHiddenModel(loaded);
    EXPECT_EQ(model.ModelFactors, std::vector<int>{1});
    // 12 (z - 4.3)^2 + 2.3 (z + 5)^2 + 4 (z - 4.3) + 21 (z + 5) - 50 as one quadratic in z
    EXPECT_NEAR(model.Coded.Square(0, 0), 14.3, 1e-12);
    EXPECT_NEAR(model.Coded.Linear(0), -2 * 12 * 4.3 + 2 * 2.3 * 5 + 4 + 21, 1e-12);
    const ModelOptimum optimum = FindModelOptimum(model);
    EXPECT_EQ(optimum.Stationary.Kind, StationaryKind::Minimum);
}

TEST(NoiseFigures, StandardDeviationBoundAndMultiplicativeMean) {
    const HiddenModel model = ModelOf("");
    EXPECT_NEAR(model.NoiseSd(), 2 * std::sqrt(5.0 / 6.0), 1e-15);
    EXPECT_NEAR(model.NoiseBound(), 2 * 25 / std::sqrt(5.0), 1e-12);
    EXPECT_DOUBLE_EQ(MultiplicativeNoiseMean(0), 1.0);
    // For small sigma E[e^N] = 1 + Var(N)/2 + ... = 1 + (5/12) sigma^2 + O(sigma^4).
    EXPECT_NEAR(MultiplicativeNoiseMean(0.05), 1 + 5.0 / 12 * 0.0025, 1e-6);
}

} // namespace

/*
 * Checks one simulated response from the coding of the factor values through model, noise and
 * transform to the result, and the retry rule built on top of it. A test changes model or factor
 * fields of the loaded and seeded experiment, calls SimulateResponse and compares the returned
 * value or fault with numbers worked out by hand. The experiment also keeps the coded values,
 * noise and model value of the latest computation, so tests read these after the call. Tables of
 * transforms and faults run over the same fixture.
 */
#include "ConfigText.h"
#include "FrozenClock.h"
#include "LocaleGuard.h"
#include "ResponseSimulation.h"
#include "StartupConfig.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace {

// The shipped experiment at its starting values (13, 250, 42), with a frozen clock and a fixed
// seed: the noise is then the same in every run.
class Simulation : public testing::Test {
protected:
    void SetUp() override {
        LoadConfiguration(ConfigTextTable::Shipped(), e);
        e.Random.SetClock(clock);
        // A new experiment's generator starts from the system's entropy, so without this seed the
        // noise would differ between runs even with the frozen clock.
        e.Random.SetSeed(20240611);
    }
    // Noise off and the additive transform: results are the noise-free model value.
    void NoiseFree(int kind = 0) {
        e.Model.NoiseSigma = 0;
        e.Model.TransformKind = static_cast<Transform>(kind);
    }

    LocaleGuard locale{UsEnglish()};
    FrozenClock clock;
    Experiment e;
};

// The start codes to zA = -3.5667 and zB = -1.4286. The quadratic part 12 (zA - 4.3)^2 + 2.3 (zB +
// 5)^2 gives 771.95, the linear part 4 (zA - 4.3) + 21 (zB + 5) gives 43.53, and the constant -50
// brings the sum to 765.48.
constexpr double WorkedModelValue = 765.4834013605441;

// The noise that the next computation of `e` draws, seen through a copy: with a frozen clock it
// depends only on the generator's state, which the copy shares.
double NextNoise(const Experiment& e, double sigma) {
    // Drawing on the copy leaves the generator of e where it was, so the computation that follows
    // draws this same value.
    Experiment probe = e;
    return MeasurementNoise(probe, 0.0, sigma);
}

TEST_F(Simulation, WorkedExampleToDoublePrecision) {
    NoiseFree(0);
    const SimulationResult additive = SimulateResponse(e);
    ASSERT_TRUE(additive.Ok());
    EXPECT_DOUBLE_EQ(additive.Value, WorkedModelValue);
    EXPECT_DOUBLE_EQ(e.Factors.CodedValue(1), -4 + 8 * 13 / 240.0);
    EXPECT_DOUBLE_EQ(e.Factors.CodedValue(2), -2 + 4 * 40 / 280.0);
    EXPECT_DOUBLE_EQ(e.Factors.CodedValue(3), -0.32);

    NoiseFree(1);
    const SimulationResult reciprocal = SimulateResponse(e);
    ASSERT_TRUE(reciprocal.Ok());
    EXPECT_DOUBLE_EQ(reciprocal.Value, 0.0013063640546909757);
    EXPECT_DOUBLE_EQ(e.Simulation.ModelValue, reciprocal.Value);
}

TEST_F(Simulation, ShippedNoiseKeepsTheResultNearTheReciprocal) {
    const SimulationResult r = SimulateResponse(e);
    ASSERT_TRUE(r.Ok());
    // The noise is read after the call, which stored it. The limits below come from the largest
    // standardised sum, 11.1803: times sigma 2 that is 22.3607, just inside 22.37.
    EXPECT_NEAR(r.Value, 1 / (WorkedModelValue + e.Simulation.NoiseValue), 1e-15);
    EXPECT_GT(r.Value, 1 / (WorkedModelValue + 22.37));
    EXPECT_LT(r.Value, 1 / (WorkedModelValue - 22.37));
}

TEST_F(Simulation, CodedUnitEndPoints) {
    EXPECT_EQ(ToCodedUnits(0, 0, 240, -4, 4), -4);
    EXPECT_EQ(ToCodedUnits(240, 0, 240, -4, 4), 4);
    EXPECT_EQ(ToCodedUnits(120, 0, 240, -4, 4), 0);
    EXPECT_EQ(ToCodedUnits(490, 210, 490, -2, 2), 2);
    EXPECT_EQ(ToCodedUnits(480, 0, 240, -4, 4), 12); // not clamped
}

TEST_F(Simulation, ExtremeModelValuesOfTheShippedRanges) {
    NoiseFree(0);
    e.Factors.FactorValue(1) = 240;
    e.Factors.FactorValue(2) = 210;
    // Coded (4, -2): 1.08 + 20.7 from the quadratic part, -1.2 + 63 from the linear part, less 50,
    // is 33.58.
    EXPECT_NEAR(SimulateResponse(e).Value, 33.58, 1e-9);
    e.Factors.FactorValue(1) = 0;
    e.Factors.FactorValue(2) = 490;
    // Coded (-4, 2): 826.68 + 112.7 - 33.2 + 147 - 50 = 1003.18.
    EXPECT_NEAR(SimulateResponse(e).Value, 1003.18, 1e-9);
}

TEST_F(Simulation, FactorOutsideTheModelChangesNothing) {
    NoiseFree(0);
    e.Factors.FactorValue(3) = 0;
    const double low = SimulateResponse(e).Value;
    e.Factors.FactorValue(3) = 100;
    EXPECT_EQ(SimulateResponse(e).Value, low);
    // A factor outside the model is still coded: -2 + 4 * 100 / 100 = 2.
    EXPECT_EQ(e.Factors.CodedValue(3), 2);
}

TEST_F(Simulation, ResponseSignScalesTheTermsButNotTheConstant) {
    NoiseFree(0);
    const struct {
        std::int16_t sign;
        // The terms sum to 815.4834 before the constant -50. Sign 0 drops them, -1 gives
        // -865.4834, and 7 acts as 1 because its size does not count.
        double expected;
    } cases[] = {{0, -50}, {-1, -(WorkedModelValue + 50) - 50}, {7, WorkedModelValue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sign);
        e.Model.ResponseSign = c.sign;
        EXPECT_DOUBLE_EQ(SimulateResponse(e).Value, c.expected);
    }
}

TEST_F(Simulation, SameTermFactorTwiceIsAllowed) {
    NoiseFree(0);
    e.Model.TermFactorB = 1;
    const double before = SimulateResponse(e).Value;
    e.Factors.FactorValue(2) = 490;
    EXPECT_EQ(SimulateResponse(e).Value, before);
}

TEST_F(Simulation, UnknownTransformKeepsTheNoiseFreeValueButDrawsNoise) {
    // The shipped sigma stays on here, so a result equal to the noise-free value shows that the
    // noise was drawn but not applied.
    for (std::int16_t kind : {5, -1}) {
        SCOPED_TRACE(kind);
        e.Model.TransformKind = static_cast<Transform>(kind);
        const SimulationResult r = SimulateResponse(e);
        ASSERT_TRUE(r.Ok());
        EXPECT_DOUBLE_EQ(r.Value, WorkedModelValue);
        EXPECT_NE(e.Simulation.NoiseValue, 0.0);
    }
}

struct TransformCase {
    const char* name;
    std::int16_t kind;
    double (*expected)(double model, double noise);
};

// The shipped noise (sigma 2) is large enough that leaving it out, or applying it with the
// wrong sign or the wrong way, changes the result far beyond rounding.
const TransformCase TransformCases[] = {
    {"Additive", 0, [](double m, double n) { return m + n; }},
    {"Reciprocal", 1, [](double m, double n) { return 1.0 / (m + n); }},
    {"Multiplicative", 2, [](double m, double n) { return std::exp(std::log(m) + n); }},
    {"Root", 3, [](double m, double n) { return std::sqrt(m + n); }},
};

class TransformOfNoise : public Simulation, public testing::WithParamInterface<TransformCase> {};

TEST_P(TransformOfNoise, AppliesTheNoiseDrawnInThatComputation) {
    const TransformCase& c = GetParam();
    e.Model.TransformKind = static_cast<Transform>(c.kind);
    // The probe must come before SimulateResponse; afterwards the generator has moved on and would
    // give another value.
    const double noise = NextNoise(e, e.Model.NoiseSigma);
    ASSERT_GT(std::abs(noise), 0.05) << "the fixed seed should give a noise well away from 0";
    const SimulationResult r = SimulateResponse(e);
    ASSERT_TRUE(r.Ok()) << SimulationFaultText(r).toStdString();
    EXPECT_EQ(e.Simulation.NoiseValue, noise);
    EXPECT_DOUBLE_EQ(r.Value, c.expected(WorkedModelValue, noise));
    EXPECT_EQ(e.Simulation.ModelValue, r.Value);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransformOfNoise, testing::ValuesIn(TransformCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Simulation, ReciprocalOfAZeroSumKeepsTheNoiseFreeModelValue) {
    const double noise = NextNoise(e, e.Model.NoiseSigma);
    ASSERT_NE(noise, 0.0);
    // A model value of exactly minus the noise: with sign 0 the model value is c11.
    e.Model.ResponseSign = 0;
    // The sum of model value and noise is then exactly 0 and has no reciprocal, so the model value
    // -noise comes back without a fault.
    e.Model.ModelCoef[11] = -noise;
    e.Model.TransformKind = Transform::Reciprocal;
    const SimulationResult r = SimulateResponse(e);
    ASSERT_TRUE(r.Ok()) << SimulationFaultText(r).toStdString();
    EXPECT_EQ(e.Simulation.NoiseValue, noise);
    EXPECT_EQ(r.Value, -noise);
}

TEST_F(Simulation, OverflowingSumOrNoiseIsNoResult) {
    e.Model.TransformKind = Transform::Reciprocal; // 1 / infinity would be an innocent-looking 0
    e.Model.ResponseSign = 0;
    {
        SCOPED_TRACE("the sum overflows");
        e.Model.NoiseSigma = 1e300;
        const double noise = NextNoise(e, e.Model.NoiseSigma);
        ASSERT_TRUE(std::isfinite(noise));
        // Doubles near DBL_MAX are about 2e292 apart, so adding noise of the same sign on the
        // scale of 1e300 reaches infinity, while the opposite sign would leave a finite sum.
        e.Model.ModelCoef[11] = std::copysign(DBL_MAX, noise); // finite, as is the noise
        const SimulationResult r = SimulateResponse(e);
        EXPECT_EQ(r.Fault, SimulationFault::NonFinite);
    }
    {
        SCOPED_TRACE("the noise overflows");
        e.Model.ModelCoef[11] = 100;
        e.Model.NoiseSigma = DBL_MAX;
        // The noise overflows when its standardised sum is beyond ±1; find a seed where it is.
        std::uint64_t seed = 1;
        // The initialiser sets seed 1. NextNoise works on a copy, so the loop ends with e still at
        // the start of the seed that overflows. The cap ends a fruitless search, and the assertion
        // after the loop then fails.
        for (e.Random.SetSeed(seed); std::isfinite(NextNoise(e, DBL_MAX)) && seed < 100;) {
            e.Random.SetSeed(++seed);
        }
        ASSERT_LT(seed, 100u);
        // Also where the transform does not apply the noise: it is a step all the same.
        for (std::int16_t kind : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE(kind);
            // A copy for each kind begins from the same generator state and so meets the same
            // overflowing draw.
            Experiment trial = e;
            trial.Model.TransformKind = static_cast<Transform>(kind);
            EXPECT_EQ(SimulateResponse(trial).Fault, SimulationFault::NonFinite);
        }
    }
}

TEST_F(Simulation, MultiplicativeAndRootTransforms) {
    NoiseFree(2);
    EXPECT_DOUBLE_EQ(SimulateResponse(e).Value, WorkedModelValue);
    NoiseFree(3);
    EXPECT_DOUBLE_EQ(SimulateResponse(e).Value, std::sqrt(WorkedModelValue));
}

struct FaultCase {
    const char* name;
    std::function<void(Experiment&)> arrange;
    SimulationFault fault;
    // The factor index reported with the fault, 0 where no single factor is to blame. For a term
    // factor out of range it is the bad index itself, so 0 there is the value that was set.
    int factor;
};

class SimulationFaults : public Simulation, public testing::WithParamInterface<FaultCase> {};

TEST_P(SimulationFaults, ReportNoValue) {
    const FaultCase& c = GetParam();
    c.arrange(e);
    const SimulationResult direct = SimulateResponse(e);
    EXPECT_EQ(direct.Fault, c.fault);
    EXPECT_EQ(direct.Factor, c.factor);
    EXPECT_FALSE(SimulationFaultText(direct).isEmpty());
    // The retry rule passes a fault straight on rather than retrying it.
    EXPECT_EQ(ObtainMeasurement(e).Fault, c.fault);
}

void NonPositiveModel(Experiment& e) {
    e.Model.NoiseSigma = 0;
    e.Model.ResponseSign = 0; // model value is c11 = -50
}

const FaultCase FaultCases[] = {
    {"EmptyRange", [](Experiment& e) { e.Factors.FactorMax(3) = e.Factors.FactorMin(3); },
     SimulationFault::EmptyFactorRange, 3},
    {"TermFactorAZero", [](Experiment& e) { e.Model.TermFactorA = 0; },
     SimulationFault::TermFactorOutOfRange, 0},
    {"TermFactorBPastCount", [](Experiment& e) { e.Model.TermFactorB = 4; },
     SimulationFault::TermFactorOutOfRange, 4},
    {"LogOfNegative",
     [](Experiment& e) {
         NonPositiveModel(e);
         e.Model.TransformKind = Transform::Multiplicative;
     },
     SimulationFault::LogOfNonPositive, 0},
    {"LogOfZero",
     [](Experiment& e) {
         NonPositiveModel(e);
         // The boundary case: the constant is the whole model value here, so that becomes 0, which
         // the logarithm refuses just like a negative value.
         e.Model.ModelCoef[11] = 0;
         e.Model.TransformKind = Transform::Multiplicative;
     },
     SimulationFault::LogOfNonPositive, 0},
    {"RootOfNegative",
     [](Experiment& e) {
         NonPositiveModel(e);
         e.Model.TransformKind = Transform::SquareRoot;
     },
     SimulationFault::SqrtOfNegative, 0},
    {"OverflowAdditive",
     [](Experiment& e) {
         // 1e200 codes to about 3.3e198, which is still finite, and its square overflows. The
         // fault therefore arises in the model and reports factor 0 instead of 1.
         e.Factors.FactorValue(1) = 1e200;
         e.Model.TransformKind = Transform::Additive;
     },
     SimulationFault::NonFinite, 0},
    // 1 / infinity would be a harmless-looking 0; the overflow is caught before it.
    {"OverflowReciprocal", [](Experiment& e) { e.Factors.FactorValue(1) = 1e200; },
     SimulationFault::NonFinite, 0},
    {"NotANumberFactor", [](Experiment& e) { e.Factors.FactorValue(2) = std::nan(""); },
     SimulationFault::NonFinite, 2},
    // Factor 3 does not enter the model, but its coded value is a step of the computation.
    {"OverflowCodedValueOutsideTheModel", [](Experiment& e) { e.Factors.FactorValue(3) = 1e308; },
     SimulationFault::NonFinite, 3},
    {"NotANumberOutsideTheModel", [](Experiment& e) { e.Factors.FactorValue(3) = std::nan(""); },
     SimulationFault::NonFinite, 3},
};

INSTANTIATE_TEST_SUITE_P(Table, SimulationFaults, testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Simulation, RetryRuleGivesUpOnAlwaysZero) {
    // With the noise off, the value is 0 at each attempt. Kind 1 finds no reciprocal of 0 and kind
    // 9 is unknown, so both keep the model value 0 and are retried like kind 0.
    for (std::int16_t kind : {0, 1, 9}) {
        SCOPED_TRACE(kind);
        NoiseFree(kind);
        e.Model.ResponseSign = 0;
        e.Model.ModelCoef[11] = 0;
        const SimulationResult r = ObtainMeasurement(e);
        EXPECT_EQ(r.Fault, SimulationFault::RetryLimitReached);
        EXPECT_TRUE(SimulationFaultText(r).contains("1000"));
    }
}

TEST_F(Simulation, RetryRuleReturnsTheFirstNonZeroValue) {
    const SimulationResult r = ObtainMeasurement(e);
    ASSERT_TRUE(r.Ok());
    EXPECT_NE(r.Value, 0.0);
    EXPECT_EQ(r.Value, e.Simulation.ModelValue);
}

} // namespace

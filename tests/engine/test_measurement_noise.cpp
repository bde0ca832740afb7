#include "ConfigText.h"
#include "FrozenClock.h"
#include "ResponseSimulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// 100,000 noise values with sigma 1. The noise is a scaled Irwin-Hall(50) sum: mean 0,
// variance 5/6, kurtosis about 2.98. Standard errors over n = 100,000: mean 0.0029, variance
// 0.0037. The tolerances below are about 7 standard errors, so a correct generator fails by
// chance less than once in 10^11 runs, while a reseed that restarts from the clock (all 50
// draws equal within a tick) moves the variance to about 40 and fails at once.
constexpr int Draws = 100'000;
constexpr double Bound = 25.0 / 2.2360679774997896; // 11.1803...

struct NoiseStatistics {
    double mean = 0;
    double variance = 0;
    double largest = 0;
};

NoiseStatistics Measure(SystemClock& clock) {
    Experiment e;
    e.Random.SetClock(clock);
    double sum = 0;
    double sumOfSquares = 0;
    NoiseStatistics s;
    for (int i = 0; i < Draws; ++i) {
        const double noise = MeasurementNoise(e, 0.0, 1.0);
        sum += noise;
        sumOfSquares += noise * noise;
        s.largest = std::max(s.largest, std::abs(noise));
    }
    s.mean = sum / Draws;
    s.variance = sumOfSquares / Draws - s.mean * s.mean;
    return s;
}

class NoiseDistribution : public testing::TestWithParam<const char*> {};

TEST_P(NoiseDistribution, HasTheStatedMeanVarianceAndBound) {
    std::unique_ptr<SystemClock> clock;
    if (std::string(GetParam()) == "Frozen") {
        clock = std::make_unique<FrozenClock>();
    } else {
        clock = std::make_unique<CoarseSystemClock>();
    }
    const NoiseStatistics s = Measure(*clock);
    EXPECT_NEAR(s.mean, 0.0, 0.02);
    EXPECT_NEAR(s.variance, 5.0 / 6.0, 0.025);
    EXPECT_LE(s.largest, Bound);
}

INSTANTIATE_TEST_SUITE_P(Clocks, NoiseDistribution, testing::Values("Frozen", "System"),
                         [](const auto& info) { return std::string(info.param); });

TEST(MeasurementNoise, ScalesAndShiftsAndKeepsTheStandardisedSum) {
    FrozenClock clock;
    Experiment e;
    e.Random.SetClock(clock);
    const double noise = MeasurementNoise(e, 10.0, 3.0);
    EXPECT_DOUBLE_EQ(noise, 10.0 + 3.0 * e.Simulation.NoiseSum);
    EXPECT_LE(std::abs(e.Simulation.NoiseSum), Bound);
}

TEST(MeasurementNoise, DrawsWithinOneClockTickDiffer) {
    FrozenClock clock;
    Experiment e;
    e.Random.SetClock(clock);
    const double first = MeasurementNoise(e, 0.0, 1.0);
    EXPECT_NE(MeasurementNoise(e, 0.0, 1.0), first);
}

TEST(MeasurementNoise, ZeroSigmaGivesZeroNoise) {
    FrozenClock clock;
    Experiment e;
    e.Random.SetClock(clock);
    EXPECT_EQ(MeasurementNoise(e, 0.0, 0.0), 0.0);
}

} // namespace

#include "ConfigText.h"
#include "FrozenClock.h"
#include "ResponseSimulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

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

std::vector<float> Draws8(RandomSource& random) {
    std::vector<float> draws;
    for (int i = 0; i < 8; ++i) {
        random.ReseedFromClock();
        draws.push_back(random.Draw());
    }
    return draws;
}

TEST(RandomSource, GeneratorsSeededAsTheProgramSeedsThemDiffer) {
    // Two programs started within one clock tick: the same clock value at every reseed. Each
    // experiment's generator starts from the system's entropy source.
    FrozenClock clock;
    Experiment first;
    Experiment second;
    first.Random.SetClock(clock);
    second.Random.SetClock(clock);
    EXPECT_NE(Draws8(first.Random), Draws8(second.Random));
}

TEST(RandomSource, AnInjectedSeedGivesTheSameDrawsEveryTime) {
    FrozenClock clock;
    RandomSource first(clock, 42);
    RandomSource second(clock);
    second.SetSeed(42);
    const std::vector<float> draws = Draws8(first);
    EXPECT_EQ(draws, Draws8(second));
    // A reseed mixes the clock in rather than restarting from it: draws within a tick differ.
    EXPECT_NE(draws[0], draws[1]);
}

TEST(MeasurementNoise, ZeroSigmaGivesZeroNoise) {
    FrozenClock clock;
    Experiment e;
    e.Random.SetClock(clock);
    EXPECT_EQ(MeasurementNoise(e, 0.0, 0.0), 0.0);
}

} // namespace

// The cost of one simulated measurement against its floor: the 50 clock reads and 50 generator
// draws that every measurement makes, with the same clock and generator.
#include "ConfigText.h"
#include "NoiseSource.h"
#include "ResponseSimulation.h"
#include "StartupConfig.h"

#include <benchmark/benchmark.h>

namespace {

template <class Clock>
void BM_Floor(benchmark::State& state) {
    Clock clock;
    RandomSource random(clock);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int draw = 0; draw < 50; ++draw) {
            // The reseeding stays inside the loop because a measurement reads the clock anew for
            // every draw; moved out, the floor would be too low.
            random.ReseedFromClock();
            sum += random.Draw();
        }
        // Using the sum keeps the compiler from dropping the draws.
        benchmark::DoNotOptimize(sum);
    }
}

template <class Clock>
void BM_ClockRead(benchmark::State& state) {
    Clock clock;
    SystemClock& viaInterface = clock;
    for (auto _ : state) {
        // One read alone: fifty times this figure is the clock's part of BM_Floor with the same
        // clock.
        benchmark::DoNotOptimize(viaInterface.Now());
    }
}

template <class Clock>
void BM_SimulateResponse(benchmark::State& state) {
    Clock clock;
    Experiment experiment;
    LoadConfiguration(ConfigTextTable::Shipped(), experiment);
    // The clock under test is set after the configuration is loaded. It is declared before the
    // experiment and so outlives it.
    experiment.Random.SetClock(clock);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SimulateResponse(experiment));
    }
}

} // namespace

BENCHMARK(BM_ClockRead<CoarseSystemClock>);
BENCHMARK(BM_ClockRead<FineSystemClock>);
// Floor and simulation are run in pairs on the same clock; their difference is what the simulation
// adds to its clock reads and draws.
BENCHMARK(BM_Floor<CoarseSystemClock>);
BENCHMARK(BM_SimulateResponse<CoarseSystemClock>);
BENCHMARK(BM_Floor<FineSystemClock>);
BENCHMARK(BM_SimulateResponse<FineSystemClock>);

BENCHMARK_MAIN();

// The data-file work of a series run on a 1,000,000-case design file with 4 variables: add the
// result variable, 3 reads and 1 write per case, and the commit at close. Also the open of
// that file, and one measurement-log record (cells, new case, commit with fsync).
// Prints the peak resident memory at the end. Files go to $TMPDIR (default /tmp).
#include "StaFile.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr std::int32_t Cases = 1'000'000;
constexpr std::int16_t Variables = 4;

std::string BenchPath(const char* name) {
    // The process id in the name keeps two runs at the same time from writing to one file.
    return (std::filesystem::temp_directory_path() /
            (std::string("bench-") + std::to_string(getpid()) + "-" + name))
        .string();
}

void MakeDesignFile(const std::string& path) {
    const StaHandle h = StaCreateFile(Variables, Cases, path.c_str());
    for (std::int16_t v = 1; v <= Variables; ++v) {
        for (std::int32_t c = 1; c <= Cases; ++c) {
            // The value tells variable and case apart, both counted from 1: variable 2 of case 500
            // gets 2 + 0.5 = 2.5.
            StaSetData(h, v, c, v + c * 1e-3);
        }
    }
    // Without the file the benchmarks would time nothing of use, so a failure here ends the whole
    // process with the library's message.
    if (h == 0 || StaCloseFile(h) != StaOk) {
        std::fprintf(stderr, "%s\n", StaLastError().c_str());
        std::exit(1);
    }
}

void BM_SeriesPassAndClose(benchmark::State& state) {
    const std::string path = BenchPath("series.sta");
    for (auto _ : state) {
        state.PauseTiming();
        // The timed part adds a variable and commits it, so each iteration needs a new file with
        // four variables; making and opening it stay out of the time.
        MakeDesignFile(path);
        const StaHandle h = StaOpenFile(path.c_str());
        state.ResumeTiming();
        // The new variable goes in after the fourth, so its number is Variables + 1 = 5, the one
        // named and filled below.
        StaAddVars(h, Variables, 1);
        StaSetVarName(h, Variables + 1, "EREDMENY");
        for (std::int32_t c = 1; c <= Cases; ++c) {
            double x1, x2, x3;
            StaGetData(h, 1, c, &x1);
            StaGetData(h, 2, c, &x2);
            StaGetData(h, 3, c, &x3);
            // In case 1000 the factors read back as 2, 3 and 4, and the result is 2 + 3 * 4 = 14.
            StaSetData(h, Variables + 1, c, x1 + x2 * x3);
        }
        if (StaCloseFile(h) != StaOk) {
            state.SkipWithError(StaLastError().c_str());
        }
    }
    // The rate counts Cases for every iteration, and the inversion turns cases per second into
    // seconds per case: an iteration of 500 ms shows as 500 ns.
    state.counters["per_case"] = benchmark::Counter(
        Cases, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove(path);
}

void BM_OpenDesignFile(benchmark::State& state) {
    const std::string path = BenchPath("open.sta");
    MakeDesignFile(path);
    for (auto _ : state) {
        const StaHandle h = StaOpenFile(path.c_str());
        benchmark::DoNotOptimize(h);
        StaCloseFile(h);
    }
    std::filesystem::remove(path);
}

void BM_MeasurementLogRecord(benchmark::State& state) {
    const std::string path = BenchPath("log.sta");
    const StaHandle h = StaCreateFile(Variables, 1, path.c_str());
    for (auto _ : state) {
        // The last case is the open record. Its cells are filled, then an empty case is added
        // after it, which the next iteration finds as its own n; the file starts with one case, so
        // n is 1 at first.
        const std::int32_t n = StaGetNCases(h);
        for (std::int16_t v = 1; v <= Variables; ++v) {
            StaSetData(h, v, n, n * 0.5);
        }
        StaAddCases(h, n, 1);
        if (StaFlush(h) != StaOk) {
            state.SkipWithError(StaLastError().c_str());
        }
    }
    StaCloseFile(h);
    std::filesystem::remove(path);
}

} // namespace

// The count is fixed at three because each iteration has to make a new file of a million cases.
// Real time includes the waits for the disk, which processor time leaves out.
BENCHMARK(BM_SeriesPassAndClose)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDesignFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurementLogRecord)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so one division by 1024 makes megabytes. The raw cells
    // are 1,000,000 * 5 * 8 bytes, about 38.1 MB, the least that holding the whole table as
    // doubles would take.
    std::printf("Peak resident memory (ru_maxrss): %.1f MB; raw cells of %d x %d: %.1f MB\n",
                usage.ru_maxrss / 1024.0, Cases, Variables + 1,
                Cases * (Variables + 1) * 8.0 / (1024 * 1024));
    return 0;
}

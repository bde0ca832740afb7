/*
 * Supplies clock readings in nanoseconds and the 64-bit start seed; a RandomSource built without
 * arguments uses one clock shared by the whole process.
 */
#include "NoiseSource.h"

#include <QRandomGenerator>

#include <ctime>

namespace {

std::uint64_t ReadClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000ULL +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// A static, because RandomSource keeps a pointer to the clock after this call returns.
CoarseSystemClock& DefaultClock() {
    static CoarseSystemClock clock;
    return clock;
}

} // namespace

std::uint64_t CoarseSystemClock::Now() {
    return ReadClock(CLOCK_REALTIME_COARSE);
}

std::uint64_t FineSystemClock::Now() {
    return ReadClock(CLOCK_REALTIME);
}

std::uint64_t EntropySeed() {
    return QRandomGenerator::system()->generate64();
}

RandomSource::RandomSource()
    : RandomSource(DefaultClock()) {}

// The random source of the measurement noise: a uniform generator that is reseeded from the
// system clock before every draw. A reseed mixes the clock into the generator's state rather
// than replacing it, so draws within one clock tick still differ. The start state comes from
// the system's entropy source, so that programs started within one clock tick (parallel runs)
// do not draw the same noise.
#pragma once

#include <cstdint>

class SystemClock {
public:
    virtual ~SystemClock() = default;
    // Nanoseconds since the epoch, at whatever resolution the clock has.
    virtual std::uint64_t Now() = 0;
};

// The coarse wall clock: updated once per scheduler tick, a fraction of the cost of the fine
// one, and all a reseed needs.
class CoarseSystemClock final : public SystemClock {
public:
    std::uint64_t Now() override;
};

// The fine wall clock, kept for comparison in the benchmarks.
class FineSystemClock final : public SystemClock {
public:
    std::uint64_t Now() override;
};

// 64 bits from the system's entropy source (getrandom on Linux).
std::uint64_t EntropySeed();

class UniformGenerator {
public:
    explicit UniformGenerator(std::uint64_t seed)
        : state_(Mix(seed)) {}

    void Reseed(std::uint64_t clockValue) { state_ = Mix(state_ ^ clockValue); }

    // One value in [0, 1), on the single-precision grid of 2^-24.
    float Draw() {
        state_ += Gamma;
        return static_cast<float>(Mix(state_) >> 40) * 0x1.0p-24f;
    }

private:
    static constexpr std::uint64_t Gamma = 0x9E3779B97F4A7C15ULL;

    // The SplitMix64 finaliser: a bijection, so a reseed with a frozen clock still walks a
    // long, well-mixed orbit.
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

// Starts from EntropySeed() unless a seed is given.
class RandomSource {
public:
    RandomSource();
    explicit RandomSource(SystemClock& clock)
        : RandomSource(clock, EntropySeed()) {}
    RandomSource(SystemClock& clock, std::uint64_t seed)
        : clock_(&clock)
        , generator_(seed) {}

    void SetClock(SystemClock& clock) { clock_ = &clock; }
    // Restarts from a fixed state: with a frozen clock the draws are then the same every run.
    void SetSeed(std::uint64_t seed) { generator_ = UniformGenerator(seed); }

    void ReseedFromClock() { generator_.Reseed(clock_->Now()); }
    float Draw() { return generator_.Draw(); }

private:
    SystemClock* clock_;
    UniformGenerator generator_;
};

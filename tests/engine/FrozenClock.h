#pragma once

#include "NoiseSource.h"

// A clock that never moves: every reseed within a computation sees the same value.
class FrozenClock final : public SystemClock {
public:
    explicit FrozenClock(std::uint64_t value = 1'700'000'000'000'000'000ULL)
        : value_(value) {}
    std::uint64_t Now() override { return value_; }

private:
    std::uint64_t value_;
};

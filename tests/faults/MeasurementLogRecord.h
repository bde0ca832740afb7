// The records the measurement-log child writes, so a test can tell a whole record from a
// half-written one: every value of record k is non-zero and differs from every other.
#pragma once

#include <cstdint>

inline constexpr std::int16_t MeasurementLogVariables = 4;
inline constexpr const char* MeasurementLogNames[] = {"X1", "X2", "X3", "EREDMENY"};

inline double MeasurementLogValue(std::int16_t variable, int record) {
    return variable * 100'000.0 + record + 0.5;
}

// The two tables of the system-call sweeps: the one a file holds before a save, and the one the
// save writes. Every cell and name differs between them.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::int16_t SweepVariables = 3;
inline constexpr std::int32_t SweepCases = 4;

inline std::string SweepName(bool isNew, int variable) {
    return (isNew ? "Új" : "Régi") + std::to_string(variable);
}

inline double SweepValue(bool isNew, int variable, int caseNumber) {
    return (isNew ? -1 : 1) * (variable * 100.0 + caseNumber + 0.25);
}

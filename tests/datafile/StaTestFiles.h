// Small helpers for the data-file tests: sample files and single cells and names.
#pragma once

#include "FileBytes.h"
#include "StaFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// The value that the sample files hold in variable v, case c: every cell differs.
inline double SampleValue(int variable, int caseNumber) {
    return variable * 1'000'000.0 + caseNumber + 0.25;
}

// Creates and closes a file whose cells hold SampleValue and whose names are "V1", "V2" ...
inline void MakeSampleFile(const std::string& path, std::int16_t variables, std::int32_t cases) {
    const StaHandle h = StaCreateFile(variables, cases, path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    for (std::int16_t v = 1; v <= variables; ++v) {
        ASSERT_EQ(StaSetVarName(h, v, ("V" + std::to_string(v)).c_str()), StaOk);
        for (std::int32_t c = 1; c <= cases; ++c) {
            ASSERT_EQ(StaSetData(h, v, c, SampleValue(v, c)), StaOk);
        }
    }
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
}

inline double Cell(StaHandle h, std::int16_t variable, std::int32_t caseNumber) {
    double value = -1;
    EXPECT_EQ(StaGetData(h, variable, caseNumber, &value), StaOk) << StaLastError();
    return value;
}

inline std::string Name(StaHandle h, std::int16_t variable) {
    char buffer[StaMaxNameBytes + 1] = {};
    EXPECT_EQ(StaGetVarName(h, variable, buffer, sizeof buffer), StaOk) << StaLastError();
    return buffer;
}

// Cells compare bit for bit, so -0.0 and NaN payloads count.
inline std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

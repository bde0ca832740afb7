// Small helpers for the data-file tests: a private folder per test and whole-file byte access
// (used only while no handle holds the file).
#pragma once

#include "StaFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sta-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Root() const { return path_; }

    // Every entry of the folder, sorted: shows leftover journals and temporary files.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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

// A data file of any format read back whole through the library: every name and every cell.
#pragma once

#include <string>
#include <vector>

struct DataFileContents {
    bool ok = false;   // opened, read and closed without a failure
    std::string error; // the library's message when not ok
    std::vector<std::string> names;
    std::vector<std::vector<double>> cases; // [case][variable]
};

// Opens the file (for reading only when `readOnly`), reads it and closes it.
DataFileContents ReadDataFile(const std::string& path, bool readOnly = false);

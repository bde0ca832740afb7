// A data table as the command line moves it between CSV and .sta files: named columns of
// doubles, NaN for an empty cell.
#pragma once

#include <string>
#include <vector>

struct CsvTable {
    std::vector<std::string> names;           // UTF-8
    std::vector<std::vector<double>> columns; // all of the same length
};

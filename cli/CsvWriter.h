// Writing a table as CSV: a header row of names, one row per case, RFC 4180 quoting.
#pragma once

#include "CsvTable.h"

#include <string>

struct CsvWriteDialect {
    char separator = ',';
    bool decimalComma = false;
    bool byteOrderMark = false;
    const char* lineEnd = "\n";
};

inline constexpr CsvWriteDialect CsvPlain{};
// What a Hungarian spreadsheet reads by double click.
inline constexpr CsvWriteDialect CsvExcelHungarian{';', true, true, "\r\n"};

std::string WriteCsv(const CsvTable& table, const CsvWriteDialect& dialect);

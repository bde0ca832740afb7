// Reading CSV as spreadsheets and our export write it: ",", ";" or tab separators (taken from
// the header row), decimal comma or point, RFC 4180 quotes with embedded separators, quotes
// and line breaks, CRLF or LF, UTF-8 with or without BOM, or windows-1250.
#pragma once

#include "CsvTable.h"
#include "TextEncoding.h"

#include <string>
#include <string_view>

struct CsvReadResult {
    bool ok = false;
    std::string error; // Hungarian, names the line and column when a cell is at fault
    CsvTable table;
    char separator = ',';
    SourceEncoding encoding = SourceEncoding::Utf8;
};

// `maxNameBytes` is the longest column name the target format stores.
CsvReadResult ReadCsv(std::string_view bytes, std::size_t maxNameBytes);

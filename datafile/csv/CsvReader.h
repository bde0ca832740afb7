// Reading a CSV file into a table: the first record holds the variable names, each later
// record one case; a field is a number (decimal point or comma), empty, or text, which reads
// as an empty cell (as a workbook's text cell does) and is kept as it is when the file is saved.
// ",", ";" or tab separators (taken from the first record), RFC 4180 quotes, CR LF, LF or CR line
// ends, UTF-8 with or without BOM, or windows-1250 when the bytes hold no UTF-8 at all.
//
// The file is read twice in large pieces: once to learn its encoding and size the cells, once
// to fill them; nothing but the cells and one record are held in memory. Whatever cannot be
// read is refused with a Hungarian sentence that says where.
#pragma once

#include "CsvDialect.h"
#include "CsvStreams.h"
#include "DataTable.h"
#include "FileResult.h"
#include "StaFile.h"

#include <memory>
#include <string>
#include <vector>

// What a file held when it was read or last written, for writing it again.
struct CsvOriginal {
    CsvDialect dialect;
    std::uint64_t headerOffset = 0; // after the BOM
    std::vector<std::string> names; // as read, in UTF-8
    std::int32_t cases = 0;         // records that are cases; blank lines after them are not
};

struct CsvReadResult {
    StaStatus status = StaErrIo;
    std::string error; // a Hungarian sentence without the file's name
    FileProblem problem = FileProblem::None;
    std::unique_ptr<DataTable> table;
    CsvOriginal original;
    // The encoding was not declared: the bytes are no UTF-8, so they were read as windows-1250.
    bool encodingGuessed = false;
};

// The longest name read from a CSV file, in bytes.
inline constexpr std::size_t CsvMaxNameBytes = 1024;

CsvReadResult ReadCsv(CsvInput& input);

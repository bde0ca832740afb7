// Writing a table as CSV. A new file is written in the dialect asked for. A file written over
// its last saved version keeps that version's dialect, and every field whose value did not
// change keeps its text byte for byte (quotes, blanks, number spelling); so do the blank lines
// at its end. Numbers go out as the shortest text that reads back as the same double.
#pragma once

#include "CsvDialect.h"
#include "CsvReader.h"
#include "CsvStreams.h"
#include "DataTable.h"

#include <string>

// Writes `table` as a new file. False with a Hungarian reason (no file name) on failure.
bool WriteNewCsv(const DataTable& table, const CsvDialect& dialect, CsvOutput& out,
                 std::string& error);

// Writes `table` as the new version of the file whose last saved version `input` holds and
// `original` describes. The table must track its case origins (DataTable::TrackCaseOrigins)
// and number its original columns 1..original.names.size() by storage id.
bool RewriteCsv(const DataTable& table, const CsvOriginal& original, CsvInput& input,
                CsvOutput& out, std::string& error);

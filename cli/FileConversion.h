// What `import` and `export` share: one data file of any format written as a new file of
// another (or the same) format, or as CSV to standard output.
#pragma once

#include "CliCommand.h"
#include "StaFile.h"

#include <string>

struct ConversionRequest {
    std::string input;
    std::string output; // "-": standard output (CSV only)
    StaFileFormat format = StaFileFormat::Sta;
    bool spreadsheetCsv = false; // --excel-hu: the Hungarian spreadsheet dialect, CSV only
    bool replace = false;
};

// The whole conversion, reported on io.err. The input is never changed; the output appears
// whole or not at all.
int ConvertDataFile(const ConversionRequest& request, CliStreams& io);

// "-" and "/dev/stdout"-like names aside, the output's format from its extension, with
// `fallback` for a name without one of ours.
StaFileFormat OutputFormat(const std::string& path, StaFileFormat fallback);

// The text of the --excel-hu option and its refusal for other formats.
extern const char* const ExcelHuDescription;

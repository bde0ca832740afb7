// The four formats behind the handle API: which one a file is (by its content; the name does
// not matter), which one a new file gets (by its name's extension), and a backend of the right
// kind for either. Files of a format we do not read are named for what they are, with what to
// do instead.
#pragma once

#include "DataFileBackend.h"

#include <memory>
#include <string>

struct CsvDialect;

struct DataFileKind {
    bool readable = false;
    StaFileFormat format = StaFileFormat::Sta;
    std::string refusal; // when not readable: a Hungarian sentence that names the file
};

// Looks at the file's content. A missing or unreadable file counts as .sta, whose open then
// says what is wrong with it.
DataFileKind RecognizeDataFile(const std::string& path);

// .csv, .xlsx and .ods (in any letter case) by their extension; anything else is .sta.
StaFileFormat FormatForNewFile(const std::string& path);
// Names of formats we cannot write (.xls): a Hungarian reason, without the file's name.
bool RefuseNewFileName(const std::string& path, std::string& reason);

// The file extension of a format, with its dot.
const char* FormatExtension(StaFileFormat format);

std::unique_ptr<DataFileBackend> OpenDataFileBackend(const std::string& path, StaFileFormat format,
                                                     StaAccess access, FileResult& error);

// A new file at `path` holding `table` (replacing what is there), open and locked. With
// `atClose` the file appears only when the backend is closed, and an existing one is refused
// without `replace`.
std::unique_ptr<DataFileBackend> CreateDataFileBackend(const std::string& path,
                                                       StaFileFormat format,
                                                       std::unique_ptr<DataTable> table,
                                                       bool atClose, bool replace,
                                                       FileResult& error);

// Writes `table` as a new file at `path` without opening it. `dialect` is used for CSV (null:
// the plain dialect). Without `replace` an existing file is kept and the write fails. `error`
// names the file.
StaStatus WriteNewDataFile(const DataTable& table, const std::string& path, StaFileFormat format,
                           const CsvDialect* dialect, bool replace, FileResult& error);

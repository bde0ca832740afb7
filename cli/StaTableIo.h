// Moving a whole CsvTable in and out of .sta files through the data-file library.
#pragma once

#include "CsvTable.h"

#include <string>

// Reads the whole file; it is opened for reading only.
bool LoadStaTable(const std::string& path, CsvTable& table, std::string& error);

// Writes `table` as a new .sta file that appears at `path` only when it is whole. An existing
// file is replaced only with `replace`.
bool SaveStaTable(const std::string& path, const CsvTable& table, bool replace, std::string& error);

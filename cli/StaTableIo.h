// Moving a whole CsvTable in and out of .sta files through the data-file library.
#pragma once

#include "CsvTable.h"

#include <string>

bool LoadStaTable(const std::string& path, CsvTable& table, std::string& error);

// Writes `table` as a new .sta file at `path` (a path no one else uses: a temporary name).
bool SaveStaTable(const std::string& path, const CsvTable& table, std::string& error);

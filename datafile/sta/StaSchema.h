// Whether a file's schema is exactly the one this program writes: its three tables as declared
// in StaFormat.h, their two automatic indexes, and nothing else. Any other table, index, view
// or trigger, or one of our tables declared otherwise (generated columns, other constraints or
// defaults) makes a file foreign; reading the schema costs a handful of rows.
#pragma once

#include "SqliteDb.h"

// Returns an SQLite result code; `ours` is set when it is SQLITE_OK.
int StaCheckSchema(SqliteDb& db, bool& ours);

// A CREATE statement without comments, case and layout, for comparing declarations.
std::string StaNormalizedSql(const std::string& sql);

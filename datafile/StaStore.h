// Moving a StaTable between memory and its SQLite file: opening and checking a file, loading
// it, committing the changed blocks, and writing a whole new file.
#pragma once

#include "SqliteDb.h"
#include "StaFile.h"
#include "StaTable.h"

#include <cstddef>
#include <memory>
#include <string>

// Opens an existing file for reading and writing, takes its exclusive lock, checks that it is
// one of ours in a version we read, and loads it. On failure `db` stays closed and `error`
// says why.
StaStatus StaStoreOpen(const std::string& path, SqliteDb& db, std::unique_ptr<StaTable>& table,
                       std::string& error);

// The same checks and load over the bytes of a whole file, held in memory; `label` names it
// in messages. For the fuzz targets, which must not touch the disk.
StaStatus StaStoreOpenBytes(const void* bytes, std::size_t size, const std::string& label,
                            SqliteDb& db, std::unique_ptr<StaTable>& table, std::string& error);

// Loads the committed state of an open file (also to drop uncommitted changes).
StaStatus StaStoreLoad(SqliteDb& db, const std::string& path, std::unique_ptr<StaTable>& table,
                       std::string& error);

// Writes what changed since the last commit in one transaction; on failure the file keeps its
// last committed state and the table stays marked as changed.
StaStatus StaStoreCommit(SqliteDb& db, StaTable& table, const std::string& path,
                         std::string& error);

// Writes a complete new file with all of `table` into the empty file at `path`, then closes it.
StaStatus StaStoreWriteNew(const std::string& path, const StaTable& table, std::string& error);

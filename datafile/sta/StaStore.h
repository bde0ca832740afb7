// Moving a DataTable between memory and its SQLite file: opening and checking a file, loading
// it, committing the changed blocks, and writing a whole new file.
#pragma once

#include "DataFileBackend.h"
#include "DataTable.h"
#include "FileResult.h"
#include "SqliteDb.h"
#include "StaFile.h"

#include <cstddef>
#include <memory>
#include <string>

// Opens an existing file, takes its lock (exclusive for ReadWrite, shared for ReadOnly, kept
// until the connection closes), checks that it is one of ours in a version we read, and loads
// it. On failure `db` stays closed and `error` says why. A ReadOnly open of a file that holds an
// interrupted write opens it for writing, when it may, so that SQLite can roll the write back.
StaStatus StaStoreOpen(const std::string& path, SqliteDb& db, std::unique_ptr<DataTable>& table,
                       FileResult& error, StaAccess access = StaAccess::ReadWrite);

// The same checks and load over the bytes of a whole file, held in memory; `label` names it
// in messages. For the fuzz targets, which must not touch the disk.
StaStatus StaStoreOpenBytes(const void* bytes, std::size_t size, const std::string& label,
                            SqliteDb& db, std::unique_ptr<DataTable>& table, FileResult& error);

// Loads the committed state of an open file (also to drop uncommitted changes).
StaStatus StaStoreLoad(SqliteDb& db, const std::string& path, std::unique_ptr<DataTable>& table,
                       FileResult& error);

// Writes what changed since the last commit in one transaction; on failure the file keeps its
// last committed state and the table stays marked as changed. `reason` (when given) receives
// the failure's reason alone.
StaStatus StaStoreCommit(SqliteDb& db, DataTable& table, const std::string& path, FileResult& error,
                         std::string* reason = nullptr);

// Writes a complete new file with all of `table` into the empty, unpublished temporary file at
// `path` and leaves `db` open on it with its exclusive lock. Nothing is synced: the caller syncs
// the whole file once before publishing it. The table is not marked clean. On failure `error`
// holds the reason alone.
StaStatus StaStoreWriteNew(const std::string& path, const DataTable& table, SqliteDb& db,
                           FileResult& error);

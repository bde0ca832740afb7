// The .sta format: an SQLite database of our own schema (docs/sta-format.md), locked by
// SQLite's locking mode while open, committed in place by SQLite transactions. New files are
// written into a SafeSave temporary and published whole.
#pragma once

#include "DataFileBackend.h"
#include "SafeSave.h"
#include "SqliteDb.h"
#include "StaStore.h"

class StaSqliteBackend final : public DataFileBackend {
public:
    // An existing file; nullptr with `error` on failure.
    static std::unique_ptr<DataFileBackend> Open(const std::string& path, StaAccess access,
                                                 FileResult& error);
    // The bytes of a whole file held in memory (the fuzz targets); `label` names it.
    static std::unique_ptr<DataFileBackend> OpenBytes(const void* bytes, std::size_t size,
                                                      const std::string& label, FileResult& error);
    // A new file at `path` holding `table`, replacing what is there, then opened.
    static std::unique_ptr<DataFileBackend> Create(const std::string& path, const DataTable& table,
                                                   FileResult& error);
    // A new file that appears at `path` only when Close succeeds; until then it is built in a
    // hidden temporary beside it and an existing file stays locked and unchanged.
    static std::unique_ptr<DataFileBackend> CreateOnClose(const std::string& path,
                                                          std::unique_ptr<DataTable> table,
                                                          bool replace, FileResult& error);
    // Writes all of `table` as a new file at `path`, which it replaces only with `replace`.
    static StaStatus WriteNew(const DataTable& table, const std::string& path, bool replace,
                              FileResult& error);

    // Releases the file as last committed; an unpublished file leaves no trace.
    ~StaSqliteBackend() override;

    StaFileFormat Format() const override { return StaFileFormat::Sta; }
    std::string Description() const override;
    StaStatus Commit(FileResult& error) override;
    StaStatus Reload(FileResult& error) override;
    StaStatus Close(FileResult& error) override;
    FileIdentity Identity() const override { return identity_; }
    bool HeldBySqlite() const override { return true; }

private:
    StaSqliteBackend(std::string path, SqliteDb db, std::unique_ptr<DataTable> table);

    std::string path_;
    FileIdentity identity_;
    // Declared before `db_`, so that the connection is closed before its temporary goes.
    std::unique_ptr<SafeSave> publish_;
    SqliteDb db_;
};

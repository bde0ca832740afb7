// The .sta format: an SQLite database of our own schema (docs/sta-format.md), locked by
// SQLite's exclusive locking mode while open, committed in place by SQLite transactions.
#pragma once

#include "DataFileBackend.h"
#include "SqliteDb.h"

class StaSqliteBackend final : public DataFileBackend {
public:
    // An existing file; nullptr with `error` on failure.
    static std::unique_ptr<DataFileBackend> Open(const std::string& path, std::string& error);
    // The bytes of a whole file held in memory (the fuzz targets); `label` names it.
    static std::unique_ptr<DataFileBackend> OpenBytes(const void* bytes, std::size_t size,
                                                      const std::string& label, std::string& error);
    // Writes all of `table` as a new file at `path`, which it replaces when `replace` is set
    // (a file that another program holds is never replaced). `reason` says why not, without
    // the file's name.
    static StaStatus WriteNew(const StaTable& table, const std::string& path, bool replace,
                              std::string& reason);

    // Releases the file as last committed.
    ~StaSqliteBackend() override;

    StaFileFormat Format() const override { return StaFileFormat::Sta; }
    std::string Description() const override;
    StaStatus Commit(std::string& error) override;
    StaStatus Reload(std::string& error) override;
    StaFileIdentity Identity() const override { return identity_; }

private:
    StaSqliteBackend(std::string path, SqliteDb db, std::unique_ptr<StaTable> table);

    std::string path_;
    StaFileIdentity identity_;
    SqliteDb db_;
};

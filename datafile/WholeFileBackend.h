// The formats that are written whole (.csv, .xlsx, .ods): the file stays open and locked while
// the program works on it, and every commit writes a complete new version beside it and puts
// it in place atomically, reading what it keeps from the last version. A failed commit leaves
// the file as it was.
#pragma once

#include "DataFileBackend.h"

#include <functional>

class WholeFileBackend : public DataFileBackend {
public:
    ~WholeFileBackend() override;

    StaStatus Commit(std::string& error) override;
    StaStatus Reload(std::string& error) override;
    StaFileIdentity Identity() const override { return identity_; }

    // Writes a new file at `path` through `write` (given the new file's descriptor), in place
    // atomically; without `replace` an existing file is kept and this fails. On success, and
    // when `keepLocked` is given, the new file stays open and locked there (its descriptor).
    // `held` is the descriptor by which this process holds the file it replaces, if it does.
    // `reason` has no file name.
    static StaStatus WriteNewFile(const std::string& path, bool replace,
                                  const std::function<StaStatus(int fd, std::string&)>& write,
                                  std::string& reason, int* keepLocked = nullptr, int held = -1);

protected:
    // Opens and locks the existing file at `path`, then reads it with Load.
    StaStatus Attach(const std::string& path, std::string& error);
    // Takes over a new file that WriteNewFile left locked, with its table.
    void Adopt(const std::string& path, int fd, std::unique_ptr<StaTable> table);

    // Reads the file from `fd` into table_ and whatever the format keeps for saving. `reason`
    // has no file name.
    virtual StaStatus Load(int fd, std::string& reason) = 0;
    // Writes the table's new version to `out`, reading the last saved version from `in`.
    virtual StaStatus Save(int in, int out, std::string& reason) = 0;
    // The version just saved is the last saved version now.
    virtual void Saved() = 0;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    StaFileIdentity identity_;
};

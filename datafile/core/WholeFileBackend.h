// The formats that are written whole (.csv, .xlsx, .ods): the file stays open and locked
// (FileLock.h) while the program works on it, and every commit writes a complete new version
// through SafeSave.h, reading what it keeps from the last version. A failed commit leaves the
// file as it was.
#pragma once

#include "DataFileBackend.h"
#include "FileLock.h"
#include "SafeSave.h"

#include <functional>

class WholeFileBackend : public DataFileBackend {
public:
    StaStatus Commit(FileResult& error) override;
    StaStatus Reload(FileResult& error) override;
    StaStatus Close(FileResult& error) override;
    FileIdentity Identity() const override;

    // Writes a new file at `path` through `write` (given the new file's descriptor) with
    // SafeSave; without `replace` an existing file is kept and this fails. On success, when
    // `kept` is given, it holds the new file's lock. `error` names the file.
    static StaStatus WriteNewFile(const std::string& path, bool replace,
                                  const std::function<StaStatus(int fd, std::string&)>& write,
                                  FileResult& error, FileLock* kept = nullptr);

protected:
    // Opens and locks the existing file at `path`, then reads it with Load.
    StaStatus Attach(const std::string& path, StaAccess access, FileResult& error);
    // A new file at `path` with `table`, replacing what is there, saved now and kept locked.
    StaStatus CreateNow(const std::string& path, std::unique_ptr<DataTable> table,
                        FileResult& error);
    // A new file with `table` that appears at `path` only when Close succeeds; an existing file
    // stays locked and unchanged until then (refused without `replace`).
    StaStatus CreateAtClose(const std::string& path, std::unique_ptr<DataTable> table, bool replace,
                            FileResult& error);

    // Reads the file from `fd` into table_ and whatever the format keeps for saving. `error`
    // is a sentence that names the file.
    virtual StaStatus Load(int fd, FileResult& error) = 0;
    // Writes the table's new version to `out`, reading the last saved version from `in` (-1
    // for a file that never existed).
    virtual StaStatus Save(int in, int out, std::string& reason) = 0;
    // The version just saved is the last saved version now.
    virtual void Saved() = 0;

    const std::string& Path() const { return path_; }

private:
    StaStatus WritePending(std::string& reason);
    void MarkSaved();

    std::string path_;
    FileLock lock_;
    // A file created to appear at close: its temporary holds the last commit.
    std::unique_ptr<SafeSave> pending_;
};

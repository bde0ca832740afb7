// One open data file behind the handle table of StaFile.cpp, whatever its format. The cells
// live in memory in a DataTable; a backend reads them from its file, writes the changes back
// and holds the file locked against our other processes until it is destroyed. Each format is
// one backend class: .sta (SQLite), .csv, .xlsx and .ods.
//
// A backend is created by its format's Open or Create (DataFileFormats.h) and destroyed when
// the handle is closed or abandoned; destroying it never writes anything. Every file it creates
// or replaces goes through SafeSave.h, and every file it holds is locked as FileLock.h says.
#pragma once

#include "DataTable.h"
#include "FileSystem.h"
#include "StaFile.h"

#include <memory>
#include <string>

// How a file is opened: for changes, locked exclusively; or for reading only, shared.
enum class StaAccess { ReadWrite, ReadOnly };

class DataFileBackend {
public:
    virtual ~DataFileBackend() = default;

    virtual StaFileFormat Format() const = 0;
    // The format in Hungarian words, with its dialect where it has one, for `info`.
    virtual std::string Description() const = 0;
    // What the user should know about how the file was read (a guessed encoding), or empty.
    virtual std::string ReadingNote() const { return {}; }

    DataTable& Table() { return *table_; }
    const DataTable& Table() const { return *table_; }

    // Writes what changed since the last commit, durably. On failure the file keeps its last
    // committed state, the table keeps its changes, and `error` says why (in Hungarian, with
    // the file's name).
    virtual StaStatus Commit(FileResult& error) = 0;
    // Drops the changes since the last commit: the table is the file's again.
    virtual StaStatus Reload(FileResult& error) = 0;
    // The last commit before the handle goes; a file created to appear at close appears now.
    virtual StaStatus Close(FileResult& error) { return Commit(error); }

    // The file on disk now; a save that replaces the file changes it.
    virtual FileIdentity Identity() const = 0;
    // Whether SQLite holds the file: another descriptor of it, once closed, would drop its locks.
    virtual bool HeldBySqlite() const { return false; }

protected:
    std::unique_ptr<DataTable> table_;
};

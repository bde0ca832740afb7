/*
 * Keeps one open SQLite database and its in-memory table together, and can also write a table out
 * as a new file. Opening loads the table first and builds the backend only when that worked.
 * Commit and Reload then hand both to the StaStore functions. WriteNew is static and needs no open
 * backend: it fills a temporary file beside the target, syncs it, renames it into place and syncs
 * the folder, in that order.
 */
#include "StaSqliteBackend.h"

#include "StaFileSystem.h"
#include "StaMessages.h"
#include "StaStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace {

// An empty name means no file was created; without the test the second call would go for a file
// named just "-journal" in the current folder. SQLite gives that suffix to its rollback journal,
// which a failed write may leave behind.
void RemoveTemp(const std::string& temp) {
    if (!temp.empty()) {
        unlink(temp.c_str());
        unlink((temp + "-journal").c_str());
    }
}

} // namespace

StaSqliteBackend::StaSqliteBackend(std::string path, SqliteDb db, std::unique_ptr<StaTable> table)
    : path_(std::move(path))
    , db_(std::move(db)) {
    // table_ belongs to the base class, so it cannot stand in the initializer list.
    table_ = std::move(table);
    // The path is empty when OpenBytes built the object: there is no file, and identity_ keeps its
    // default.
    if (!path_.empty()) {
        identity_ = StaExaminePath(path_).identity;
    }
}

StaSqliteBackend::~StaSqliteBackend() {
    // Nothing is pending in SQLite between operations; a rollback only guards against that.
    if (db_.IsOpen() && !sqlite3_get_autocommit(db_.Get())) {
        db_.Exec("ROLLBACK");
    }
    db_.Close();
}

std::unique_ptr<DataFileBackend> StaSqliteBackend::Open(const std::string& path,
                                                        std::string& error) {
    SqliteDb db;
    std::unique_ptr<StaTable> table;
    if (StaStoreOpen(path, db, table, error) != StaOk) {
        return nullptr;
    }
    return std::unique_ptr<DataFileBackend>(
        new StaSqliteBackend(path, std::move(db), std::move(table)));
}

std::unique_ptr<DataFileBackend> StaSqliteBackend::OpenBytes(const void* bytes, std::size_t size,
                                                             const std::string& label,
                                                             std::string& error) {
    SqliteDb db;
    std::unique_ptr<StaTable> table;
    if (StaStoreOpenBytes(bytes, size, label, db, table, error) != StaOk) {
        return nullptr;
    }
    return std::unique_ptr<DataFileBackend>(
        new StaSqliteBackend("", std::move(db), std::move(table)));
}

StaStatus StaSqliteBackend::WriteNew(const StaTable& table, const std::string& target, bool replace,
                                     std::string& reason) {
    // A file that another program holds must not be replaced under it: take its lock first
    // and keep it until the new file has taken its place.
    SqliteDb guard;
    const StaPathInfo info = StaExaminePath(target);
    if (info.kind == StaPathKind::Regular && replace &&
        guard.Open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE) == SQLITE_OK) {
        guard.Exec("PRAGMA locking_mode=EXCLUSIVE");
        const int rc = guard.Exec("BEGIN EXCLUSIVE");
        // Extended codes carry the primary code in their low byte: 261 (SQLITE_BUSY_RECOVERY) &
        // 0xff gives 5, SQLITE_BUSY. Other failures, such as a target that is no database, do not
        // stop the replacement.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            reason = "a meglévő fájlt egy másik program használja";
            return StaErrIo;
        }
    }
    int error = 0;
    const std::string temp = StaCreateTempBeside(target, error);
    if (temp.empty()) {
        reason = StaMessage::SystemReason(error);
        return StaErrIo;
    }
    if (StaStoreWriteNew(temp, table, reason) != StaOk) {
        RemoveTemp(temp);
        return StaErrIo;
    }
    if (!StaSyncPath(temp, false, error)) {
        RemoveTemp(temp);
        reason = StaMessage::SystemReason(error);
        return StaErrIo;
    }
    const int rc =
        replace ? std::rename(temp.c_str(), target.c_str())
                : renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0) {
        // Saved first, because the unlink calls in RemoveTemp can change errno.
        error = errno;
        RemoveTemp(temp);
        reason = StaMessage::SystemReason(error);
        return StaErrIo;
    }
    if (!StaSyncPath(StaFolderOf(target), true, error)) {
        reason = StaMessage::SystemReason(error);
        return StaErrIo;
    }
    return StaOk;
}

std::string StaSqliteBackend::Description() const {
    return "a program saját adatfájlja (.sta, SQLite-adatbázis)";
}

StaStatus StaSqliteBackend::Commit(std::string& error) {
    return StaStoreCommit(db_, *table_, path_, error);
}

StaStatus StaSqliteBackend::Reload(std::string& error) {
    if (!table_->AnyDirty()) {
        return StaOk;
    }
    std::unique_ptr<StaTable> reloaded;
    const StaStatus status = StaStoreLoad(db_, path_, reloaded, error);
    // Swapped in only after a full load, so a failed reload keeps the table with its changes. A
    // successful one destroys the old table, so references taken from Table() earlier must not be
    // used again.
    if (status == StaOk) {
        table_ = std::move(reloaded);
    }
    return status;
}

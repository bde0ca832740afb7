/*
 * Ties an SQLite connection, the table in memory and, for a new file, an unpublished temporary
 * into one backend. Existing files and byte buffers are opened and loaded by the store functions.
 * New files go through two steps shared by the creating methods: the table is written into a
 * temporary, then the connection is closed and the temporary is published. CreateOnClose puts the
 * second step off until Close, so commits made before that reach only the temporary.
 */
#include "StaSqliteBackend.h"

#include "FileMessages.h"
#include "FileSystem.h"
#include "SqliteMessages.h"
#include "StaFileVetting.h"
#include "TextEcho.h"

namespace {

using FileMessage::Quoted;

// `reason` is a bare cause without a full stop, which is added here. The sentence about the
// unchanged file appears only when the save replaces one.
FileResult CannotCreate(const std::string& path, const SafeSave& save, FileProblem problem,
                        const std::string& reason) {
    return {problem, "A(z) " + Quoted(path) + " adatfájl nem hozható létre: " + reason + "." +
                         (save.Replacing() ? " A meglévő fájl változatlan maradt." : "")};
}

// A name longer than the file holds would make a file that no open accepts: refused before
// anything is written (other formats carry longer names, and import copies them).
bool NamesFit(const std::string& path, const DataTable& table, FileResult& error) {
    const std::vector<DataColumn>& columns = table.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& name = columns[i].name;
        if (name.size() > StaMaxNameBytes) {
            error.problem = FileProblem::Refused;
            error.message =
                "A(z) " + Quoted(path) + " adatfájl nem hozható létre: a(z) " +
                std::to_string(i + 1) + ". változó neve („" + EchoText(name) + "”) túl hosszú (" +
                std::to_string(name.size()) + " bájt); egy .sta adatfájlban legfeljebb " +
                std::to_string(StaMaxNameBytes) +
                " bájt lehet. Rövidítse le a nevet, vagy válasszon .csv, .xlsx vagy .ods "
                "kimenetet.";
            return false;
        }
    }
    return true;
}

// Starts a save of a new .sta file at `path` and writes `table` into its temporary, leaving
// `db` open on it.
bool StartNewFile(const std::string& path, ExistingFile existing, SafeSave& save,
                  const DataTable& table, SqliteDb& db, FileResult& error) {
    if (!NamesFit(path, table, error)) {
        return false;
    }
    // SQLite opens the temporary by its path, so it needs a name.
    if (FileResult started = save.Begin(path, existing, SaveTemp::Named); !started.Ok()) {
        error = std::move(started);
        return false;
    }
    // The resolved target and the temporary have their own paths, known only after Begin, and
    // either may be longer than the one given. The vetting's message speaks of opening a file, so
    // one about creating it replaces it.
    if (StaVetPathLength(save.TargetPath(), error) != StaOk ||
        StaVetPathLength(save.TempPath(), error) != StaOk) {
        error = {FileProblem::TooLong,
                 "A(z) " + Quoted(path) + " adatfájl nem hozható létre: túl hosszú az " +
                     "útvonal (az adatfájlok teljes útvonala legfeljebb " +
                     std::to_string(sqlite3_vfs_find(nullptr)->mxPathname) + " bájt lehet)."};
        return false;
    }
    FileResult reason;
    if (StaStoreWriteNew(save.TempPath(), table, db, reason) != StaOk) {
        error = CannotCreate(path, save, reason.problem, reason.message);
        return false;
    }
    return true;
}

// Publishes a new file whose temporary `db` is open on.
bool PublishNewFile(const std::string& path, SafeSave& save, SqliteDb& db, FileResult& error) {
    // The connection must be closed before the file is published: a failure reported by closing
    // can then still stop the save, and SQLite no longer holds the file.
    if (const int rc = db.Close(); rc != SQLITE_OK) {
        error = CannotCreate(path, save, SqliteProblem(rc, 0), SqliteReason(rc, 0));
        return false;
    }
    if (FileResult committed = save.Commit(); !committed.Ok()) {
        error = std::move(committed);
        return false;
    }
    return true;
}

} // namespace

// An empty path means a database in memory, which has no file identity.
StaSqliteBackend::StaSqliteBackend(std::string path, SqliteDb db, std::unique_ptr<DataTable> table)
    : path_(std::move(path))
    , db_(std::move(db)) {
    table_ = std::move(table);
    if (!path_.empty()) {
        identity_ = ExaminePath(path_).identity;
    }
}

StaSqliteBackend::~StaSqliteBackend() {
    // Nothing is pending in SQLite between operations; a rollback only guards against that.
    if (db_.IsOpen() && !sqlite3_get_autocommit(db_.Get())) {
        db_.Exec("ROLLBACK");
    }
    db_.Close();
}

std::unique_ptr<DataFileBackend> StaSqliteBackend::Open(const std::string& path, StaAccess access,
                                                        FileResult& error) {
    SqliteDb db;
    std::unique_ptr<DataTable> table;
    if (StaStoreOpen(path, db, table, error, access) != StaOk) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<DataFileBackend>(
        new StaSqliteBackend(path, std::move(db), std::move(table)));
}

std::unique_ptr<DataFileBackend> StaSqliteBackend::OpenBytes(const void* bytes, std::size_t size,
                                                             const std::string& label,
                                                             FileResult& error) {
    SqliteDb db;
    std::unique_ptr<DataTable> table;
    if (StaStoreOpenBytes(bytes, size, label, db, table, error) != StaOk) {
        return nullptr;
    }
    return std::unique_ptr<DataFileBackend>(
        new StaSqliteBackend("", std::move(db), std::move(table)));
}

std::unique_ptr<DataFileBackend>
StaSqliteBackend::Create(const std::string& path, const DataTable& table, FileResult& error) {
    FileIdentity created;
    {
        SafeSave save;
        SqliteDb db;
        if (!StartNewFile(path, ExistingFile::Replace, save, table, db, error) ||
            !PublishNewFile(path, save, db, error)) {
            // Leaving the block destroys the connection first and then the save, in reverse order
            // of declaration.
            return nullptr;
        }
        created = save.Committed();
        // SQLite takes over: our lock of the new file must go first.
    }
    std::unique_ptr<DataFileBackend> backend = Open(path, StaAccess::ReadWrite, error);
    // Between publishing and reopening no lock is held, so another program can put its own file at
    // the path. Comparing the identities makes sure the opened file is the one just written;
    // otherwise the backend is dropped, which closes it.
    if (backend != nullptr && backend->Identity() != created) {
        error = {FileProblem::InUse,
                 "A(z) " + Quoted(path) +
                     " adatfájlt létrehozása után rögtön lecserélte egy másik program."};
        return nullptr;
    }
    return backend;
}

std::unique_ptr<DataFileBackend> StaSqliteBackend::CreateOnClose(const std::string& path,
                                                                 std::unique_ptr<DataTable> table,
                                                                 bool replace, FileResult& error) {
    auto publish = std::make_unique<SafeSave>();
    SqliteDb db;
    if (!StartNewFile(path, replace ? ExistingFile::Replace : ExistingFile::Refuse, *publish,
                      *table, db, error)) {
        return nullptr;
    }
    // The temporary already holds the whole table, but StaStoreWriteNew takes it as const and
    // cannot clear the marks. Without this the first commit would write everything again.
    table->MarkClean();
    const std::string temp = publish->TempPath();
    std::unique_ptr<StaSqliteBackend> backend(
        new StaSqliteBackend(path, std::move(db), std::move(table)));
    backend->publish_ = std::move(publish);
    // The constructor examined `path`, where an older file or none may be. The open file is the
    // temporary, so its identity replaces that one.
    backend->identity_ = ExaminePath(temp).identity;
    return backend;
}

StaStatus StaSqliteBackend::WriteNew(const DataTable& table, const std::string& path, bool replace,
                                     FileResult& error) {
    SafeSave save;
    SqliteDb db;
    if (!StartNewFile(path, replace ? ExistingFile::Replace : ExistingFile::Refuse, save, table, db,
                      error) ||
        !PublishNewFile(path, save, db, error)) {
        return StaErrIo;
    }
    return StaOk;
}

std::string StaSqliteBackend::Description() const {
    return "a program saját adatfájlja (.sta, SQLite-adatbázis)";
}

// Before publishing, this writes into the temporary, although messages name the final path.
StaStatus StaSqliteBackend::Commit(FileResult& error) {
    return StaStoreCommit(db_, *table_, path_, error);
}

// The last changes are committed, the connection is closed whatever the result, and only then is a
// new file published. For a file opened in place the commit's status is the result.
StaStatus StaSqliteBackend::Close(FileResult& error) {
    std::string reason;
    StaStatus status = StaStoreCommit(db_, *table_, path_, error, &reason);
    const int closed = db_.Close();
    if (publish_ == nullptr) {
        return status;
    }
    if (status == StaOk && closed != SQLITE_OK) {
        status = StaErrIo;
        error.problem = SqliteProblem(closed, 0);
        reason = SqliteReason(closed, 0);
    }
    if (status != StaOk) {
        // The commit's own sentence says that the file stayed as last saved, which does not fit a
        // file that never appeared. The sentence is therefore rebuilt from the bare reason,
        // keeping the kind of problem.
        error = CannotCreate(path_, *publish_, error.problem, reason);
    } else if (FileResult published = publish_->Commit(); !published.Ok()) {
        status = StaErrIo;
        error = std::move(published);
    }
    return status;
}

// Drops uncommitted changes by reading the table again through the open connection, so the lock is
// not given up. The old table stays in place if loading fails, and without changes nothing is
// read.
StaStatus StaSqliteBackend::Reload(FileResult& error) {
    if (!table_->AnyDirty()) {
        return StaOk;
    }
    std::unique_ptr<DataTable> reloaded;
    const StaStatus status = StaStoreLoad(db_, path_, reloaded, error);
    if (status == StaOk) {
        table_ = std::move(reloaded);
    }
    return status;
}

/*
 * Moves a table of doubles between memory and an SQLite file, and takes and keeps the file's lock.
 * Opening vets the path and header before SQLite sees the file, then hardens the connection,
 * locks, checks identity, schema and integrity, and loads, all before the caller gets a table.
 * Columns are stored as blobs of a fixed number of cases, so a commit rewrites only the blocks
 * marked dirty, in one transaction. The same writing routine fills a new file, with the marks
 * overridden. Functions return a status and fill a FileResult; SQLite codes stay inside until they
 * are turned into one.
 */
#include "StaStore.h"

#include "FileMessages.h"
#include "FileSystem.h"
#include "SqliteMessages.h"
#include "StaFileVetting.h"
#include "StaFormat.h"
#include "StaSchema.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

using FileMessage::Quoted;

FileResult IoFailure(const std::string& path, const SqliteDb& db, int rc) {
    return {SqliteProblem(rc, db.SystemErrno()),
            "A(z) " + Quoted(path) + " adatfájl olvasása vagy írása nem sikerült: " +
                SqliteReason(rc, db.SystemErrno()) + "."};
}

// What a file of unknown origin may do to the connection that reads it.
int HardenConnection(SqliteDb& db) {
    // Defensive mode refuses SQL that could corrupt the file on purpose, such as direct writes to
    // the schema table. With an untrusted schema, SQL stored in the file cannot call functions
    // that are not marked harmless.
    int rc = sqlite3_db_config(db.Get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_db_config(db.Get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = db.Exec("PRAGMA trusted_schema=OFF; PRAGMA cell_size_check=ON;");
    }
    return rc;
}

// For connections that write in place. Full synchronization makes a finished commit survive a
// power cut.
int Harden(SqliteDb& db) {
    int rc = HardenConnection(db);
    if (rc == SQLITE_OK) {
        rc = db.Exec("PRAGMA synchronous=FULL;");
    }
    std::string mode;
    if (rc == SQLITE_OK) {
        rc = db.QueryText("PRAGMA journal_mode=DELETE", mode);
    }
    if (rc == SQLITE_OK && mode != "delete") {
        rc = SQLITE_ERROR;
    }
    return rc;
}

// Cells are stored as little-endian doubles; on a little-endian machine the column's own
// memory is bound without a copy.
const void* EncodeBlock(const double* cells, std::size_t count, std::vector<unsigned char>& buf) {
    if constexpr (std::endian::native == std::endian::little) {
        (void)count;
        (void)buf;
        return cells;
    } else {
        buf.resize(count * sizeof(double));
        for (std::size_t i = 0; i < count; ++i) {
            std::uint64_t bits = std::bit_cast<std::uint64_t>(cells[i]);
            for (int byte = 0; byte < 8; ++byte) {
                buf[i * 8 + byte] = static_cast<unsigned char>(bits >> (8 * byte));
            }
        }
        return buf.data();
    }
}

void DecodeBlock(const unsigned char* bytes, std::size_t count, double* cells) {
    if constexpr (std::endian::native == std::endian::little) {
        // Copying bytes works at any address; SQLite's blob memory need not be aligned for
        // doubles.
        std::memcpy(cells, bytes, count * sizeof(double));
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint64_t bits = 0;
            for (int byte = 0; byte < 8; ++byte) {
                bits |= std::uint64_t{bytes[i * 8 + byte]} << (8 * byte);
            }
            cells[i] = std::bit_cast<double>(bits);
        }
    }
}

// Turns a failed read into a message. The low byte of an extended code is its primary code.
// SQLITE_DONE gets here when the expected sta_info row is absent, and SQLITE_ERROR when a
// statement does not fit the tables; both mean damage, not a failed system call.
StaStatus LoadFailure(int rc, const SqliteDb& db, const std::string& path, FileResult& error) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
        primary == SQLITE_MISMATCH || primary == SQLITE_ROW || primary == SQLITE_DONE) {
        error = {FileProblem::Damaged, StaDamagedMessage(path)};
    } else {
        error = IoFailure(path, db, rc);
    }
    return StaErrIo;
}

// With `everything`, writes the whole table as into a new file, whatever changed.
int WriteChanges(SqliteDb& db, const DataTable& table, bool everything) {
    int rc = SQLITE_OK;
    if (table.CaseCountDirty() || everything) {
        SqliteStatement update;
        rc = update.Prepare(db, "UPDATE sta_info SET case_count = ? WHERE id = 1");
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(update.Get(), 1, table.CaseCount());
            rc = update.Step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.Get());
        }
    }
    if (rc == SQLITE_OK && (table.VariablesDirty() || everything)) {
        // Variables are few: rewriting the list is simpler than tracking renumbering.
        rc = db.Exec("DELETE FROM sta_variable");
        SqliteStatement insert;
        if (rc == SQLITE_OK) {
            rc = insert.Prepare(db, "INSERT INTO sta_variable(number, name, column_id) "
                                    "VALUES(?, ?, ?)");
        }
        std::int64_t number = 1;
        for (const DataColumn& c : table.Columns()) {
            if (rc != SQLITE_OK) {
                break;
            }
            sqlite3_bind_int64(insert.Get(), 1, number++);
            // SQLITE_STATIC makes SQLite use the name's own memory, which stays valid because the
            // table is not changed before the step.
            sqlite3_bind_text(insert.Get(), 2, c.name.data(), static_cast<int>(c.name.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert.Get(), 3, c.storageId);
            rc = insert.Step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.Get());
            // A statement has to be reset before new values can be bound for the next row.
            insert.Reset();
        }
    }
    SqliteStatement upsert;
    if (rc == SQLITE_OK) {
        // A block may already be stored or may be new after the table has grown; the upsert covers
        // both.
        rc = upsert.Prepare(db,
                            "INSERT INTO sta_block(column_id, block, cells) VALUES(?, ?, ?) "
                            "ON CONFLICT(column_id, block) DO UPDATE SET cells = excluded.cells");
    }
    std::vector<unsigned char> scratch;
    const std::int64_t blockCases = table.BlockCases();
    for (const DataColumn& c : table.Columns()) {
        const auto blocks = static_cast<std::size_t>(table.BlockCount());
        for (std::size_t b = 0; rc == SQLITE_OK && b < blocks; ++b) {
            // A block beyond the end of the marks counts as unchanged.
            if (!everything && !(b < c.dirtyBlocks.size() && c.dirtyBlocks[b])) {
                continue;
            }
            const auto first = static_cast<std::int64_t>(b) * blockCases;
            // The last block holds only the remaining cases: with 1000 cases to a block and 2500
            // in all, block 2 starts at 2000 and holds min(1000, 500) = 500. Loading demands
            // exactly this size.
            const auto count = static_cast<std::size_t>(
                std::min<std::int64_t>(blockCases, table.CaseCount() - first));
            sqlite3_bind_int64(upsert.Get(), 1, c.storageId);
            sqlite3_bind_int64(upsert.Get(), 2, static_cast<std::int64_t>(b));
            sqlite3_bind_blob(upsert.Get(), 3, EncodeBlock(c.cells.data() + first, count, scratch),
                              static_cast<int>(count * sizeof(double)), SQLITE_STATIC);
            rc = upsert.Step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.Get());
            upsert.Reset();
        }
    }
    // When the table has shrunk, blocks past its new end would remain, and the next load would
    // refuse the file for having too many. If three blocks were committed and one is left, blocks
    // 1 and 2 are deleted. A new file has no old blocks.
    if (rc == SQLITE_OK && !everything &&
        table.BlockCountFor(table.CommittedCaseCount()) > table.BlockCount()) {
        SqliteStatement trim;
        rc = trim.Prepare(db, "DELETE FROM sta_block WHERE block >= ?");
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(trim.Get(), 1, table.BlockCount());
            rc = trim.Step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.Get());
        }
    }
    return rc;
}

// Runs WriteChanges in a transaction; returns an SQLite result code and, on failure, the errno
// of the failed system call (taken before the rollback clears it).
int CommitTransaction(SqliteDb& db, DataTable& table, int& systemError) {
    // Takes the write lock at the start, so a conflict shows before any change is made.
    int rc = db.Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        rc = WriteChanges(db, table, false);
    }
    if (rc == SQLITE_OK) {
        rc = db.Exec("COMMIT");
    }
    if (rc != SQLITE_OK) {
        // Read first, because later calls may overwrite errno. It serves only when the connection
        // reports no system error of its own.
        const int lastErrno = errno;
        // The rollback would replace the connection's error code, so the detailed one is saved
        // before it.
        const int kept = sqlite3_extended_errcode(db.Get());
        systemError = db.SystemErrno() != 0 ? db.SystemErrno() : lastErrno;
        // SQLite rolls back by itself after some errors, such as a full disk; a second ROLLBACK
        // would then fail.
        if (!sqlite3_get_autocommit(db.Get())) {
            db.Exec("ROLLBACK");
        }
        return kept != SQLITE_OK ? kept : rc;
    }
    // Reached only after the commit, so after a failure the marks remain and the next commit tries
    // the same changes again.
    table.MarkClean();
    return SQLITE_OK;
}

// The message for a failure while opening, from the SQLite result code.
FileResult OpenFailure(const std::string& path, const SqliteDb& db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return {FileProblem::InUse, FileMessage::InUse(path, "adatfájlt", "nem nyitható meg")};
    }
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        return {FileProblem::Damaged, StaLooksTruncated(path)
                                          ? "A(z) " + Quoted(path) +
                                                " adatfájl csonka (hiányzik a vége), ezért nem "
                                                "nyitható meg."
                                          : StaDamagedMessage(path)};
    }
    return IoFailure(path, db, rc);
}

} // namespace

// Reads the whole table from a file whose schema has been checked. Values are still checked one by
// one, since a valid schema says nothing about them. `table` is replaced only at the end, so a
// failed load leaves the caller's old table untouched.
StaStatus StaStoreLoad(SqliteDb& db, const std::string& path, std::unique_ptr<DataTable>& table,
                       FileResult& error) {
    std::int64_t caseCount = 0;
    std::int64_t blockCases = 0;
    {
        SqliteStatement info;
        int rc = info.Prepare(db, "SELECT case_count, block_cases FROM sta_info WHERE id = 1");
        if (rc == SQLITE_OK) {
            rc = info.Step();
        }
        if (rc != SQLITE_ROW) {
            return LoadFailure(rc, db, path, error);
        }
        caseCount = sqlite3_column_int64(info.Get(), 0);
        blockCases = sqlite3_column_int64(info.Get(), 1);
        // These bounds make the later casts to 32 bits lossless and keep the block size from being
        // zero. The last step must find no second row; it comes after both values are read,
        // because stepping invalidates the row.
        if (caseCount < 0 || caseCount > INT32_MAX || blockCases < 1 ||
            blockCases > StaMaxBlockCases || info.Step() != SQLITE_DONE) {
            error = {FileProblem::Damaged, StaDamagedMessage(path)};
            return StaErrIo;
        }
    }
    auto loaded = std::make_unique<DataTable>(static_cast<std::int32_t>(blockCases));
    std::unordered_map<std::int64_t, std::size_t> columnOf;
    std::int64_t nextStorageId = 1;
    {
        SqliteStatement variables;
        int rc = variables.Prepare(db, "SELECT number, name, column_id FROM sta_variable "
                                       "ORDER BY number");
        std::vector<DataColumn>& columns = loaded->Columns();
        while (rc == SQLITE_OK && (rc = variables.Step()) == SQLITE_ROW) {
            sqlite3_stmt* s = variables.Get();
            const auto* name = static_cast<const char*>(sqlite3_column_blob(s, 1));
            const auto nameBytes = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
            const std::int64_t storageId = sqlite3_column_int64(s, 2);
            // Numbers must run 1, 2, 3 without a gap, so the row read when two columns exist must
            // be number 3. The failed emplace catches a storage id used twice, which would give
            // two variables the same blocks.
            if (sqlite3_column_int64(s, 0) != static_cast<std::int64_t>(columns.size()) + 1 ||
                columns.size() >= static_cast<std::size_t>(StaMaxVariables) ||
                sqlite3_column_type(s, 1) != SQLITE_TEXT || nameBytes > StaMaxNameBytes ||
                !columnOf.emplace(storageId, columns.size()).second) {
                error = {FileProblem::Damaged, StaDamagedMessage(path)};
                return StaErrIo;
            }
            DataColumn& column = columns.emplace_back();
            // SQLite returns a null pointer for an empty value, and std::string must not be given
            // one.
            column.name.assign(name != nullptr ? name : "", nameBytes);
            column.storageId = storageId;
            nextStorageId = std::max(nextStorageId, storageId + 1);
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE) {
            return LoadFailure(rc, db, path, error);
        }
    }
    std::vector<DataColumn>& columns = loaded->Columns();
    const auto cases = static_cast<std::size_t>(caseCount);
    const auto blocks = static_cast<std::size_t>(loaded->BlockCountFor(caseCount));
    // A damaged case count must not make a small file allocate gigabytes: every block has to
    // be stored before room is made for its cells.
    std::int64_t stored = 0;
    if (const int rc = db.QueryInt("SELECT count(*) FROM sta_block", stored); rc != SQLITE_OK) {
        return LoadFailure(rc, db, path, error);
    }
    // Each variable needs each block: 3 blocks and 4 variables make 12 rows. The total alone does
    // not prove that the right ones are there; the loop below checks that.
    if (static_cast<std::uint64_t>(stored) != std::uint64_t{blocks} * columns.size()) {
        error = {FileProblem::Damaged, StaDamagedMessage(path)};
        return StaErrIo;
    }
    // Asked in advance, since a system may grant more memory than it has and fail only when the
    // cells are filled. For example, 1,000,000 cases of 10 variables need 80,000,000 bytes.
    if (!StaFitsInMemory(static_cast<std::uint64_t>(cases) * columns.size() * sizeof(double))) {
        error = {FileProblem::OutOfMemory,
                 "A(z) " + Quoted(path) + " adatfájl túl nagy, nem fér el a memóriában."};
        return StaErrMemory;
    }
    try {
        for (DataColumn& c : columns) {
            c.cells.assign(cases, StaEmptyCell);
            c.dirtyBlocks.assign(blocks, false);
        }
    } catch (const std::bad_alloc&) {
        error = {FileProblem::OutOfMemory,
                 "Nincs elég memória a(z) " + Quoted(path) + " adatfájl betöltéséhez."};
        return StaErrMemory;
    }
    // dirtyBlocks marks the blocks already read while loading, then is cleared.
    SqliteStatement cells;
    int rc = cells.Prepare(db, "SELECT column_id, block, cells FROM sta_block");
    std::size_t blocksRead = 0;
    while (rc == SQLITE_OK && (rc = cells.Step()) == SQLITE_ROW) {
        sqlite3_stmt* s = cells.Get();
        const auto found = columnOf.find(sqlite3_column_int64(s, 0));
        const std::int64_t block = sqlite3_column_int64(s, 1);
        // The block number comes from the file, so it is checked before it is used as an index or
        // to compute a position in the cells.
        if (found == columnOf.end() || block < 0 || static_cast<std::uint64_t>(block) >= blocks ||
            sqlite3_column_type(s, 2) != SQLITE_BLOB) {
            error = {FileProblem::Damaged, StaDamagedMessage(path)};
            return StaErrIo;
        }
        DataColumn& column = columns[found->second];
        const auto first = static_cast<std::size_t>(block) * static_cast<std::size_t>(blockCases);
        const std::size_t count = std::min(static_cast<std::size_t>(blockCases), cases - first);
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(s, 2));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 2));
        // The exact size keeps the copy inside both the blob and the column. A block already
        // marked is a duplicate that would overwrite cells read before.
        if (size != count * sizeof(double) || column.dirtyBlocks[static_cast<std::size_t>(block)]) {
            error = {FileProblem::Damaged, StaDamagedMessage(path)};
            return StaErrIo;
        }
        column.dirtyBlocks[static_cast<std::size_t>(block)] = true;
        DecodeBlock(bytes, count, column.cells.data() + first);
        ++blocksRead;
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        return LoadFailure(rc, db, path, error);
    }
    // As every block read was in range and none came twice, this count proves that each variable
    // has all its blocks and that no cell was left at its initial value.
    if (blocksRead != blocks * columns.size()) {
        error = {FileProblem::Damaged, StaDamagedMessage(path)};
        return StaErrIo;
    }
    loaded->SetLoadedShape(static_cast<std::int32_t>(caseCount), nextStorageId);
    // The marks were borrowed to track loading; left set, they would make the next commit rewrite
    // the whole file.
    loaded->MarkClean();
    table = std::move(loaded);
    return StaOk;
}

namespace {

// The checks of a file that SQLite has opened, then the load; runs inside the caller's
// exclusive transaction.
StaStatus CheckAndLoad(SqliteDb& db, const std::string& path, std::unique_ptr<DataTable>& table,
                       FileResult& error) {
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    int rc = db.QueryInt("PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) {
        rc = db.QueryInt("PRAGMA user_version", version);
    }
    if (rc != SQLITE_OK) {
        error = OpenFailure(path, db, rc);
        return StaErrIo;
    }
    if (applicationId != StaApplicationId) {
        error = {FileProblem::NotDataFile, StaForeignMessage(path)};
        return StaErrIo;
    }
    if (version > StaFormatVersion) {
        error = {FileProblem::NewerFormat, StaNewerMessage(path, version)};
        return StaErrIo;
    }
    // The schema first: it is a few rows, while the integrity check reads the whole file.
    bool ours = false;
    rc = StaCheckSchema(db, ours);
    if (rc != SQLITE_OK) {
        error = OpenFailure(path, db, rc);
        return StaErrIo;
    }
    if (!ours) {
        error = {FileProblem::NotDataFile,
                 "A(z) " + Quoted(path) +
                     " fájl szerkezete eltér a program adatfájljaiétól (más táblák, oszlopok, "
                     "indexek, nézetek vagy triggerek vannak benne), ezért nem nyitható meg."};
        return StaErrIo;
    }
    std::string check;
    // A version below 1 is judged only here, as damage, because the file already bears our
    // application id and schema.
    rc = db.QueryText("PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
        error = OpenFailure(path, db, rc);
        return StaErrIo;
    }
    if (check != "ok" || version < 1) {
        error = {FileProblem::Damaged, StaDamagedMessage(path)};
        return StaErrIo;
    }
    return StaStoreLoad(db, path, table, error);
}

// How long an open waits for another open of the same file to give up its shared lock.
constexpr int OpenBusyMilliseconds = 1000;

} // namespace

// On success `db` is open and holds the lock, and `table` is loaded. On failure after the
// connection was tried, `db` is closed and `table` empty.
StaStatus StaStoreOpen(const std::string& path, SqliteDb& db, std::unique_ptr<DataTable>& table,
                       FileResult& error, StaAccess access) {
    const PathInfo info = ExaminePath(path);
    switch (info.kind) {
    case PathKind::Missing:
        error = {FileProblem::Missing, "A(z) " + Quoted(path) + " fájl nem található."};
        return StaErrIo;
    case PathKind::Inaccessible:
        error = {FileMessage::SystemProblem(info.error),
                 "A(z) " + Quoted(path) +
                     " fájl nem érhető el: " + FileMessage::SystemReason(info.error) + "."};
        return StaErrIo;
    case PathKind::Directory:
        error = {FileProblem::NotRegular, "A(z) " + Quoted(path) + " egy mappa, nem adatfájl."};
        return StaErrIo;
    case PathKind::Other:
        error = {FileProblem::NotRegular,
                 "A(z) " + Quoted(path) + " nem közönséges fájl, nem adatfájl."};
        return StaErrIo;
    case PathKind::Regular:
        break;
    }
    // These checks come before SQLite opens the file, because opening could already act on a
    // journal or WAL file beside it.
    if (const StaStatus status = StaVetPathLength(path, error); status != StaOk) {
        return status;
    }
    if (const StaStatus status = StaVetHeader(path, info, error); status != StaOk) {
        return status;
    }
    if (const StaStatus status = StaVetNoStaleWal(path, error); status != StaOk) {
        return status;
    }
    const bool readOnly = access == StaAccess::ReadOnly;
    // Reading needs no journal, so the folder matters only for writing.
    if (!readOnly) {
        if (const StaStatus status = StaVetFolderWritable(path, error); status != StaOk) {
            return status;
        }
    }

    // Ends a failed open in a fixed order: rollback, close, then the message. `failure` is a copy,
    // built while the connection can still be asked for its error.
    auto fail = [&](StaStatus status, FileResult failure) {
        if (db.IsOpen() && !sqlite3_get_autocommit(db.Get())) {
            db.Exec("ROLLBACK");
        }
        db.Close();
        table.reset();
        error = std::move(failure);
        return status;
    };
    // Extended codes are needed to tell SQLITE_READONLY_ROLLBACK from other read-only errors
    // below. Without SQLITE_OPEN_CREATE a file that has vanished since the check is not created
    // anew.
    int rc = db.Open(path, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                               SQLITE_OPEN_EXRESCODE);
    if (rc != SQLITE_OK) {
        return fail(StaErrIo, {SqliteProblem(rc, db.SystemErrno()),
                               "A(z) " + Quoted(path) + " fájl nem nyitható meg: " +
                                   SqliteReason(rc, db.SystemErrno()) + "."});
    }
    // SQLite quietly falls back to reading only; the program must be able to write.
    if (!readOnly && sqlite3_db_readonly(db.Get(), "main") == 1) {
        return fail(StaErrIo, {FileProblem::NoPermission, "A(z) " + Quoted(path) +
                                                              " fájl nem nyitható meg írásra: " +
                                                              StaNotWritableReason(path) + "."});
    }
    // Two opens at once: each may take the shared lock before either takes the exclusive
    // one; the one that cannot go on gives up and closes, and the other waits for that
    // instead of giving up as well. Only the open waits: a file held open stays refused.
    sqlite3_busy_timeout(db.Get(), OpenBusyMilliseconds);
    // A read-only connection cannot change the journal mode, so it gets only the hardening.
    rc = readOnly ? HardenConnection(db) : Harden(db);
    if (rc == SQLITE_OK) {
        // Has to come before the transaction: in this mode SQLite keeps the locks it takes when a
        // transaction ends, so the COMMIT below does not release them.
        rc = db.Exec("PRAGMA locking_mode=EXCLUSIVE");
    }
    // The lock is taken now and kept until close, even if nothing is ever written: exclusive
    // for writing; for reading, the shared lock that keeps writers out.
    if (rc == SQLITE_OK) {
        rc = db.Exec(readOnly ? "BEGIN" : "BEGIN EXCLUSIVE");
    }
    if (rc == SQLITE_OK) {
        if (const StaStatus status = CheckAndLoad(db, path, table, error); status != StaOk) {
            // Taken before the failure path runs a rollback, which would change it.
            rc = sqlite3_extended_errcode(db.Get());
            // An interrupted write must be rolled back first, which needs write access.
            if (readOnly && rc == SQLITE_READONLY_ROLLBACK && WriteAccess(path, false) == 0) {
                // The first connection must be closed so that its lock does not block the second.
                // The second call asks for write access and so cannot get here again; after it
                // succeeds the file is held with the exclusive lock, though the caller asked for
                // reading.
                fail(status, {});
                return StaStoreOpen(path, db, table, error, StaAccess::ReadWrite);
            }
            return fail(status, error);
        }
    }
    if (rc != SQLITE_OK) {
        return fail(StaErrIo, OpenFailure(path, db, rc));
    }
    rc = db.Exec("COMMIT");
    if (rc != SQLITE_OK) {
        return fail(StaErrIo, IoFailure(path, db, rc));
    }
    // From now on a busy file is reported at once instead of after a wait.
    sqlite3_busy_timeout(db.Get(), 0);
    return StaOk;
}

// Runs the same checks and load on a private database in memory. No file is involved, so there is
// no path to vet and no lock mode to set.
StaStatus StaStoreOpenBytes(const void* bytes, std::size_t size, const std::string& label,
                            SqliteDb& db, std::unique_ptr<DataTable>& table, FileResult& error) {
    if (const StaStatus status = StaVetHeaderBytes(label, static_cast<const unsigned char*>(bytes),
                                                   std::min(size, StaHeaderBytes), error);
        status != StaOk) {
        return status;
    }
    int rc = db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE);
    // The memory must come from SQLite's allocator, because SQLite frees it when the database is
    // closed. The caller's bytes are only read and may go after the call.
    auto* copy = rc == SQLITE_OK ? static_cast<unsigned char*>(sqlite3_malloc64(size)) : nullptr;
    if (copy == nullptr) {
        db.Close();
        error = {FileProblem::OutOfMemory, "Nincs elég memória."};
        return StaErrMemory;
    }
    std::memcpy(copy, bytes, size);
    // SQLite owns the copy from here on, even when deserializing fails.
    rc = sqlite3_deserialize(db.Get(), "main", copy, static_cast<sqlite3_int64>(size),
                             static_cast<sqlite3_int64>(size),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc == SQLITE_OK) {
        rc = HardenConnection(db);
    }
    if (rc == SQLITE_OK) {
        rc = db.Exec("BEGIN EXCLUSIVE");
    }
    StaStatus status = StaErrIo;
    if (rc != SQLITE_OK) {
        error = OpenFailure(label, db, rc);
    } else {
        status = CheckAndLoad(db, label, table, error);
    }
    if (status == StaOk && db.Exec("COMMIT") != SQLITE_OK) {
        status = StaErrIo;
        error = {FileProblem::Damaged, StaDamagedMessage(label)};
    }
    if (status != StaOk) {
        db.Close();
        table.reset();
    }
    return status;
}

// Without changes no transaction is started. `error` gets a full sentence, while `reason`, if
// given, gets only the cause, for a caller that words its own message, as closing an unpublished
// file does.
StaStatus StaStoreCommit(SqliteDb& db, DataTable& table, const std::string& path, FileResult& error,
                         std::string* reason) {
    if (!table.AnyDirty()) {
        return StaOk;
    }
    int systemError = 0;
    const int rc = CommitTransaction(db, table, systemError);
    if (rc != SQLITE_OK) {
        const std::string why = SqliteReason(rc, systemError);
        error = {SqliteProblem(rc, systemError),
                 "A változtatások mentése a(z) " + Quoted(path) + " adatfájlba nem sikerült: " +
                     why + ". A fájl a legutóbbi mentéskori állapotában maradt."};
        if (reason != nullptr) {
            *reason = why;
        }
        return StaErrIo;
    }
    return StaOk;
}

// Fills an empty file that must already exist, as the flags do not ask for creation. On success
// the connection stays open and the table's marks are for the caller to clear. On failure the
// connection is closed and `error.message` holds only the cause, which the caller puts into a
// sentence.
StaStatus StaStoreWriteNew(const std::string& path, const DataTable& table, SqliteDb& db,
                           FileResult& error) {
    int rc = db.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE);
    if (rc == SQLITE_OK) {
        rc = HardenConnection(db);
    }
    // The file is not published yet: a crash loses nothing, so no sync until it is whole.
    std::string mode;
    if (rc == SQLITE_OK) {
        rc = db.Exec("PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;");
    }
    if (rc == SQLITE_OK) {
        rc = db.QueryText("PRAGMA journal_mode=DELETE", mode);
    }
    if (rc == SQLITE_OK) {
        // Schema, identity and data share one transaction, so a failure at any step leaves none of
        // them committed.
        rc = db.Exec("BEGIN EXCLUSIVE");
    }
    if (rc == SQLITE_OK) {
        rc = db.Exec(StaSchemaSql);
    }
    if (rc == SQLITE_OK) {
        // The identity is what CheckAndLoad looks for first. The case count starts at 0 and is set
        // to its real value by WriteChanges, which updates this row and therefore needs it to
        // exist.
        const std::string pragmas = "PRAGMA application_id=" + std::to_string(StaApplicationId) +
                                    "; PRAGMA user_version=" + std::to_string(StaFormatVersion) +
                                    "; INSERT INTO sta_info(id, case_count, block_cases) "
                                    "VALUES(1, 0, " +
                                    std::to_string(table.BlockCases()) + ");";
        rc = db.Exec(pragmas.c_str());
    }
    if (rc == SQLITE_OK) {
        rc = WriteChanges(db, table, true);
    }
    if (rc == SQLITE_OK) {
        rc = db.Exec("COMMIT");
    }
    if (rc != SQLITE_OK) {
        // Both codes are read before closing, after which the connection can no longer be asked.
        // The connection's code is preferred for its detail; `rc` stands in when the connection
        // reports no error.
        const int systemError = db.SystemErrno();
        const int code = sqlite3_extended_errcode(db.Get()) != SQLITE_OK
                             ? sqlite3_extended_errcode(db.Get())
                             : rc;
        error = {SqliteProblem(code, systemError), SqliteReason(code, systemError)};
        db.Close();
        return StaErrIo;
    }
    return StaOk;
}

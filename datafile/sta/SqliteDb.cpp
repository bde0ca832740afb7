/*
 * Wraps one SQLite connection and reports through SQLite's own result codes. Open has to succeed
 * before any SQL is run; the query helpers prepare a local SqliteStatement on the connection, and
 * it is finalized when they return. Error text and errno come from the live connection, or from
 * the copies kept by a failed Open.
 */
#include "SqliteDb.h"

#include <cerrno>

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = std::exchange(other.db_, nullptr);
        openError_ = std::move(other.openError_);
        openErrno_ = other.openErrno_;
    }
    return *this;
}

int SqliteDb::Open(const std::string& path, int flags) {
    Close();
    sqlite3* db = nullptr;
    openErrno_ = 0;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, so its message and errno
        // are copied before it is closed. A null one means it could not be allocated, hence
        // ENOMEM.
        openError_ = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        openErrno_ = db != nullptr ? sqlite3_system_errno(db) : ENOMEM;
        sqlite3_close(db);
        return rc;
    }
    // Without extended codes, SqliteProblem and SqliteReason could not tell cases such as
    // SQLITE_READONLY_DBMOVED from plain SQLITE_READONLY.
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    return SQLITE_OK;
}

int SqliteDb::Close() {
    if (db_ == nullptr) {
        return SQLITE_OK;
    }
    // Every statement is finalized by its own RAII owner before this, so close cannot be busy.
    const int rc = sqlite3_close(db_);
    db_ = nullptr;
    return rc;
}

int SqliteDb::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int SqliteDb::QueryInt(const char* sql, std::int64_t& value) {
    SqliteStatement statement;
    int rc = statement.Prepare(*this, sql);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = statement.Step();
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE here means no row came back; as it is not an error code, it is turned into
        // one, and value stays untouched.
        return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    }
    value = sqlite3_column_int64(statement.Get(), 0);
    return SQLITE_OK;
}

int SqliteDb::QueryText(const char* sql, std::string& value) {
    SqliteStatement statement;
    int rc = statement.Prepare(*this, sql);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = statement.Step();
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    }
    const auto* text = sqlite3_column_text(statement.Get(), 0);
    // A NULL column gives a null pointer, which std::string must not be built from.
    value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
}

std::string SqliteDb::ErrorText() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : openError_;
}

int SqliteDb::SystemErrno() const {
    return db_ != nullptr ? sqlite3_system_errno(db_) : openErrno_;
}

int SqliteStatement::Prepare(const SqliteDb& db, const char* sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v2(db.Get(), sql, -1, &stmt_, nullptr);
}

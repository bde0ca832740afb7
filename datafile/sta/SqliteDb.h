// A small RAII layer over the SQLite C API: one connection, prepared statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>

class SqliteStatement;

class SqliteDb {
public:
    SqliteDb() = default;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    SqliteDb(SqliteDb&& other) noexcept
        : db_(std::exchange(other.db_, nullptr))
        , openError_(std::move(other.openError_))
        , openErrno_(other.openErrno_) {}
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    ~SqliteDb() { Close(); }

    // Returns an SQLite result code; on failure the connection stays closed but ErrorText()
    // still tells why.
    int Open(const std::string& path, int flags);
    int Close();

    // Runs one or more statements without results.
    int Exec(const char* sql);
    // The integer value of a one-row, one-column query such as "PRAGMA user_version".
    int QueryInt(const char* sql, std::int64_t& value);
    // The text value of a one-row, one-column query such as "PRAGMA quick_check".
    int QueryText(const char* sql, std::string& value);

    sqlite3* Get() const { return db_; }
    bool IsOpen() const { return db_ != nullptr; }
    std::string ErrorText() const;
    // errno of the last failed system call SQLite made, for clearer messages; after a failed
    // Open, that of the open.
    int SystemErrno() const;

private:
    sqlite3* db_ = nullptr;
    std::string openError_;
    int openErrno_ = 0;
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() { sqlite3_finalize(stmt_); }

    int Prepare(const SqliteDb& db, const char* sql);
    sqlite3_stmt* Get() const { return stmt_; }

    // Returns SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    int Reset() { return sqlite3_reset(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

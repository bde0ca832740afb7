// SQLite files that a crash leaves beside a data file, made with plain SQLite in a child that
// dies in the middle.
#pragma once

#include "ForkedChild.h"

#include <signal.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

// A child changes the file with plain SQLite and dies in the middle: its journal stays hot.
inline void LeaveHotJournal(const std::string& path) {
    ForkedChild child([&](int) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA cache_size=1; BEGIN; UPDATE sta_block SET cells = zeroblob(length(cells));"
            "DELETE FROM sta_variable;",
            nullptr, nullptr, nullptr);
        raise(SIGKILL);
    });
    child.Wait();
}

// A WAL file of another database, left beside `path`.
inline void LeaveForeignWal(const std::string& path) {
    const std::string other = path + ".other";
    ForkedChild child([&](int) {
        sqlite3* db = nullptr;
        sqlite3_open(other.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE sta_info(x); "
                     "INSERT INTO sta_info VALUES(randomblob(5000));",
                     nullptr, nullptr, nullptr);
        raise(SIGKILL);
    });
    child.Wait();
    std::filesystem::rename(other + "-wal", path + "-wal");
    std::filesystem::remove(other);
    std::filesystem::remove(other + "-shm");
}

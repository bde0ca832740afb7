// The lock files by which spreadsheet programs say that they have a file open: LibreOffice's
// ".~lock.NAME#" and Excel's "~$NAME" beside it. A file open there must not be read or
// replaced by us: the spreadsheet would later save its own copy over ours, or ours over it.
#pragma once

#include <string>

struct SpreadsheetLock {
    bool found = false;
    std::string program;  // "LibreOffice" or "Excel"
    std::string lockFile; // the lock file's path
    std::string owner;    // who has the file open, as the lock file says (may be empty)
};

SpreadsheetLock FindSpreadsheetLock(const std::string& path);

// "A(z) „terv.xlsx” adatfájl meg van nyitva a LibreOffice programban (Kiss Anna) ..." with
// what to do about it; `action` is "ezért nem nyitható meg" or the like.
std::string SpreadsheetLockMessage(const std::string& path, const SpreadsheetLock& lock,
                                   const char* action);

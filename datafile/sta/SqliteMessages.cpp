/*
 * Translates an SQLite result code, with the errno behind it, into a failure kind and a Hungarian
 * reason. Both functions work in two passes: first the exact extended codes that need an answer of
 * their own, then the primary code in the low byte. A change to one switch usually needs its
 * counterpart in the other, so that kind and text agree.
 */
#include "SqliteMessages.h"

#include "FileMessages.h"

#include <sqlite3.h>

#include <cerrno>

// The exact codes come first because their low byte would mislead: SQLITE_IOERR_NOMEM is 3082, and
// 3082 & 0xff is 10, plain SQLITE_IOERR, which would be reported as a disk error instead of lack
// of memory.
FileProblem SqliteProblem(int resultCode, int systemError) {
    switch (resultCode) {
    case SQLITE_READONLY_DBMOVED:
        return FileProblem::Failed;
    case SQLITE_READONLY_DIRECTORY:
        return FileProblem::ReadOnly;
    case SQLITE_CANTOPEN_FULLPATH:
        return FileProblem::TooLong;
    case SQLITE_IOERR_NOMEM:
        return FileProblem::OutOfMemory;
    default:
        break;
    }
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return FileProblem::DiskFull;
    case SQLITE_NOMEM:
        return FileProblem::OutOfMemory;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileProblem::InUse;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return FileProblem::Damaged;
    case SQLITE_READONLY:
        return FileProblem::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return FileProblem::NoPermission;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        // These two codes say little by themselves, so the errno decides the kind; 0 means that no
        // system call failed.
        return systemError != 0 ? FileMessage::SystemProblem(systemError) : FileProblem::Failed;
    default:
        return FileProblem::Failed;
    }
}

std::string SqliteReason(int resultCode, int systemError) {
    switch (resultCode) {
    case SQLITE_READONLY_DBMOVED:
        return "a fájlt közben egy másik program áthelyezte, törölte vagy lecserélte, ezért a "
               "változtatások nem kerülhettek bele";
    case SQLITE_READONLY_DIRECTORY:
        return "a fájl mappája csak olvasható, ezért nem hozható létre benne a mentéshez "
               "szükséges naplófájl (-journal)";
    // SqliteProblem has no case for this code: 776 & 0xff is 8, SQLITE_READONLY, so its kind is
    // ReadOnly while the text here is more specific.
    case SQLITE_READONLY_ROLLBACK:
        return "a fájl egy félbeszakadt írás naplóját (-journal) őrzi, amely csak írási joggal "
               "állítható helyre";
    case SQLITE_CANTOPEN_FULLPATH:
        return "túl hosszú az útvonal";
    case SQLITE_IOERR_NOMEM:
        return "nincs elég memória";
    default:
        break;
    }
    switch (resultCode & 0xff) {
    // A file size limit or a used-up quota also counts as DiskFull, but the user gets the errno's
    // own reason, since freeing disk space would not help. EDQUOT is not defined on every
    // platform.
    case SQLITE_FULL:
#ifdef EDQUOT
        return systemError == EFBIG || systemError == EDQUOT
#else
        return systemError == EFBIG
#endif
                   ? FileMessage::SystemReason(systemError)
                   : "betelt a lemez";
    case SQLITE_NOMEM:
        return "nincs elég memória";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileMessage::InUseReason();
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "a fájl sérült";
    case SQLITE_READONLY:
        return "a fájl csak olvasható";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "nincs hozzá jogosultság";
    case SQLITE_IOERR:
        return systemError != 0 ? FileMessage::SystemReason(systemError) : "lemezhiba történt";
    case SQLITE_CANTOPEN:
        return systemError != 0 ? FileMessage::SystemReason(systemError)
                                : "a fájl nem nyitható meg";
    default:
        // Any other code keeps SQLite's own English description in brackets.
        return std::string("adatbázishiba (") + sqlite3_errstr(resultCode) + ")";
    }
}

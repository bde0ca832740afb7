#include "StaMessages.h"

#include <sqlite3.h>

#include <cerrno>

namespace StaMessage {

std::string Quoted(const std::string& path) {
    return "„" + path + "”";
}

std::string SystemReason(int error) {
    switch (error) {
    case ENOENT:
        return "a fájl vagy a mappája nem létezik";
    case EACCES:
    case EPERM:
        return "nincs hozzá jogosultság";
    case EROFS:
        return "a lemez csak olvasható";
    case ENOSPC:
        return "betelt a lemez";
    case EDQUOT:
        return "elfogyott a lemezkvóta";
    case EFBIG:
        return "elérte a megengedett legnagyobb fájlméretet";
    case EISDIR:
        return "ez egy mappa";
    case ENOTDIR:
        return "az útvonal egy része nem mappa";
    case ENAMETOOLONG:
        return "túl hosszú az útvonal";
    case EIO:
        return "lemezhiba történt";
    case EEXIST:
        return "már létezik";
    default:
        return "rendszerhiba (" + std::to_string(error) + ")";
    }
}

std::string SqliteReason(int resultCode, int systemError) {
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return systemError == EFBIG ? SystemReason(EFBIG) : "betelt a lemez";
    case SQLITE_NOMEM:
        return "nincs elég memória";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "a fájlt egy másik program használja";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "a fájl sérült";
    case SQLITE_READONLY:
        return "a fájl csak olvasható";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "nincs hozzá jogosultság";
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return systemError != 0 ? SystemReason(systemError) : "lemezhiba történt";
    default:
        return std::string("adatbázishiba (") + sqlite3_errstr(resultCode) + ")";
    }
}

} // namespace StaMessage

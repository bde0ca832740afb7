/*
 * Turns file names and error codes into Hungarian text that can stand inside a message. Names go
 * through Readable, which uses Utf8Length to tell printable characters from bytes that must be
 * shown as hex codes. SqliteReason maps SQLite result codes and falls back on SystemReason when
 * the operating system's error says more.
 */
#include "StaMessages.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace StaMessage {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    // Exactly a backslash, an x, two hex digits and the terminator.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

} // namespace

// Returns the length, 2 to 4, of the valid multi-byte character at text[i], or 0. ASCII bytes also
// give 0, so callers must deal with them first; i has to be inside the text.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // The smallest code that needs this many bytes. E0 80 AF decodes to 0x2F, below 0x800, and is
    // refused as overlong.
    std::uint32_t min = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards only codes above 0x10FFFF, so
    // neither is accepted as a lead byte.
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    // The shift leaves only the lead byte's data bits. For "ő", C5 91, the mask is 0x1F and gives
    // 5; adding six bits from 91 makes 0x151.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
        (code >= 0x80 && code < 0xA0)) {
        return 0; // overlong, out of range, a surrogate, or a C1 control character
    }
    return length;
}

// For display only: a backslash in the name is not escaped, so the result cannot be turned back
// into the path.
std::string Readable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                AppendEscaped(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            // Only one byte is escaped before trying again, so a good character after a bad byte
            // survives: FF C5 91 becomes \xFF followed by "ő".
            AppendEscaped(out, byte);
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string Quoted(const std::string& path) {
    return "„" + Readable(path) + "”";
}

// The phrases start in lower case and have no full stop, so that they can be set into a longer
// sentence.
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
    case EMFILE:
    case ENFILE:
        return "túl sok fájl van megnyitva";
    case ENOMEM:
        return "nincs elég memória";
    case ELOOP:
        return "túl sok szimbolikus hivatkozás van az útvonalban";
    case ETXTBSY:
    case EBUSY:
        return "a fájlt egy másik program használja";
    case EXDEV:
        return "a fájl és a mappája különböző lemezen van";
    default:
        return "rendszerhiba (" + std::to_string(error) + ")";
    }
}

std::string SqliteReason(int resultCode, int systemError) {
    // Extended codes come first, since the mask below would lose them: SQLITE_READONLY_DBMOVED is
    // 1032, whose low byte 8 is plain SQLITE_READONLY.
    switch (resultCode) {
    case SQLITE_READONLY_DBMOVED:
        return "a fájlt közben egy másik program áthelyezte, törölte vagy lecserélte, ezért a "
               "változtatások nem kerülhettek bele";
    case SQLITE_READONLY_DIRECTORY:
        return "a fájl mappája csak olvasható, ezért nem hozható létre benne a mentéshez "
               "szükséges naplófájl (-journal)";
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
    case SQLITE_FULL:
        // Only a file size limit or a quota is more exact than "disk full"; other system errors
        // are ignored here.
        return systemError == EFBIG || systemError == EDQUOT ? SystemReason(systemError)
                                                             : "betelt a lemez";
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
        // A systemError of 0 means that no system cause is known, so a general phrase is used.
        return systemError != 0 ? SystemReason(systemError) : "lemezhiba történt";
    case SQLITE_CANTOPEN:
        return systemError != 0 ? SystemReason(systemError) : "a fájl nem nyitható meg";
    default:
        return std::string("adatbázishiba (") + sqlite3_errstr(resultCode) + ")";
    }
}

} // namespace StaMessage

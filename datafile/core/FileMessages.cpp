/*
 * Builds the Hungarian texts for file failures and sorts errno values into FileProblem kinds.
 * Paths go through Quoted and Readable before they enter a sentence, so control characters and
 * broken UTF-8 show up as \xNN. SystemReason and SystemProblem each switch on errno, one for the
 * wording and one for the kind, so an errno added to one may need a case in the other.
 */
#include "FileMessages.h"

#include "FileResult.h"
#include "TextEncoding.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace FileMessage {

namespace {

// Another program holds the file: said both as a sentence and as a reason.
constexpr const char* InUseWords = "egy másik program használja";

void AppendEscaped(std::string& out, unsigned char byte) {
    // Room for the backslash, the x, two digits and the closing null: byte 0x1B becomes \x1B.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

} // namespace

// Gives the byte length of the multibyte character at `i`, or 0 when its first byte should be
// escaped. Lengths below 2 also give 0, so callers deal with ASCII first. C2 85 is refused, while
// C2 A0 is accepted with length 2.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const std::size_t length = Utf8CharacterLength(text, i);
    if (length < 2) {
        return 0;
    }
    // C2 80 to C2 9F: the C1 control characters, shown escaped like the C0 ones.
    if (static_cast<unsigned char>(text[i]) == 0xC2 &&
        static_cast<unsigned char>(text[i + 1]) < 0xA0) {
        return 0;
    }
    return length;
}

// Makes text fit to show: the bytes 61 0A C3 A9 FF become a\x0Aé\xFF. A backslash already in the
// text is kept as it is, so the result cannot be reliably turned back into the path.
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
            // One byte is escaped and the scan resumes at the next, so a broken sequence does not
            // swallow the good characters after it.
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
#ifdef EDQUOT // Windows reports a full quota as a full disk
    case EDQUOT:
        return "elfogyott a lemezkvóta";
#endif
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
        // Shares its words with InUse, so the reason and the full sentence say the same.
        return InUseReason();
    case EXDEV:
        return "a fájl és a mappája különböző lemezen van";
    // The number keeps unlisted errors apart: 200 gives "rendszerhiba (200)".
    default:
        return "rendszerhiba (" + std::to_string(error) + ")";
    }
}

// Coarser than SystemReason: a full disk, a used-up quota and a file over the size limit are all
// DiskFull. EIO, EMFILE, ENFILE, ELOOP and EXDEV have their own wording there but count as Failed
// here.
FileProblem SystemProblem(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileProblem::Missing;
    case EACCES:
    case EPERM:
        return FileProblem::NoPermission;
    case EROFS:
        return FileProblem::ReadOnly;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return FileProblem::DiskFull;
    case ENOMEM:
        return FileProblem::OutOfMemory;
    case EBUSY:
    case ETXTBSY:
        return FileProblem::InUse;
    case ENAMETOOLONG:
        return FileProblem::TooLong;
    case EISDIR:
        return FileProblem::NotRegular;
    case EEXIST:
        return FileProblem::Exists;
    default:
        return FileProblem::Failed;
    }
}

std::string InUseReason() {
    return std::string("a fájlt ") + InUseWords;
}

// The verb takes an object, so `noun` must come in the accusative, "fájlt"; OpenIn needs the plain
// form, "fájl". `action` has to read on after "ezért", and the full stop is added here.
std::string InUse(const std::string& path, const char* noun, const char* action) {
    return "A(z) " + Quoted(path) + " " + noun + " " + InUseWords + ", ezért " + action + ".";
}

// Ends without a full stop, so that `where` can carry a further clause; OpenHereRefusal adds a
// reason and then the stop.
std::string OpenIn(const std::string& path, const char* noun, const std::string& where) {
    return "A(z) " + Quoted(path) + " " + noun + " meg van nyitva " + where;
}

} // namespace FileMessage

std::string WithArticle(const std::string& word) {
    // Hungarian takes "az" before a vowel sound; the capitals and small letters of the vowels.
    static constexpr const char* vowels[] = {"A", "E", "I", "O", "U", "a", "e", "i", "o", "u",
                                             "Á", "É", "Í", "Ó", "Ö", "Ő", "Ú", "Ü", "Ű", "á",
                                             "é", "í", "ó", "ö", "ő", "ú", "ü", "ű"};
    // The comparison is by bytes, so an accented vowel matches as its whole UTF-8 sequence. "alma"
    // gives "az alma", "fájl" gives "a fájl", and an empty word gives "a ".
    for (const char* vowel : vowels) {
        if (word.starts_with(vowel)) {
            return "az " + word;
        }
    }
    return "a " + word;
}

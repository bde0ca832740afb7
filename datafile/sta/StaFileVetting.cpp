/*
 * Decides from raw bytes, path length and folder rights whether a path is fit to be used as a data
 * file, without opening a database connection. StaVetHeader reads the start of the file and passes
 * it to StaVetHeaderBytes, which can also judge bytes obtained in another way. Each StaVet
 * function either returns StaOk and leaves error alone, or fills error with a kind and a Hungarian
 * sentence and returns StaErrIo. StaLooksTruncated and StaNotWritableReason only give an answer
 * that the caller words into a message.
 */
#include "StaFileVetting.h"

#include "FileMessages.h"
#include "StaFormat.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

using FileMessage::Quoted;

// The terminating NUL belongs to the signature, so comparing sizeof SqliteMagic covers all 16
// bytes.
constexpr char SqliteMagic[] = "SQLite format 3";

// SQLite stores its header numbers big-endian: bytes 00 00 01 02 give 258. Widening to unsigned
// before the shift keeps a first byte of 0x80 or more from overflowing int.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::string WalMessage(const std::string& path) {
    return "A(z) " + Quoted(path) +
           " adatfájl WAL naplózási módban van, amelyet ez a program nem használ. Állítsa vissza "
           "a szokásos módba (sqlite3 " +
           FileMessage::Readable(path) + " \"PRAGMA journal_mode=DELETE\"), majd nyissa meg újra.";
}

} // namespace

std::string StaForeignMessage(const std::string& path) {
    return "A(z) " + Quoted(path) +
           " egy másik program SQLite-adatbázisa, nem a Mérések szimulációja adatfájlja.";
}

std::string StaNewerMessage(const std::string& path, std::int64_t version) {
    return "A(z) " + Quoted(path) + " adatfájl újabb formátumú (" + std::to_string(version) +
           ". változat), mint amit ez a program olvasni tud (legfeljebb " +
           std::to_string(StaFormatVersion) + ". változat).";
}

std::string StaDamagedMessage(const std::string& path) {
    return "A(z) " + Quoted(path) + " adatfájl sérült, ezért nem nyitható meg.";
}

// Checks the file's first 100 bytes before SQLite touches it, so that a foreign database is
// never rolled back, converted or locked by us.
StaStatus StaVetHeaderBytes(const std::string& path, const unsigned char* header, std::size_t n,
                            FileResult& error) {
    if (n == 0) {
        error = {FileProblem::NotDataFile, "A(z) " + Quoted(path) + " fájl üres, nem adatfájl."};
        return StaErrIo;
    }
    // The length test must stay first: it guarantees that the fixed offsets read below, up to byte
    // 69 and beyond, lie inside the buffer.
    if (n < StaHeaderBytes || std::memcmp(header, SqliteMagic, sizeof SqliteMagic) != 0) {
        error = {FileProblem::NotDataFile,
                 "A(z) " + Quoted(path) + " fájl nem adatfájl (nem SQLite-adatbázis)."};
        return StaErrIo;
    }
    // The application id is checked before the version, because in another program's database the
    // version field has a meaning of its own.
    if (static_cast<std::int32_t>(BigEndian32(&header[68])) != StaApplicationId) {
        error = {FileProblem::NotDataFile, StaForeignMessage(path)};
        return StaErrIo;
    }
    // Read as signed, so a stored value with its top bit set becomes negative and ends up as
    // damaged below, not as a newer format.
    const auto version = static_cast<std::int32_t>(BigEndian32(&header[60]));
    if (version > StaFormatVersion) {
        error = {FileProblem::NewerFormat, StaNewerMessage(path, version)};
        return StaErrIo;
    }
    // Bytes 18 and 19 are 1 for a rollback journal, which is all we ever write, 2 for WAL.
    if (version >= 1 && header[18] == 2 && header[19] == 2) {
        error = {FileProblem::Failed, WalMessage(path)};
        return StaErrIo;
    }
    // What is left is a version of 0 or less, or journal bytes that are neither both 1 nor both 2,
    // such as 1 and 2 mixed.
    if (version < 1 || header[18] != 1 || header[19] != 1) {
        error = {FileProblem::Damaged, StaDamagedMessage(path)};
        return StaErrIo;
    }
    return StaOk;
}

StaStatus StaVetHeader(const std::string& path, const PathInfo& info, FileResult& error) {
    std::array<unsigned char, StaHeaderBytes> header{};
    int readError = 0;
    const long n = ReadFileStart(path, header.data(), header.size(), readError);
    if (n < 0) {
        error = {FileMessage::SystemProblem(readError),
                 "A(z) " + Quoted(path) +
                     " fájl nem olvasható: " + FileMessage::SystemReason(readError) + "."};
        return StaErrIo;
    }
    // A size of 0 in info passes on a count of 0, which selects the message for an empty file.
    return StaVetHeaderBytes(path, header.data(), info.size == 0 ? 0 : static_cast<std::size_t>(n),
                             error);
}

// SQLite would apply a WAL file beside a file in rollback mode: such a file belongs to an
// earlier file of that name and must not be mixed into this one.
StaStatus StaVetNoStaleWal(const std::string& path, FileResult& error) {
    const std::string wal = ResolvedPath(path) + "-wal";
    unsigned char magic[4] = {};
    int readError = 0;
    // The last byte of the WAL signature is 0x82 or 0x83 depending on the checksum byte order; the
    // mask drops that bit so both match. A -wal file that is absent, unreadable or shorter than
    // four bytes raises no objection.
    if (ReadFileStart(wal, magic, sizeof magic, readError) == 4 && magic[0] == 0x37 &&
        magic[1] == 0x7f && magic[2] == 0x06 && (magic[3] & 0xFE) == 0x82) {
        error = {FileProblem::Failed,
                 "A(z) " + Quoted(path) + " adatfájl mellett egy " + Quoted(wal) +
                     " fájl áll, amely nem ehhez a fájlhoz tartozik; helyezze át vagy törölje, "
                     "majd nyissa meg újra az adatfájlt."};
        return StaErrIo;
    }
    return StaOk;
}

// A file shorter than its header says gets its own message: a cut-off copy is common.
bool StaLooksTruncated(const std::string& path) {
    std::array<unsigned char, StaHeaderBytes> header{};
    int readError = 0;
    // Without a complete header there is no page count to compare with, so the answer is false.
    if (ReadFileStart(path, header.data(), header.size(), readError) !=
        static_cast<long>(StaHeaderBytes)) {
        return false;
    }
    std::uint64_t pageSize = (std::uint64_t{header[16]} << 8) | header[17];
    // The page size field has 16 bits, so 65536 does not fit and is stored as 1.
    if (pageSize == 1) {
        pageSize = 65536;
    }
    // The page count at byte 28 is valid only if the change counter at 24 equals the copy at 92;
    // older SQLite writers leave them different. With a page size of 4096 and 10 pages, a file
    // under 40960 bytes counts as cut short.
    const bool sizeValid = std::memcmp(&header[24], &header[92], 4) == 0;
    const std::uint64_t pages = BigEndian32(&header[28]);
    return sizeValid && pages > 0 && ExaminePath(path).size < pages * pageSize;
}

StaStatus StaVetPathLength(const std::string& path, FileResult& error) {
    const std::string full = AbsolutePath(path);
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // The limit is that of SQLite's default VFS and applies to the absolute path, counted in
    // bytes, so accented letters in UTF-8 count more than once. A path exactly at the limit
    // passes.
    const std::size_t limit = vfs != nullptr ? static_cast<std::size_t>(vfs->mxPathname) : 512;
    if (full.size() > limit) {
        error = {FileProblem::TooLong,
                 "A(z) " + Quoted(path) + " adatfájl teljes útvonala túl hosszú (" +
                     std::to_string(full.size()) + " bájt; legfeljebb " + std::to_string(limit) +
                     " bájt lehet). Helyezze a fájlt rövidebb útvonalú mappába."};
        return StaErrIo;
    }
    return StaOk;
}

// Why a file that SQLite opened read-only cannot be written: the file or its disk.
std::string StaNotWritableReason(const std::string& path) {
    // WriteAccess gives 0 or an errno. When it finds no obstacle although SQLite could not write,
    // the general text below is used.
    if (const int reason = WriteAccess(path, false); reason != 0) {
        return FileMessage::SystemReason(reason);
    }
    return "nincs hozzá jogosultság";
}

// A change is saved through a journal beside the file: its folder must take new files.
StaStatus StaVetFolderWritable(const std::string& path, FileResult& error) {
    // The folder checked is that of the resolved path, which may differ from the folder in the
    // path the user gave.
    const std::string folder = ParentFolderOf(ResolvedPath(path));
    if (const int reason = WriteAccess(folder, true); reason != 0) {
        // The kind is ReadOnly for every errno; only the wording separates a read-only disk
        // (EROFS) from a missing right.
        error = {FileProblem::ReadOnly,
                 "A(z) " + Quoted(path) + " adatfájl nem nyitható meg írásra: a mappájába " +
                     (reason == EROFS ? std::string("nem lehet írni (a lemez csak olvasható)")
                                      : "nincs írási jog") +
                     ", pedig a mentéshez ott jön létre a naplófájl (-journal)."};
        return StaErrIo;
    }
    return StaOk;
}

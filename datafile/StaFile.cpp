/*
 * Keeps the list of open data files and offers them to the program through integer handles. A
 * typical call finds the entry for its handle, checks access and the 1-based numbers, then works
 * on the backend's in-memory table; StaFlush and StaCloseFile hand the result to the backend for
 * saving, while StaAbandonFile drops it. Failures return a status, or handle 0, and put their
 * details in one shared record that a later success does not clear. The list, the handle counter
 * and that record have no locking, so calls must not overlap between threads.
 */
#include "StaFile.h"

#include "CsvDialect.h"
#include "CsvWriter.h"
#include "DataFileBackend.h"
#include "DataFileFormats.h"
#include "FileMessages.h"
#include "FileSystem.h"
#include "FileTarget.h"
#include "SpreadsheetLocks.h"
#include "StaFormat.h"
#include "StaOpenFiles.h"
#include "StaSqliteBackend.h"
#include "StaTesting.h"
#include "TextEncoding.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using FileMessage::Quoted;

// Entries are held by pointer, so an OpenFile* from Find stays valid while the list grows and dies
// only when its own entry is erased. The path is empty for a file opened from bytes in memory.
struct OpenFile {
    StaHandle handle = 0;
    std::string path;
    bool readOnly = false;
    std::unique_ptr<DataFileBackend> backend;
};

// The program keeps one file open at a time, so a short list searched in order is enough.
std::vector<std::unique_ptr<OpenFile>> openFiles;
// Starts at 1 because 0 means "no file" to callers and to StaFileHandle.
StaHandle nextHandle = 1;
// Describes the latest failure, not the latest call: read it only after a call that reported one.
FileResult lastFailure;

// Hands the status back unchanged, so a failing path can record and return in one statement.
StaStatus Fail(StaStatus status, FileResult failure) {
    lastFailure = std::move(failure);
    return status;
}

// A refused call: the status tells the kind.
StaStatus Fail(StaStatus status, std::string message) {
    // Statuses other than these two, such as StaErrRange or StaErrName, all become Refused. I/O
    // failures use the other overload, where the caller picks the problem itself.
    const FileProblem problem = status == StaErrMemory     ? FileProblem::OutOfMemory
                                : status == StaErrReadOnly ? FileProblem::ReadOnly
                                                           : FileProblem::Refused;
    return Fail(status, FileResult{problem, std::move(message)});
}

// Records the failure itself when nothing matches, so callers only have to return StaErrHandle.
// Handle 0 always ends up here, since numbering starts at 1.
OpenFile* Find(StaHandle handle) {
    for (const auto& file : openFiles) {
        if (file->handle == handle) {
            return file.get();
        }
    }
    Fail(StaErrHandle,
         "Érvénytelen vagy már lezárt adatfájl-azonosító (" + std::to_string(handle) + ").");
    return nullptr;
}

// Gives a changeable table even from a const OpenFile, because constness does not pass through the
// unique_ptr. The compiler therefore won't stop an edit to a read-only file; each editing function
// has to call CheckWritable.
DataTable& TableOf(const OpenFile& file) {
    return file.backend->Table();
}

// Compares file identities instead of path text, so another spelling of the same path is still
// recognised. Anything but an existing regular file counts as not open.
bool IsOpenHere(const PathInfo& info) {
    if (info.kind != PathKind::Regular) {
        return false;
    }
    for (const auto& file : openFiles) {
        if (file->backend->Identity() == info.identity) {
            return true;
        }
    }
    return false;
}

FileResult AlreadyOpen(const std::string& path) {
    return {FileProblem::OpenHere,
            FileMessage::OpenIn(path, "adatfájl már", "ebben a programban") + "."};
}

StaStatus CheckWritable(const OpenFile& file) {
    if (file.readOnly) {
        return Fail(StaErrReadOnly,
                    "A(z) " + Quoted(file.path) +
                        " adatfájl csak olvasásra van megnyitva, nem változtatható.");
    }
    return StaOk;
}

// Numbers are 1-based, and callers subtract 1 for the column index only after this check. With no
// columns the count is 0 and every number is refused.
StaStatus CheckVariable(const OpenFile& file, std::int16_t variable) {
    const auto count = TableOf(file).Columns().size();
    // The test for values below 1 comes first, because a negative number cast to size_t would turn
    // into a huge one.
    if (variable < 1 || static_cast<std::size_t>(variable) > count) {
        return Fail(StaErrRange, "A változó sorszáma (" + std::to_string(variable) +
                                     ") kívül esik a megengedett tartományon (1–" +
                                     std::to_string(count) + ").");
    }
    return StaOk;
}

StaStatus CheckCase(const OpenFile& file, std::int32_t caseNumber) {
    const std::int32_t count = TableOf(file).CaseCount();
    if (caseNumber < 1 || caseNumber > count) {
        return Fail(StaErrRange, "Az eset sorszáma (" + std::to_string(caseNumber) +
                                     ") kívül esik a megengedett tartományon (1–" +
                                     std::to_string(count) + ").");
    }
    return StaOk;
}

// Turns the outcome of a table insertion into a status. The two sizes are the ones asked for, not
// the present ones, and serve only the message; both kinds of failure end as StaErrMemory.
StaStatus GrowthStatus(DataGrowth growth, std::int64_t cases, std::size_t variables) {
    switch (growth) {
    case DataGrowth::Ok:
        return StaOk;
    case DataGrowth::TooLarge:
    case DataGrowth::OutOfMemory:
        break;
    }
    return Fail(StaErrMemory, "Nincs elég memória " + std::to_string(cases) + " eset és " +
                                  std::to_string(variables) + " változó adataihoz.");
}

// A spreadsheet program that has the file open is named in the failure.
bool HeldBySpreadsheet(const std::string& path, StaFileFormat format, const char* action) {
    // The .sta format is not looked up for spreadsheet locks. For the others, true means the
    // failure is already recorded and the caller just returns.
    if (format == StaFileFormat::Sta) {
        return false;
    }
    const SpreadsheetLock lock = FindSpreadsheetLock(path);
    if (!lock.found) {
        return false;
    }
    Fail(StaErrIo, FileResult{FileProblem::OpenInSpreadsheet,
                              SpreadsheetLockMessage(path, lock, action), lock.program});
    return true;
}

// Handle numbers are never reused, so a stale handle cannot reach a file opened later. If the
// numbers run out, the backend is destroyed on return, because this function owns it by then.
StaHandle Register(std::string path, std::unique_ptr<DataFileBackend> backend,
                   bool readOnly = false) {
    if (nextHandle == INT32_MAX) {
        Fail(StaErrHandle, "Elfogytak az adatfájl-azonosítók; indítsa újra a programot.");
        return 0;
    }
    auto file = std::make_unique<OpenFile>();
    file->handle = nextHandle++;
    file->path = std::move(path);
    file->readOnly = readOnly;
    file->backend = std::move(backend);
    // Copied out before the move below, which leaves file empty.
    const StaHandle handle = file->handle;
    openFiles.push_back(std::move(file));
    return handle;
}

// The order of the checks matters: each one must pass before the next step may touch the file, and
// the backend is opened last. A result of 0 means that lastFailure holds the reason.
StaHandle OpenWith(const char* path, StaAccess access) {
    if (path == nullptr || *path == '\0') {
        Fail(StaErrArgument, "Nincs megadva az adatfájl neve.");
        return 0;
    }
    // Reading the header of a file we already hold would drop its lock: refuse before that.
    if (IsOpenHere(ExaminePath(path))) {
        Fail(StaErrIo, AlreadyOpen(path));
        return 0;
    }
    // Opening a FIFO waits for a writer, a device may never end: refused before any open.
    mode_t mode = S_IFREG;
#ifdef _WIN32
    // Windows's stat takes no UTF-8 path.
    if (const PathKind kind = ExaminePath(path).kind; kind != PathKind::Regular) {
        // Builds a mode from the path kind so that the check below serves both platforms: a
        // directory gives S_IFDIR, Other gives S_IFCHR, and a missing or inaccessible path keeps
        // S_IFREG.
        mode = kind == PathKind::Directory ? S_IFDIR : kind == PathKind::Other ? S_IFCHR : S_IFREG;
    }
#else
    if (struct stat st{}; stat(path, &st) == 0) {
        mode = st.st_mode;
    }
#endif
    if (!S_ISREG(mode)) {
        Fail(StaErrIo, FileResult{FileProblem::NotRegular,
                                  "A(z) " + Quoted(path) + " nem közönséges fájl, hanem " +
                                      FileKindWords(mode) + ", ezért nem nyitható meg."});
        return 0;
    }
    // The format comes from this recognition step and then picks both the lock check and the
    // backend.
    const DataFileKind kind = RecognizeDataFile(path);
    if (!kind.readable) {
        Fail(StaErrIo, FileResult{FileProblem::NotDataFile, kind.refusal});
        return 0;
    }
    if (HeldBySpreadsheet(path, kind.format, "ezért nem nyitható meg")) {
        return 0;
    }
    FileResult error;
    std::unique_ptr<DataFileBackend> backend =
        OpenDataFileBackend(path, kind.format, access, error);
    if (backend == nullptr) {
        Fail(StaErrIo, std::move(error));
        return 0;
    }
    // The flag kept here is what CheckWritable later tests before each edit.
    return Register(path, std::move(backend), access == StaAccess::ReadOnly);
}

// Builds an empty table of the asked size and gives it to a new backend. Zero variables and zero
// cases are allowed. atClose and replace are passed on to the backend, which also decides about an
// existing target.
StaHandle CreateWith(std::int16_t variableCount, std::int32_t caseCount, const char* path,
                     bool atClose, bool replace) {
    if (path == nullptr || *path == '\0') {
        Fail(StaErrArgument, "Nincs megadva az adatfájl neve.");
        return 0;
    }
    if (variableCount < 0 || caseCount < 0) {
        Fail(StaErrRange, "A változók és az esetek száma nem lehet negatív.");
        return 0;
    }
    const std::string target = path;
    // Returns 0, the failed handle, so that refusals can be written as a single return.
    auto cannotCreate = [&](const std::string& reason) {
        Fail(StaErrIo,
             FileResult{FileProblem::Refused,
                        "A(z) " + Quoted(target) + " adatfájl nem hozható létre: " + reason + "."});
        return 0;
    };
    // Examined once, then used for both the already-open test and the lock test, so the two judge
    // the same state of the path.
    const PathInfo info = ExaminePath(target);
    if (IsOpenHere(info)) {
        Fail(StaErrIo, AlreadyOpen(target));
        return 0;
    }
    std::string reason;
    if (RefuseNewFileName(target, reason)) {
        return cannotCreate(reason);
    }
    const StaFileFormat format = FormatForNewFile(target);
    // Only a file that already exists can be held by a spreadsheet program, so a new name skips
    // the search.
    if (info.kind == PathKind::Regular &&
        HeldBySpreadsheet(target, format, "ezért nem írható felül")) {
        return 0;
    }
    auto table = std::make_unique<DataTable>(StaDefaultBlockCases);
    // The || stops at the first failed insertion. Either kind of failure is reported as lack of
    // memory, with the full size that was asked for.
    if (table->InsertColumns(0, static_cast<std::size_t>(variableCount)) != DataGrowth::Ok ||
        table->InsertCases(0, caseCount) != DataGrowth::Ok) {
        GrowthStatus(DataGrowth::OutOfMemory, caseCount, static_cast<std::size_t>(variableCount));
        return 0;
    }
    FileResult error;
    // Ownership of the table passes to the backend here; from now on it is reached only through
    // TableOf.
    std::unique_ptr<DataFileBackend> backend =
        CreateDataFileBackend(target, format, std::move(table), atClose, replace, error);
    if (backend == nullptr) {
        Fail(StaErrIo, std::move(error));
        return 0;
    }
    return Register(target, std::move(backend));
}

} // namespace

namespace {

// Answers whether a file with this identity is open here through a backend that reports SQLite as
// its holder. Entries with an empty path came from memory and are skipped, as they stand for no
// file on disk.
bool HeldBySqlite(const FileIdentity& identity) {
    for (const auto& file : openFiles) {
        if (!file->path.empty() && file->backend->HeldBySqlite() &&
            file->backend->Identity() == identity) {
            return true;
        }
    }
    return false;
}

// Every program that opens a file links this file, so the answer is there before the first
// lock is asked for.
[[maybe_unused]] const bool heldFileQueryRegistered = (StaSetHeldFileQuery(&HeldBySqlite), true);

} // namespace

StaHandle StaOpenFile(const char* path) {
    return OpenWith(path, StaAccess::ReadWrite);
}

StaHandle StaOpenFileReadOnly(const char* path) {
    return OpenWith(path, StaAccess::ReadOnly);
}

// Takes the SQLite backend directly, with no path checks or format recognition. The entry is
// registered as writable and with an empty path, which keeps it out of HeldBySqlite.
StaHandle StaOpenFromBytesForTesting(const void* bytes, std::size_t size) {
    if (bytes == nullptr) {
        Fail(StaErrArgument, "Hiányzik az adatfájl tartalma.");
        return 0;
    }
    FileResult error;
    std::unique_ptr<DataFileBackend> backend =
        StaSqliteBackend::OpenBytes(bytes, size, "(memória)", error);
    if (backend == nullptr) {
        Fail(StaErrIo, std::move(error));
        return 0;
    }
    return Register("", std::move(backend));
}

// Creates the file now rather than at close, and asks for an existing one to be replaced;
// StaCreateFileOnClose leaves that second choice to the caller.
StaHandle StaCreateFile(std::int16_t variableCount, std::int32_t caseCount, const char* path) {
    return CreateWith(variableCount, caseCount, path, false, true);
}

StaHandle StaCreateFileOnClose(std::int16_t variableCount, std::int32_t caseCount, const char* path,
                               bool replace) {
    return CreateWith(variableCount, caseCount, path, true, replace);
}

// The handle is gone after this call whatever the outcome, so a failed save cannot be tried again
// through it. Call StaFlush first where a retry must stay possible.
StaStatus StaCloseFile(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    FileResult error;
    // Both the status and the error are kept in locals, because file dangles once its entry is
    // erased.
    const StaStatus status = file->backend->Close(error);
    // Removes an unpublished temporary along with the handle.
    std::erase_if(openFiles, [file](const auto& f) { return f.get() == file; });
    return status == StaOk ? StaStatus{StaOk} : Fail(status, std::move(error));
}

StaStatus StaAbandonFile(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    // Destroying the backend writes nothing; erasing moves pointers and frees the table:
    // nothing here allocates.
    std::erase_if(openFiles, [file](const auto& f) { return f.get() == file; });
    return StaOk;
}

// Saves and keeps the file open. A failed commit leaves the entry in the list, so the caller can
// try again, save a copy elsewhere or abandon it.
StaStatus StaFlush(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    FileResult error;
    const StaStatus status = file->backend->Commit(error);
    return status == StaOk ? StaStatus{StaOk} : Fail(status, std::move(error));
}

StaStatus StaDiscardChanges(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    // With no unsaved change there is nothing to undo, and the reload with its possible failures
    // is skipped.
    if (!TableOf(*file).AnyDirty()) {
        return StaOk;
    }
    FileResult error;
    const StaStatus status = file->backend->Reload(error);
    return status == StaOk ? StaStatus{StaOk} : Fail(status, std::move(error));
}

// The count and the error status share one return value; callers such as StaDesignData tell them
// apart by the sign.
std::int16_t StaGetNVars(StaHandle handle) {
    const OpenFile* file = Find(handle);
    return file == nullptr ? std::int16_t{StaErrHandle}
                           : static_cast<std::int16_t>(TableOf(*file).Columns().size());
}

std::int32_t StaGetNCases(StaHandle handle) {
    const OpenFile* file = Find(handle);
    return file == nullptr ? std::int32_t{StaErrHandle} : TableOf(*file).CaseCount();
}

// Inserts count variables after position after, where 0 means the front and the present count
// means the end. With 5 variables, after = 2 and count = 3, the new ones become numbers 3 to 5,
// the old number 3 becomes 6, and the total is 8.
StaStatus StaAddVars(StaHandle handle, std::int16_t after, std::int16_t count) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    // Held in 64 bits so that existing + count cannot overflow before it is compared with the
    // limit. Reading it before the insertion also keeps the total in the message right, in
    // whatever order the arguments below are evaluated.
    const auto existing = static_cast<std::int64_t>(TableOf(*file).Columns().size());
    if (after < 0 || after > existing) {
        return Fail(StaErrRange, "A változó sorszáma (" + std::to_string(after) +
                                     "), amely után újat kell beszúrni, kívül esik a 0–" +
                                     std::to_string(existing) + " tartományon.");
    }
    if (count < 1 || existing + count > StaMaxVariables) {
        return Fail(StaErrRange, "Érvénytelen a beszúrandó változók száma (" +
                                     std::to_string(count) + "); egy adatfájlban legfeljebb " +
                                     std::to_string(StaMaxVariables) + " változó lehet.");
    }
    return GrowthStatus(TableOf(*file).InsertColumns(static_cast<std::size_t>(after),
                                                     static_cast<std::size_t>(count)),
                        TableOf(*file).CaseCount(), static_cast<std::size_t>(existing + count));
}

StaStatus StaAddCases(StaHandle handle, std::int32_t after, std::int32_t count) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    const std::int32_t existing = TableOf(*file).CaseCount();
    if (after < 0 || after > existing) {
        return Fail(StaErrRange, "Az eset sorszáma (" + std::to_string(after) +
                                     "), amely után újat kell beszúrni, kívül esik a 0–" +
                                     std::to_string(existing) + " tartományon.");
    }
    // The sum is made in 64 bits: 2147483640 cases plus 10 give 2147483650, which is over
    // INT32_MAX and refused, where a 32-bit sum would overflow.
    if (count < 1 || std::int64_t{existing} + count > INT32_MAX) {
        return Fail(StaErrRange, "Érvénytelen a beszúrandó esetek száma (" + std::to_string(count) +
                                     "); egy adatfájlban legfeljebb " + std::to_string(INT32_MAX) +
                                     " eset lehet.");
    }
    return GrowthStatus(TableOf(*file).InsertCases(after, count), std::int64_t{existing} + count,
                        TableOf(*file).Columns().size());
}

// Both ends are 1-based and included, so first == last deletes one case. They go to DeleteCases
// unshifted, unlike the case number in StaSetData, which is lowered by 1.
StaStatus StaDeleteCases(StaHandle handle, std::int32_t first, std::int32_t last) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, first); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, last); s != StaOk) {
        return s;
    }
    // Tested after both ends are known to exist, so an out-of-range number is reported as such and
    // not as an empty range.
    if (last < first) {
        return Fail(StaErrRange, "A törlendő esetek tartománya üres (" + std::to_string(first) +
                                     "–" + std::to_string(last) + ").");
    }
    TableOf(*file).DeleteCases(first, last);
    return StaOk;
}

// Changes the name in the table only; it reaches the file with the next save. An empty name passes
// these checks.
StaStatus StaSetVarName(StaHandle handle, std::int16_t variable, const char* name) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    if (name == nullptr) {
        return Fail(StaErrArgument, "Hiányzik a változó neve.");
    }
    const std::size_t length = std::strlen(name);
    // The limit counts bytes, not characters: in UTF-8 an accented letter such as "ő" uses two of
    // them.
    if (length > StaMaxNameBytes) {
        return Fail(StaErrName, "A változó neve túl hosszú (" + std::to_string(length) +
                                    " bájt); legfeljebb " + std::to_string(StaMaxNameBytes) +
                                    " bájt lehet.");
    }
    TableOf(*file).RenameColumn(static_cast<std::size_t>(variable - 1), std::string(name, length));
    return StaOk;
}

namespace {

// Length of the UTF-8 character starting at text[i], or 1 for a byte that does not start a
// valid sequence (names in another 8-bit code page are cut byte by byte).
std::size_t CharacterLength(const std::string& text, std::size_t i) {
    // StaGetVarName advances by this length, so a 0 for an invalid byte would keep its loop in
    // place for ever.
    return std::max<std::size_t>(1, Utf8CharacterLength(text, i));
}

} // namespace

// Copies as much of the name as fits, cut between characters and always terminated. A shortened
// name still returns StaOk, so a caller that needs the whole name must bring a buffer of at least
// StaMaxNameBytes + 1 bytes for names set through StaSetVarName.
StaStatus StaGetVarName(StaHandle handle, std::int16_t variable, char* buffer,
                        std::size_t bufferSize) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    // Refusing size 0 also protects the bufferSize - 1 below, which is unsigned and would wrap to
    // a huge value.
    if (buffer == nullptr || bufferSize == 0) {
        return Fail(StaErrArgument, "Hiányzik a névnek szánt puffer, vagy a mérete 0.");
    }
    const std::string& name = TableOf(*file).Columns()[static_cast<std::size_t>(variable - 1)].name;
    // Counts the bytes of whole characters that fit beside the terminator. For "kő", bytes 6B C5
    // 91, and a buffer of 3, there is room for 2: "k" brings fits to 1, "ő" would bring it to 3,
    // so the loop stops and the result is "k".
    std::size_t fits = 0;
    while (fits < name.size()) {
        const std::size_t next = fits + CharacterLength(name, fits);
        if (next > bufferSize - 1) {
            break;
        }
        fits = next;
    }
    std::memcpy(buffer, name.data(), fits);
    buffer[fits] = '\0';
    return StaOk;
}

StaStatus StaSetData(StaHandle handle, std::int16_t variable, std::int32_t caseNumber,
                     double value) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, caseNumber); s != StaOk) {
        return s;
    }
    // The table counts from 0, hence the two subtractions. NaN is stored as StaEmptyCell, so a
    // cell set here has a single mark for "empty".
    TableOf(*file).SetCell(static_cast<std::size_t>(variable - 1), caseNumber - 1,
                           std::isnan(value) ? StaEmptyCell : value);
    return StaOk;
}

StaStatus StaGetData(StaHandle handle, std::int16_t variable, std::int32_t caseNumber,
                     double* value) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, caseNumber); s != StaOk) {
        return s;
    }
    if (value == nullptr) {
        return Fail(StaErrArgument, "Hiányzik a cella értékének helye (üres mutató).");
    }
    // Indexes the column directly, which is valid only because both numbers were checked above. A
    // NaN already in the table is turned into StaEmptyCell as well, so callers need to test for
    // just one value.
    const double cell = TableOf(*file)
                            .Columns()[static_cast<std::size_t>(variable - 1)]
                            .cells[static_cast<std::size_t>(caseNumber - 1)];
    *value = std::isnan(cell) ? StaEmptyCell : cell;
    return StaOk;
}

// Returns a copy, so the text stays with the caller when a later failure replaces the record.
std::string StaLastError() {
    return lastFailure.message;
}

FileResult StaLastFailure() {
    return lastFailure;
}

StaFileFormat StaFormatForPath(const char* path) {
    return FormatForNewFile(path == nullptr ? "" : path);
}

StaStatus StaGetFormat(StaHandle handle, StaFileFormat* format) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (format == nullptr) {
        return Fail(StaErrArgument, "Hiányzik a formátum helye (üres mutató).");
    }
    *format = file->backend->Format();
    return StaOk;
}

// An empty result can mean a bad handle; in that case Find has recorded the failure.
std::string StaDescribeFormat(StaHandle handle) {
    const OpenFile* file = Find(handle);
    return file == nullptr ? std::string() : file->backend->Description();
}

std::string StaReadingNote(StaHandle handle) {
    const OpenFile* file = Find(handle);
    return file == nullptr ? std::string() : file->backend->ReadingNote();
}

namespace {

// Any style other than SpreadsheetHu gets the plain dialect.
CsvDialect DialectOf(StaCsvStyle style) {
    return style == StaCsvStyle::SpreadsheetHu ? CsvSpreadsheetHuDialect() : CsvPlainDialect();
}

// Lets the CSV writer send its output to a caller's function. Only a reference to that function is
// kept, so it must outlive this object; StaWriteCsv uses both within a single call.
class SinkOutput final : public CsvOutput {
public:
    explicit SinkOutput(const std::function<bool(std::string_view)>& sink)
        : sink_(sink) {}
    bool Write(std::string_view bytes) override {
        // Cleared so that a value found in errno after a refused write was set during the sink's
        // call and is not left over from earlier work.
        errno = 0;
        return sink_(bytes);
    }

private:
    const std::function<bool(std::string_view)>& sink_;
};

} // namespace

// Writes the table as it stands in memory, unsaved edits included, to another file. The source
// keeps its handle and its unsaved state, and no CheckWritable is needed, so a file opened
// read-only can be copied too.
StaStatus StaSaveCopyAs(StaHandle handle, const char* path, const StaCopyOptions& options) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (path == nullptr || *path == '\0') {
        return Fail(StaErrArgument, "Nincs megadva az új adatfájl neve.");
    }
    const std::string target = path;
    const auto cannotWrite = [&](const std::string& reason) {
        return Fail(StaErrIo, FileResult{FileProblem::Refused,
                                         "A(z) " + Quoted(target) +
                                             " adatfájl nem hozható létre: " + reason + "."});
    };
    // Folders, devices and pipes are refused by SafeSave, which names what they are.
    const PathInfo info = ExaminePath(target);
    // Has to come before IsOpenHere: the source is itself in the list, so the user would otherwise
    // read that the target is already open instead of learning that it is the source.
    if (info.kind == PathKind::Regular && info.identity == file->backend->Identity()) {
        return cannotWrite("ez maga a forrásfájl");
    }
    if (IsOpenHere(info)) {
        return Fail(StaErrIo, AlreadyOpen(target));
    }
    std::string reason;
    if (RefuseNewFileName(target, reason)) {
        return cannotWrite(reason);
    }
    // The format comes from the options, not from the target's name, so the lock search follows
    // what will be written.
    if (info.kind == PathKind::Regular &&
        HeldBySpreadsheet(target, options.format, "ezért nem írható felül")) {
        return StaErrIo;
    }
    const CsvDialect dialect = DialectOf(options.csvStyle);
    FileResult error;
    // Whatever status the writer fails with, the caller gets StaErrIo; the finer reason is in the
    // recorded failure.
    if (WriteNewDataFile(TableOf(*file), target, options.format, &dialect, options.replace,
                         error) != StaOk) {
        return Fail(StaErrIo, std::move(error));
    }
    return StaOk;
}

// Sends the table as CSV to the sink with no file of its own. Pieces the sink has already taken
// are not called back when a later one fails, so the receiver must discard partial output on an
// error status.
StaStatus StaWriteCsv(StaHandle handle, StaCsvStyle style,
                      const std::function<bool(std::string_view)>& sink) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    SinkOutput out(sink);
    std::string reason;
    if (!WriteNewCsv(TableOf(*file), DialectOf(style), out, reason)) {
        return Fail(StaErrIo,
                    FileResult{FileProblem::Failed, "A CSV nem írható ki: " + reason + "."});
    }
    return StaOk;
}

std::optional<std::string> StaVariableName(StaHandle handle, std::int16_t variable) {
    // Room for the longest name StaSetVarName accepts and its terminator; a longer name would come
    // back cut at a character border.
    char name[StaMaxNameBytes + 1] = {};
    if (StaGetVarName(handle, variable, name, sizeof name) != StaOk) {
        return std::nullopt;
    }
    return std::string(name);
}

// Leaves 0 in the source, so just one of the two objects ends up closing the file.
StaFileHandle::StaFileHandle(StaFileHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)) {}

StaFileHandle& StaFileHandle::operator=(StaFileHandle&& other) noexcept {
    // Without this test, moving an object onto itself would abandon its own file. Otherwise the
    // file held so far is dropped unsaved before the new handle is taken over.
    if (this != &other) {
        Abandon();
        handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
}

// Going out of scope discards unsaved work; a caller who wants it kept must call Close and look at
// its status, which a destructor could not report.
StaFileHandle::~StaFileHandle() {
    Abandon();
}

// The handle is given up before the outcome is known, so after a failed close the destructor has
// nothing left to do. On an empty object this returns StaErrHandle.
StaStatus StaFileHandle::Close() {
    return StaCloseFile(std::exchange(handle_, 0));
}

void StaFileHandle::Abandon() noexcept {
    if (handle_ != 0) {
        StaAbandonFile(std::exchange(handle_, 0));
    }
}

// Passes the duty to close to the caller; the destructor no longer touches the file.
StaHandle StaFileHandle::Release() noexcept {
    return std::exchange(handle_, 0);
}

// A path that is missing or cannot be examined equals nothing, not even itself, since it has no
// identity to compare. Folders and devices do take part.
bool StaSameFile(const std::string& a, const std::string& b) {
    const auto found = [](const PathInfo& info) {
        return info.kind != PathKind::Missing && info.kind != PathKind::Inaccessible;
    };
    const PathInfo first = ExaminePath(a);
    const PathInfo second = ExaminePath(b);
    return found(first) && found(second) && first.identity == second.identity;
}

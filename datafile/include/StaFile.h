// The data-file library: variables (columns) and cases (rows) of doubles, numbered from 1, in
// one of four formats (docs/sta-format.md): the program's own .sta (an SQLite database of our
// schema, the default), .csv, .xlsx and .ods. An existing file is recognised by its content,
// a new one gets the format of its name's extension (.sta for any other). In the spreadsheet
// formats the first worksheet holds the data: the first row the variable names, each later row
// one case. Every operation works the same on every format.
//
// Handles are positive 32-bit numbers; 0 means that an open or create failed. Every other
// operation returns a status: StaOk (0) or a negative StaError code, and StaLastFailure() then
// says what went wrong, in Hungarian, for the user. Counts are returned directly and are
// negative (an StaError code) on failure.
//
// Changes are held in a transaction: StaFlush and StaCloseFile commit them, StaDiscardChanges
// drops everything since the last commit. StaCloseFile always releases the handle; when its
// commit fails it says so, and the file keeps what was last committed. After a crash the file holds
// exactly what was last committed. A file is locked while it is open: exclusively when it may
// change, shared when it was opened for reading only (FileLock.h tells the protocol). A
// spreadsheet file that a spreadsheet program has open (its lock file beside it) is refused.
//
// Creating or saving a file goes through SafeSave.h: an existing file is replaced only when it
// is a regular file that no other program holds, never destroyed before the new file is whole,
// and keeps its mode, owner and group; a new file gets 0666 & ~umask. The spreadsheet formats
// are saved whole that way, keeping everything the program does not change.
//
// Not thread-safe: the program uses it from one thread.
#pragma once

#include "FileResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

using StaHandle = std::int32_t;
using StaStatus = std::int16_t;

enum StaError : StaStatus {
    StaOk = 0,
    StaErrHandle = -1,   // unknown or closed handle
    StaErrRange = -2,    // variable or case number, or count, out of range
    StaErrName = -3,     // name missing or too long for the format
    StaErrIo = -4,       // the file could not be read or written
    StaErrArgument = -5, // a null pointer or a zero-sized buffer
    StaErrMemory = -6,   // not enough memory for that many cells
    StaErrReadOnly = -7, // the file was opened for reading only
};

// Longest variable name the format stores, in bytes (UTF-8 on Linux), without the NUL.
inline constexpr std::size_t StaMaxNameBytes = 63;

StaHandle StaOpenFile(const char* path);
// Opens a file for reading only: it may itself be read-only, or lie in a read-only folder.
// Other programs may read it meanwhile but not change it; every change is refused
// (StaErrReadOnly).
StaHandle StaOpenFileReadOnly(const char* path);
// Creates the file at once, replacing an existing one (see above), and opens it.
StaHandle StaCreateFile(std::int16_t variableCount, std::int32_t caseCount, const char* path);
// Creates a file that appears at `path` only when StaCloseFile succeeds: until then it is built
// under a hidden name in the same folder and an existing file stays as it is (and locked). With
// `replace` false an existing file is refused, at create and again at close. A failed close, or
// StaAbandonFile, leaves no trace of it.
StaHandle StaCreateFileOnClose(std::int16_t variableCount, std::int32_t caseCount, const char* path,
                               bool replace);
StaStatus StaCloseFile(StaHandle handle);
// Closes without committing: every change since the last commit is dropped, nothing is written
// or read back, and the file stays exactly as last committed. Fails only for an unknown handle;
// never for lack of memory or a disk error. The way to give a file up unchanged.
StaStatus StaAbandonFile(StaHandle handle);
StaStatus StaFlush(StaHandle handle);
StaStatus StaDiscardChanges(StaHandle handle);

std::int16_t StaGetNVars(StaHandle handle);
std::int32_t StaGetNCases(StaHandle handle);

StaStatus StaAddVars(StaHandle handle, std::int16_t after, std::int16_t count);
StaStatus StaAddCases(StaHandle handle, std::int32_t after, std::int32_t count);
StaStatus StaDeleteCases(StaHandle handle, std::int32_t first, std::int32_t last);

StaStatus StaSetVarName(StaHandle handle, std::int16_t variable, const char* name);
// Writes the NUL-ended name into buffer, cut at a whole character when it does not fit.
StaStatus StaGetVarName(StaHandle handle, std::int16_t variable, char* buffer,
                        std::size_t bufferSize);
// The name as StaGetVarName gives it into StaMaxNameBytes + 1 bytes (a longer name of a CSV
// file or workbook cut at a whole character); nullopt on failure.
std::optional<std::string> StaVariableName(StaHandle handle, std::int16_t variable);

StaStatus StaSetData(StaHandle handle, std::int16_t variable, std::int32_t caseNumber,
                     double value);
// An empty cell reads as a quiet NaN.
StaStatus StaGetData(StaHandle handle, std::int16_t variable, std::int32_t caseNumber,
                     double* value);

// The last failure of any operation: its kind, its text, and when a spreadsheet program has
// the file open, that program ("LibreOffice" or "Excel").
FileResult StaLastFailure();

// Whether two paths name one existing file (symbolic links followed; on Windows the volume and
// file index, as the system's stat gives no identity there).
bool StaSameFile(const std::string& a, const std::string& b);
// The text of the last failure alone.
std::string StaLastError();

enum class StaFileFormat { Sta, Csv, Xlsx, Ods };

// The format a new file at `path` gets, from its extension.
StaFileFormat StaFormatForPath(const char* path);
StaStatus StaGetFormat(StaHandle handle, StaFileFormat* format);
// The open file's format in Hungarian words, with its CSV dialect; empty for a bad handle.
std::string StaDescribeFormat(StaHandle handle);
// What the user should know about how the file was read (the encoding of a CSV file that is
// not UTF-8 was taken to be windows-1250), or empty.
std::string StaReadingNote(StaHandle handle);

// How a CSV copy is written: Plain is exact (",", decimal point, UTF-8, LF, names as they
// are); SpreadsheetHu opens right in a Hungarian spreadsheet by double-click (";", decimal
// comma, UTF-8 with BOM, CR LF) and neutralizes names that a spreadsheet would run as formulas.
enum class StaCsvStyle { Plain, SpreadsheetHu };

struct StaCopyOptions {
    StaFileFormat format = StaFileFormat::Sta;
    StaCsvStyle csvStyle = StaCsvStyle::Plain;
    bool replace = false; // an existing file at the path is replaced, else kept (failure)
};

// Writes the open file's current content as a new file at `path`, atomically; the open file
// is not changed. Refuses the open file itself, a file open in this or another program, and
// anything but a regular file.
StaStatus StaSaveCopyAs(StaHandle handle, const char* path, const StaCopyOptions& options);
// The open file's current content as CSV, in pieces handed to `sink` (false from it stops the
// writing and fails).
StaStatus StaWriteCsv(StaHandle handle, StaCsvStyle style,
                      const std::function<bool(std::string_view)>& sink);

// Owns one open handle. Destroying it abandons the file (StaAbandonFile: nothing is written);
// Close commits and reports. Move-only.
class StaFileHandle {
public:
    StaFileHandle() = default;
    explicit StaFileHandle(StaHandle handle) noexcept
        : handle_(handle) {}
    StaFileHandle(StaFileHandle&& other) noexcept;
    StaFileHandle& operator=(StaFileHandle&& other) noexcept;
    StaFileHandle(const StaFileHandle&) = delete;
    StaFileHandle& operator=(const StaFileHandle&) = delete;
    ~StaFileHandle();

    static StaFileHandle Open(const char* path) { return StaFileHandle(StaOpenFile(path)); }
    static StaFileHandle OpenReadOnly(const char* path) {
        return StaFileHandle(StaOpenFileReadOnly(path));
    }

    StaHandle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }
    // StaCloseFile: commits; the handle is gone whatever it returns.
    StaStatus Close();
    // Gives the file up unchanged now.
    void Abandon() noexcept;
    // The caller takes over the handle.
    StaHandle Release() noexcept;

private:
    StaHandle handle_ = 0;
};

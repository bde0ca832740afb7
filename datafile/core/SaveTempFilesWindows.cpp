/*
 * Creates, finds and removes the named temporaries of a save on Windows, working with full paths
 * built from folder and name. Ownership rests on open handles instead of byte locks: a temporary
 * belongs to a save while that save holds it open, and the cleaner proves one dead by opening it
 * with no sharing. SafeSave::Start cleans the folder and then creates its own temporary, Commit
 * clears stale SQLite files before the rename, and Abandon removes what was not committed.
 * Deletions are attempts whose failure is not reported.
 */
#include "SaveTempFilesWindows.h"

#include "FileSystem.h"
#include "SaveTempFiles.h"
#include "WindowsErrors.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr char JournalSuffix[] = "-journal";

bool StartsWithBytes(const std::string& path, const unsigned char* magic, std::size_t size) {
    // The buffer limits `size` to 16 bytes; the longest magic here has 8. A file shorter than the
    // magic yields a smaller count and does not match.
    std::array<unsigned char, 16> start{};
    int error = 0;
    return ReadFileStart(path, start.data(), size, error) == static_cast<long>(size) &&
           std::memcmp(start.data(), magic, size) == 0;
}

void Delete(const std::string& path) {
    DeleteFileW(WidePath(path).c_str());
}

} // namespace

std::string InFolder(const std::string& folder, const std::string& name) {
    // An empty folder counts as ending in a separator, which avoids back() on an empty string and
    // leaves the bare name. So "C:\data" and "a.db" give "C:\data\a.db", "C:/data/" gives
    // "C:/data/a.db", and "" gives "a.db".
    const char last = folder.empty() ? '\\' : folder.back();
    return last == '\\' || last == '/' ? folder + name : folder + "\\" + name;
}

int CreateOwnedTempIn(const std::string& folder, const std::string& name, std::string& tempName,
                      int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = TempNameFor(name);
        HANDLE handle =
            OpenShared(InFolder(folder, candidate), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD failed = GetLastError();
            // CREATE_NEW refuses a name that exists, so a clash only costs an attempt and another
            // random suffix is tried. Any other failure would repeat and ends the loop.
            if (failed == ERROR_FILE_EXISTS || failed == ERROR_ALREADY_EXISTS) {
                continue;
            }
            error = ErrnoFromWindows(failed);
            return -1;
        }
        const int fd = DescriptorOf(handle, true);
        if (fd < 0) {
            // The file already exists on disk, but without a descriptor no save would own it, so
            // it is deleted here.
            DeleteFileW(WidePath(InFolder(folder, candidate)).c_str());
            error = EMFILE;
            return -1;
        }
        tempName = candidate;
        return fd;
    }
    error = EEXIST;
    return -1;
}

void RemoveDeadTempsIn(const std::string& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(WidePath(InFolder(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::string> temps;
    std::vector<std::string> journals;
    // FindFirstFileW has already filled in the first entry, so the body runs before FindNextFileW.
    // The `continue` for folders jumps to that condition and still advances.
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            continue;
        }
        const std::string name = Utf8Path(found.cFileName);
        const std::size_t suffix = std::strlen(JournalSuffix);
        if (IsTempName(name)) {
            temps.push_back(name);
        } else if (name.size() > suffix && name.ends_with(JournalSuffix) &&
                   IsTempName(name.substr(0, name.size() - suffix))) {
            journals.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);

    // Opening is both the test and the removal: delete-on-close means that closing the handle
    // deletes the file, with no gap in which a save could claim it. FILE_FLAG_OPEN_REPARSE_POINT
    // makes a link of that name go itself, not its target.
    for (const std::string& name : temps) {
        // No sharing: this open fails while a live save (or SQLite in one) holds the file.
        HANDLE handle =
            CreateFileW(WidePath(InFolder(folder, name)).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    // A journal outlives its temporary only when the temporary's save died.
    for (const std::string& journal : journals) {
        const std::string temp = journal.substr(0, journal.size() - std::strlen(JournalSuffix));
        // Comes after the loop above, so journals of temporaries just deleted are caught too. Only
        // a temporary known to be missing condemns its journal; one still held by a live save
        // keeps it.
        if (ExaminePath(InFolder(folder, temp)).kind == PathKind::Missing) {
            Delete(InFolder(folder, journal));
        }
    }
}

// Commit calls this once the target is examined and before the rename, so that the new file does
// not appear at the path beside journals of the old one. Each file must match in name and first
// bytes, which keeps unrelated files that share the name.
void RemoveStaleSqliteCompanionsIn(const std::string& folder, const std::string& name) {
    static constexpr unsigned char JournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9,
                                                     0x20, 0xa1, 0x63, 0xd7};
    static constexpr unsigned char WalMagicA[] = {0x37, 0x7f, 0x06, 0x82};
    static constexpr unsigned char WalMagicB[] = {0x37, 0x7f, 0x06, 0x83};
    // The WAL index begins with its version, 3007000, in the machine's byte order.
    constexpr std::uint32_t ShmVersion = 3007000;
    unsigned char shmMagic[sizeof ShmVersion];
    std::memcpy(shmMagic, &ShmVersion, sizeof ShmVersion);

    const std::string journal = InFolder(folder, name + "-journal");
    if (StartsWithBytes(journal, JournalMagic, sizeof JournalMagic)) {
        Delete(journal);
    }
    const std::string wal = InFolder(folder, name + "-wal");
    if (StartsWithBytes(wal, WalMagicA, sizeof WalMagicA) ||
        StartsWithBytes(wal, WalMagicB, sizeof WalMagicB)) {
        Delete(wal);
    }
    const std::string shm = InFolder(folder, name + "-shm");
    if (StartsWithBytes(shm, shmMagic, sizeof shmMagic)) {
        Delete(shm);
    }
}

// Takes finished wide paths, which Start prepares, because converting them here would allocate. A
// journal that does not exist is the usual case, and the failed delete is ignored.
void RemoveOwnTemp(const wchar_t* tempPath, const wchar_t* journalPath) {
    DeleteFileW(tempPath);
    DeleteFileW(journalPath);
}

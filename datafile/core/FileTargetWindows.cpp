/*
 * Finds the folder and name behind a path on Windows, where the folder is kept as text and the
 * descriptor stays -1. Resolve opens the full path with links followed to learn the real location,
 * or opens the folder when the file is missing. It then stores the folder and calls Refresh, which
 * opens the name again without following links and records kind, size and identity. Since no
 * handle stays open, later steps look the path up anew.
 */
#include "FileTarget.h"

#include "FileMessages.h"
#include "WindowsErrors.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <cerrno>
#include <utility>

namespace {

using FileMessage::Quoted;

// "C:\a.txt" gives "C:\" and "a.txt", while "C:\d\a.txt" gives "C:\d" and "a.txt". A path ending
// in a separator gives an empty name.
void Split(const std::string& path, std::string& folder, std::string& name) {
    const auto slash = path.find_last_of(PathSeparators);
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        // "C:\" keeps its separator: "C:" alone is the drive's current folder.
        folder = slash == 0 || (slash == 2 && path[1] == ':') ? path.substr(0, slash + 1)
                                                              : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// What the handle's file is, as a stat mode: the read-only attribute is the missing write bits.
mode_t ModeOf(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
    // The type comes first because it needs nothing from info, which stays zeroed when a device
    // gives no file information. Pipes also end up as character devices here.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return S_IFCHR;
    }
    // Tested before the reparse attribute, so a link to a folder that was not followed still
    // counts as a folder.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return S_IFDIR;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return 0; // a link not followed: not a regular file
    }
    return S_IFREG | ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666);
}

} // namespace

void FileTarget::Reset() {
    folderFd_ = -1;
    exists_ = false;
    status_ = {};
    identity_ = {};
}

std::string FileTarget::FullPath() const {
    // An empty folder is treated as if it ended in a separator, which leaves the name alone; "C:\"
    // likewise gets no second one.
    const char last = folder_.empty() ? '\\' : folder_.back();
    return last == '\\' || last == '/' ? folder_ + name_ : folder_ + "\\" + name_;
}

FileResult FileTarget::Resolve(const std::string& path, const char* action) {
    Reset();
    given_ = path;
    if (path.empty()) {
        return {FileProblem::Missing, "Nincs megadva a fájl neve."};
    }
    auto failure = [&](int error) {
        return FileResult{FileMessage::SystemProblem(error),
                          FileFailureMessage(path, "nem érhető el", error)};
    };
    int error = 0;
    std::string full = FullPathName(path, error);
    if (full.empty()) {
        return failure(error);
    }
    std::string folderPath;
    Split(full, folderPath, name_);
    // The dots are looked for in the path as given, because making it full can fold them away.
    // Without a separator npos + 1 wraps to 0, so the whole path is taken as the name.
    const std::string givenName = path.substr(path.find_last_of(PathSeparators) + 1);
    if (name_.empty() || givenName == "." || givenName == "..") {
        return NotRegularFile(path, S_IFDIR, action);
    }

    // Opened without access, which no other program's sharing refuses; links are followed, and
    // the file they name is the one replaced.
    HANDLE handle = OpenShared(full, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        // Missing information is an error only for a disk file. For a device, ModeOf needs just
        // the handle's type and the refusal below names the kind.
        if (!GetFileInformationByHandle(handle, &info) && GetFileType(handle) == FILE_TYPE_DISK) {
            error = LastErrno();
            CloseHandle(handle);
            return failure(error);
        }
        const mode_t mode = ModeOf(handle, info);
        if (!S_ISREG(mode)) {
            CloseHandle(handle);
            return NotRegularFile(path, mode, action);
        }
        const std::string real = FinalPathOf(handle);
        CloseHandle(handle);
        // Without a final path the split of the full path stays in use.
        if (!real.empty()) {
            Split(real, folderPath, name_);
        }
    } else {
        error = LastErrno();
        if (error != ENOENT) {
            return failure(error);
        }
        // Opening followed the link and found nothing, but GetFileAttributesW reads the link
        // itself. Success with the reparse attribute therefore means a link to nothing rather than
        // a free name.
        const DWORD attributes = GetFileAttributesW(WidePath(full).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return {FileProblem::NotRegular,
                    "A(z) " + Quoted(path) +
                        " szimbolikus hivatkozás nem létező fájlra mutat, ezért " + action + "."};
        }
        // A missing file is accepted only if its folder can be opened and is one. Backup semantics
        // are needed to open a folder at all.
        HANDLE folder = OpenShared(folderPath, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        BY_HANDLE_FILE_INFORMATION info{};
        if (folder == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(folder, &info) ||
            !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // The error is taken before the handle is closed. A parent that opens but is a file
            // becomes ENOTDIR and is reported like a missing folder.
            error = folder == INVALID_HANDLE_VALUE ? LastErrno() : ENOTDIR;
            if (folder != INVALID_HANDLE_VALUE) {
                CloseHandle(folder);
            }
            if (error == ENOENT || error == ENOTDIR) {
                return {FileProblem::Missing,
                        "A(z) " + Quoted(path) + " fájl mappája nem létezik."};
            }
            return failure(error);
        }
        const std::string real = FinalPathOf(folder);
        CloseHandle(folder);
        if (!real.empty()) {
            folderPath = real;
        }
    }
    // Must be set before Refresh, which builds its path from the folder and name.
    folder_ = folderPath;
    if (!Refresh(error)) {
        return failure(error);
    }
    // The name may have gone to something else between the two opens, and this second one does not
    // follow links.
    if (exists_ && !S_ISREG(status_.st_mode)) {
        return NotRegularFile(path, status_.st_mode, action);
    }
    return {};
}

bool FileTarget::Refresh(int& error) {
    // Opening the reparse point itself lets a link that took the name show up as a link, which
    // ModeOf reports as not regular.
    HANDLE handle = OpenShared(FullPath(), 0, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        const int failed = LastErrno();
        if (failed != ENOENT) {
            error = failed;
            return false;
        }
        // A free name is a successful answer. Other errors return earlier and leave the previous
        // state untouched.
        exists_ = false;
        status_ = {};
        identity_ = {};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FileIdentity identity;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    const mode_t mode = ModeOf(handle, info);
    if (known) {
        HandleIdentity(handle, identity);
    }
    CloseHandle(handle);
    // A regular file without its information would be recorded with size 0 and no identity, so it
    // is refused. Other kinds pass, since callers reject them by mode.
    if (!known && S_ISREG(mode)) {
        error = EIO;
        return false;
    }
    exists_ = true;
    status_ = {};
    status_.st_mode = mode;
    // Both halves are joined in 64 bits: high 1 and low 0 is a file of 4 GiB, not an empty one.
    status_.st_size = static_cast<off_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                         info.nFileSizeLow);
    identity_ = identity;
    return true;
}

/*
 * Answers questions about paths on Windows through handles that live only for one call: what a
 * path names, its first bytes, its resolved form and whether it can be written. No state is shared
 * between calls, and a handle that was opened is closed before its function returns. Windows
 * failures are turned into errno values, so callers can compare with ENOENT and the like.
 */
#include "FileSystem.h"

#include "WindowsErrors.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

PathInfo ExaminePath(const std::string& path) {
    PathInfo info;
    // No access asked for: this sees files that others hold without sharing, and folders.
    HANDLE handle = OpenShared(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) {
        // Only ENOENT counts as missing. Any other failure, such as a refused access, means that
        // something may be there, so the caller must not treat the name as free.
        info.error = LastErrno();
        info.kind = info.error == ENOENT ? PathKind::Missing : PathKind::Inaccessible;
        return info;
    }
    BY_HANDLE_FILE_INFORMATION file{};
    // The type is asked first because a device or pipe may give no file information at all. The
    // type then decides whether that failure is an unreadable disk file or simply something that
    // is not a file.
    const DWORD type = GetFileType(handle);
    if (!GetFileInformationByHandle(handle, &file)) {
        info.kind = type == FILE_TYPE_DISK ? PathKind::Inaccessible : PathKind::Other;
        // The error must be read before CloseHandle, which may overwrite the thread's last error.
        info.error = LastErrno();
        CloseHandle(handle);
        return info;
    }
    CloseHandle(handle);
    // Volume serial and file index together tell whether two paths name the same file. The high
    // half is widened before the shift, since shifting a 32-bit value by 32 is undefined: high 1
    // and low 5 give 4294967301.
    info.identity = {file.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow};
    info.size = (static_cast<std::uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
    if (type != FILE_TYPE_DISK) {
        info.kind = PathKind::Other;
    } else if (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        info.kind = PathKind::Directory;
    } else {
        info.kind = PathKind::Regular;
    }
    return info;
}

// Returns the number of bytes read, which is less than size when the file ends early and 0 for an
// empty file, or -1 with error set. On success error is left as it was.
long ReadFileStart(const std::string& path, unsigned char* buffer, std::size_t size, int& error) {
    HANDLE handle = OpenShared(path, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        return -1;
    }
    std::size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        // ReadFile takes a 32-bit count, so one request is capped at 1 GiB. Without the cap a
        // remainder of exactly 4 GiB would be cut to 0 and look like the end of the file.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!ReadFile(handle, buffer + done, want, &n, nullptr)) {
            error = LastErrno();
            CloseHandle(handle);
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    CloseHandle(handle);
    return static_cast<long>(done);
}

bool SyncPath(const std::string& path, bool directory, int& error) {
    if (directory) {
        return true; // a folder cannot be flushed; MOVEFILE_WRITE_THROUGH did it for the rename
    }
    // FlushFileBuffers needs a handle with write access, so a file that cannot be opened for
    // writing fails here already.
    HANDLE handle = OpenShared(path, GENERIC_WRITE, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        return false;
    }
    const bool ok = FlushFileBuffers(handle) != 0;
    if (!ok) {
        error = LastErrno();
    }
    CloseHandle(handle);
    return ok;
}

std::string ParentFolderOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    if (slash == std::string::npos) {
        // Without a separator, "C:a.txt" gives "C:", the current folder of that drive, and "a.txt"
        // gives ".".
        const auto colon = path.find(':');
        return colon == std::string::npos ? "." : path.substr(0, colon + 1);
    }
    // "C:\" and "\" stay whole: without the separator they would mean a current folder.
    if (slash == 0 || (slash == 2 && path[1] == ':')) {
        return path.substr(0, slash + 1);
    }
    return path.substr(0, slash);
}

// Falls back to the path as given when it cannot be opened or has no final name, so the result
// alone does not tell a failure from a path that was already resolved.
std::string ResolvedPath(const std::string& path) {
    HANDLE handle = OpenShared(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) {
        return path;
    }
    const std::string resolved = FinalPathOf(handle);
    CloseHandle(handle);
    return resolved.empty() ? path : resolved;
}

std::string AbsolutePath(const std::string& path) {
    const std::string resolved = ResolvedPath(path);
    // An unchanged result means either that the path was already resolved or that it could not be
    // opened, for example because it is missing. Both go on to FullPathName, which may still make
    // a relative path absolute.
    if (resolved != path) {
        return resolved;
    }
    int error = 0;
    const std::string full = FullPathName(path, error);
    return full.empty() ? path : full;
}

int WriteAccess(const std::string& path, bool folder) {
    if (!folder) {
        HANDLE handle = OpenShared(path, GENERIC_WRITE, OPEN_EXISTING);
        if (handle == INVALID_HANDLE_VALUE) {
            return LastErrno();
        }
        CloseHandle(handle);
        return 0;
    }
    // Folder rights are ACLs: creating a file there is the one sure answer.
    const std::string probe = ParentFolderOf(path + "\\x") + "\\.meresszim-write-test";
    // CREATE_NEW never opens an existing file, and the delete-on-close flag removes the probe with
    // its handle. For "C:\data" the probe is "C:\data\.meresszim-write-test".
    HANDLE handle = CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A probe of another process: the folder takes files.
        return error == ERROR_FILE_EXISTS ? 0 : ErrnoFromWindows(error);
    }
    CloseHandle(handle);
    return 0;
}

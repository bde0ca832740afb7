// Opening and locking a file on Windows: LockFileEx on the bytes SQLite's Windows locking uses.
#include "FileLock.h"

#include "FileMessages.h"
#include "FileTarget.h"
#include "StaOpenFiles.h"
#include "WindowsErrors.h"
#include "WindowsPaths.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

// Returns 0 or an errno like its POSIX counterpart, so TakeLocked can judge both the same way.
int LockFileInUse(int fd, bool exclusive) {
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        return EBADF;
    }
    // LockFileEx takes the start of the range from this structure. The high half stays 0, as
    // 0x40000000 fits in 32 bits.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(FileLockOffset);
    // Without LOCKFILE_FAIL_IMMEDIATELY the call would wait for the other holder to let go.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(handle, flags, 0, static_cast<DWORD>(FileLockLength), 0, &where)) {
        const DWORD error = GetLastError();
        // Either code means that somebody else holds the bytes, which TakeLocked recognizes as
        // EAGAIN.
        return error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION
                   ? EAGAIN
                   : ErrnoFromWindows(error);
    }
    return 0;
}

FileResult FileLock::LockFound(const FileTarget& target, FileLockMode mode, bool sharedIfReadOnly,
                               const char* action, FileLock& lock) {
    const std::string& path = target.Given();
    // A second handle of a file that SQLite holds here would meet SQLite's own locks.
    if (StaHoldsFile(target.Identity())) {
        return OpenHereRefusal(path, action);
    }
    bool exclusive = mode == FileLockMode::Exclusive;
    const std::string full = target.FullPath();
    HANDLE handle =
        OpenShared(full, exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, OPEN_EXISTING);
    // GetLastError must be read before another Win32 call can replace it. A denied write access is
    // retried for reading, and clearing `exclusive` carries that choice on to the descriptor and
    // the lock.
    if (handle == INVALID_HANDLE_VALUE && exclusive && sharedIfReadOnly &&
        GetLastError() == ERROR_ACCESS_DENIED) {
        exclusive = false;
        handle = OpenShared(full, GENERIC_READ, OPEN_EXISTING);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = LastErrno();
        // Another program's hold on the file can already stop the open; this gives the same
        // message as a refused lock.
        if (error == EBUSY) {
            return {FileProblem::InUse, FileInUseMessage(path, action)};
        }
        return {FileMessage::SystemProblem(error), FileFailureMessage(path, action, error)};
    }
    FileIdentity opened;
    // The file is opened by its full path, which may lead elsewhere than when the target was
    // resolved, so the identity of the opened handle decides.
    if (GetFileType(handle) != FILE_TYPE_DISK || !HandleIdentity(handle, opened) ||
        opened != target.Identity()) {
        CloseHandle(handle);
        return {FileProblem::Failed, "A(z) " + FileMessage::Quoted(path) +
                                         " fájlt közben egy másik program lecserélte, ezért " +
                                         action + "."};
    }
    const int fd = DescriptorOf(handle, exclusive);
    if (fd < 0) {
        return {FileProblem::Failed, FileFailureMessage(path, action, EMFILE)};
    }
    // TakeLocked gets the mode in which the file was really opened, so Mode() reports Shared after
    // the fallback even if Exclusive was asked for.
    return TakeLocked(fd, target, exclusive, action, lock);
}

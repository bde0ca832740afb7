// Opening and locking a file on POSIX systems: an OFD lock on the bytes SQLite locks.
#include "FileLock.h"

#include "FileMessages.h"
#include "FileTarget.h"
#include "StaOpenFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int LockFileInUse(int fd, bool exclusive) {
    // Zeroed because F_OFD_SETLK requires l_pid to be 0.
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = FileLockOffset;
    lock.l_len = FileLockLength;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        // POSIX allows either code for a conflicting lock; folding them leaves TakeLocked one
        // value to test.
        return errno == EACCES ? EAGAIN : errno;
    }
    return 0;
}

FileResult FileLock::LockFound(const FileTarget& target, FileLockMode mode, bool sharedIfReadOnly,
                               const char* action, FileLock& lock) {
    const std::string& path = target.Given();
    // Another descriptor of a file that SQLite holds here would drop SQLite's locks on close.
    if (StaHoldsFile(target.Identity())) {
        return OpenHereRefusal(path, action);
    }
    // O_NOFOLLOW refuses a link that has taken the place of the resolved name, and O_NONBLOCK
    // keeps the open from waiting on a FIFO put there.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int folderFd = target.FolderDescriptor();
    bool exclusive = mode == FileLockMode::Exclusive;
    int fd = openat(folderFd, target.Name().c_str(), (exclusive ? O_RDWR : O_RDONLY) | flags);
    // A write lock needs a descriptor open for writing, so the fallback to O_RDONLY also clears
    // `exclusive`, and TakeLocked then asks for a shared lock.
    if (fd < 0 && exclusive && sharedIfReadOnly &&
        (errno == EACCES || errno == EPERM || errno == EROFS)) {
        exclusive = false;
        fd = openat(folderFd, target.Name().c_str(), O_RDONLY | flags);
    }
    if (fd < 0) {
        const int error = errno;
        return {FileMessage::SystemProblem(error), FileFailureMessage(path, action, error)};
    }
    // The name may have come to mean another file since it was resolved, so the open descriptor
    // itself is compared with the target by device and inode.
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        FileIdentity{opened.st_dev, opened.st_ino} != target.Identity()) {
        close(fd);
        return {FileProblem::Failed, "A(z) " + FileMessage::Quoted(path) +
                                         " fájlt közben egy másik program lecserélte, ezért " +
                                         action + "."};
    }
    // O_NONBLOCK was wanted for the open alone; later reads and writes get a descriptor without
    // it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return TakeLocked(fd, target, exclusive, action, lock);
}

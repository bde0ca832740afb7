/*
 * Keeps the part of file locking that does not depend on the system: who owns the locked
 * descriptor, what the result of a lock attempt means, and the refusals. Acquire resolves the path
 * and hands the target to the platform's LockFound, which opens the file and returns through
 * TakeLocked to lock and store it. The lock lasts as long as fd_ stays open, so a move passes it
 * on and Release ends it by closing.
 */
#include "FileLock.h"

#include "FileMessages.h"
#include "FileTarget.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

bool FileLocksUnsupported(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

// Locks the file just opened as `fd` for the lock's owner; closes it when the lock is refused.
FileResult FileLock::TakeLocked(int fd, const FileTarget& target, bool exclusive,
                                const char* action, FileLock& lock) {
    const std::string& path = target.Given();
    const int error = LockFileInUse(fd, exclusive);
    if (error == EAGAIN) {
        close(fd);
        return {FileProblem::InUse, FileInUseMessage(path, action)};
    }
    // Where the file system has no such locks the file is accepted unlocked, so IsHeld then means
    // just an open descriptor.
    if (error != 0 && !FileLocksUnsupported(error)) {
        close(fd);
        return {FileMessage::SystemProblem(error), FileFailureMessage(path, action, error)};
    }
    lock = FileLock(fd, path, exclusive ? FileLockMode::Exclusive : FileLockMode::Shared,
                    target.Identity());
    return {};
}

FileResult OpenHereRefusal(const std::string& path, const char* action) {
    return {FileProblem::OpenHere,
            FileMessage::OpenIn(path, "fájl", std::string("ebben a programban, ezért ") + action) +
                "."};
}

std::string FileInUseMessage(const std::string& path, const char* action) {
    return FileMessage::InUse(path, "fájlt", action);
}

FileLock::FileLock(int fd, std::string path, FileLockMode mode, FileIdentity identity)
    : fd_(fd)
    , path_(std::move(path))
    , mode_(mode)
    , identity_(identity) {}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , path_(std::move(other.path_))
    , mode_(other.mode_)
    , identity_(other.identity_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        mode_ = other.mode_;
        identity_ = other.identity_;
    }
    return *this;
}

void FileLock::Release() {
    if (fd_ >= 0) {
        close(fd_); // drops the OFD lock with the last descriptor of its open file
    }
    fd_ = -1;
    identity_ = {};
}

FileResult FileLock::Acquire(const std::string& path, FileLockMode mode) {
    // Releasing first lets the same file be acquired again in another mode without meeting its own
    // lock. After a failed Acquire nothing is held.
    Release();
    constexpr const char* action = "nem nyitható meg";
    FileTarget target;
    if (FileResult resolved = target.Resolve(path, action); !resolved.Ok()) {
        return resolved;
    }
    if (!target.Exists()) {
        return {FileProblem::Missing, "A(z) " + FileMessage::Quoted(path) + " fájl nem található."};
    }
    // The false means that an Exclusive request for a file that may not be written is refused, not
    // weakened to Shared.
    return LockFound(target, mode, false, action, *this);
}

/*
 * Holds a file open through one descriptor, fd_, and saves by putting a complete new file in its
 * place. Attach or Adopt supplies the descriptor; Commit passes it to the format's Save as the
 * version to read from, while WriteNewFile builds the new version under a temporary name and
 * renames it over the old one. The new file is a different inode, so after a successful commit
 * both fd_ and identity_ have to move to it.
 */
#include "WholeFileBackend.h"

#include "StaFileSystem.h"
#include "StaMessages.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

using StaMessage::Quoted;

// The bytes SQLite locks, so that our programs see every format's files as in use alike.
constexpr off_t LockOffset = 0x40000000;
// SQLite's pending byte, reserved byte and 510 shared bytes make 512. A lock may lie beyond the
// end of the file, so short files work too.
constexpr off_t LockLength = 512;

// Tries once without waiting and returns 0 or the errno. These locks belong to the open file
// description, not to the process: a duplicated descriptor shares them, while a second open() of
// the same file conflicts with them even within this process.
int Lock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockOffset;
    lock.l_len = LockLength;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

int LockExclusive(int fd) {
    return Lock(fd, F_WRLCK);
}

bool InUse(int error) {
    return error == EAGAIN || error == EACCES;
}

std::string InUseReason() {
    return "a fájlt egy másik program használja";
}

} // namespace

WholeFileBackend::~WholeFileBackend() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

StaStatus WholeFileBackend::Attach(const std::string& path, std::string& error) {
    path_ = path;
    const auto fail = [&](const std::string& reason) {
        error = "A(z) " + Quoted(path) + " adatfájl nem nyitható meg: " + reason + ".";
        return StaErrIo;
    };
    // Write access is needed even before the first save, since an exclusive lock can only be
    // placed through a writable descriptor. On the later failures fd_ stays set and the destructor
    // closes it.
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        return fail(StaMessage::SystemReason(errno));
    }
    if (const int lockError = LockExclusive(fd_); lockError != 0) {
        return fail(InUse(lockError) ? InUseReason() : StaMessage::SystemReason(lockError));
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        return fail("nem közönséges fájl");
    }
    identity_ = {st.st_dev, st.st_ino};
    std::string reason;
    if (const StaStatus status = Load(fd_, reason); status != StaOk) {
        error = "A(z) " + Quoted(path) + " adatfájl nem olvasható be: " + reason + ".";
        return status;
    }
    return StaOk;
}

void WholeFileBackend::Adopt(const std::string& path, int fd, std::unique_ptr<StaTable> table) {
    path_ = path;
    fd_ = fd;
    struct stat st {};
    if (fstat(fd_, &st) == 0) {
        identity_ = {st.st_dev, st.st_ino};
    }
    table_ = std::move(table);
}

StaStatus
WholeFileBackend::WriteNewFile(const std::string& path, bool replace,
                               const std::function<StaStatus(int fd, std::string&)>& write,
                               std::string& reason, int* keepLocked, int held) {
    struct stat old {};
    const bool existed = held >= 0 ? fstat(held, &old) == 0 : stat(path.c_str(), &old) == 0;
    if (existed && !replace) {
        reason = StaMessage::SystemReason(EEXIST);
        return StaErrIo;
    }
    // Another program's open file is never replaced under it.
    int oldFd = -1;
    // With `held` the lock is our own, and testing it through a fresh descriptor would report the
    // file as in use.
    if (existed && held < 0) {
        // A read lock is enough to learn that nobody holds the file, and needs no write access.
        oldFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (oldFd >= 0 && InUse(Lock(oldFd, F_RDLCK))) {
            close(oldFd);
            reason = InUseReason();
            return StaErrIo;
        }
    }
    int error = 0;
    const std::string temp = StaCreateTempBeside(path, error);
    if (temp.empty()) {
        if (oldFd >= 0) {
            close(oldFd);
        }
        reason = StaMessage::SystemReason(error);
        return StaErrIo;
    }
    const int fd = open(temp.c_str(), O_RDWR | O_CLOEXEC);
    // The error number comes in by value, so the close and unlink calls here cannot spoil it.
    const auto fail = [&](int failure, std::string text = {}) {
        if (fd >= 0) {
            close(fd);
        }
        if (oldFd >= 0) {
            close(oldFd);
        }
        unlink(temp.c_str());
        reason = text.empty() ? StaMessage::SystemReason(failure) : std::move(text);
        return StaErrIo;
    };
    if (fd < 0) {
        return fail(errno);
    }
    LockExclusive(fd);
    std::string writeReason;
    if (write(fd, writeReason) != StaOk) {
        return fail(0, writeReason);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (fsync(fd) != 0) {
        return fail(errno);
    }
    // The umask can only be read by setting it, hence the immediate restore. A replacement keeps
    // the old file's mode bits; for a new file, 0666 with a umask of 022 gives 0644.
    const mode_t umaskNow = umask(0);
    umask(umaskNow);
    if (fchmod(fd, existed ? (old.st_mode & 07777) : (0666 & ~umaskNow)) != 0) {
        return fail(errno);
    }
    // The existence test above may be out of date by now; RENAME_NOREPLACE makes the kernel refuse
    // a target that has appeared since.
    const int rc =
        replace ? rename(temp.c_str(), path.c_str())
                : renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (rc != 0) {
        return fail(errno);
    }
    if (oldFd >= 0) {
        close(oldFd);
    }
    if (!StaSyncPath(StaFolderOf(path), true, error)) {
        close(fd);
        reason = StaMessage::SystemReason(error);
        return StaErrIo;
    }
    if (keepLocked != nullptr) {
        *keepLocked = fd;
    } else {
        close(fd);
    }
    return StaOk;
}

StaStatus WholeFileBackend::Commit(std::string& error) {
    if (!table_->AnyDirty()) {
        return StaOk;
    }
    int newFd = -1;
    std::string reason;
    const StaStatus status = WriteNewFile(
        path_, true, [&](int out, std::string& why) { return Save(fd_, out, why); }, reason, &newFd,
        fd_);
    if (status != StaOk) {
        error = "A változtatások mentése a(z) " + Quoted(path_) +
                " adatfájlba nem sikerült: " + reason +
                ". A fájl a legutóbbi mentéskori állapotában maradt.";
        return status;
    }
    // The old descriptor had to stay open until here, because Save was given it to read the last
    // version from.
    close(fd_);
    fd_ = newFd;
    struct stat st {};
    if (fstat(fd_, &st) == 0) {
        identity_ = {st.st_dev, st.st_ino};
    }
    table_->MarkClean();
    table_->RenumberAsSaved();
    Saved();
    return StaOk;
}

StaStatus WholeFileBackend::Reload(std::string& error) {
    if (!table_->AnyDirty()) {
        return StaOk;
    }
    std::string reason;
    const StaStatus status = Load(fd_, reason);
    if (status != StaOk) {
        error = "A(z) " + Quoted(path_) + " adatfájl nem olvasható be újra: " + reason + ".";
    }
    return status;
}

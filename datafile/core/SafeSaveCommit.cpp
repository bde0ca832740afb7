// The POSIX steps of a safe save: unnamed temporaries, renameat2 and linkat, folder fsync.
#include "SafeSave.h"

#include "FileMessages.h"
#include "SaveTempFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

using FileMessage::Quoted;

// Serialises the last steps of saves into one folder: look at the target, then rename.
class FolderGuard {
public:
    explicit FolderGuard(int fd)
        : fd_(fd) {
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderGuard() { flock(fd_, LOCK_UN); }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int fd_;
};

// The replaced file's mode, owner and group, as far as this user may set them. A group that
// cannot be kept gets no more rights than everyone else; set-id bits never carry over.
void CopyOwnerAndMode(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    struct stat now {};
    const bool groupKept = fstat(fd, &now) == 0 && now.st_gid == old.st_gid;
    mode_t mode = old.st_mode & 0777;
    if (!groupKept) {
        mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
    }
    fchmod(fd, mode);
}

// The errors of renameat2(RENAME_NOREPLACE) and linkat on a file system that has neither (FAT,
// some network and FUSE file systems); linkat's EPERM there is not about permissions.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP ||
           error == EMLINK;
}

int RenameWithoutReplacing(int folderFd, const std::string& from, const std::string& to) {
    if (renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without RENAME_NOREPLACE: a hard link fails the same way on EEXIST.
    if (linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0) {
        return errno;
    }
    unlinkat(folderFd, from.c_str(), 0);
    return 0;
}

bool SameFile(int folderFd, const std::string& name, int fd) {
    struct stat byName {};
    struct stat opened {};
    return fstatat(folderFd, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(fd, &opened) == 0 && byName.st_dev == opened.st_dev &&
           byName.st_ino == opened.st_ino;
}

// Copies the whole of `from` into `to`, from their starts; 0 or errno.
int CopyContent(int from, int to) {
    std::array<char, 65536> buffer{};
    off_t offset = 0;
    for (;;) {
        const ssize_t n = pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w =
                pwrite(to, buffer.data() + done, static_cast<std::size_t>(n - done), offset + done);
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                return w < 0 ? errno : ENOSPC;
            }
            done += w;
        }
        offset += n;
    }
}

} // namespace

FileResult SafeSave::Start(SaveTemp temp) {
    const int folderFd = target_.FolderDescriptor();
    RemoveDeadTemps(folderFd);
    int error = 0;
    named_ = temp == SaveTemp::Named;
    if (!named_) {
        fd_ = CreateUnnamedTemp(folderFd, error);
        if (fd_ < 0 && error != EOPNOTSUPP) {
            return Fail(error);
        }
        named_ = fd_ < 0;
    }
    if (named_) {
        fd_ = CreateOwnedTemp(folderFd, target_.Name(), tempName_, error);
        if (fd_ < 0) {
            return Fail(error);
        }
        tempJournal_ = TempJournalName(tempName_);
        tempPath_ = (target_.Folder() == "/" ? "" : target_.Folder()) + "/" + tempName_;
    }
    return {};
}

FileResult SafeSave::Commit() {
    if (fd_ < 0 || done_) {
        return {FileProblem::Failed, "A fájl mentése nincs elkezdve."};
    }
    const std::string& path = target_.Given();
    if (replacing_) {
        CopyOwnerAndMode(fd_, replacedStatus_);
    }
    if (fsync(fd_) != 0) {
        return Fail(errno);
    }
    // The new file is locked before anyone can see it at the path.
    if (const int error = LockFileInUse(fd_, true); error != 0 && !FileLocksUnsupported(error)) {
        return Fail(error);
    }
    const int folderFd = target_.FolderDescriptor();
    FolderGuard guard(folderFd);
    if (FileResult again = ExamineTargetAgain(path); !again.Ok()) {
        return again;
    }
    // Only a file whose lock is held, or none, gets here: its SQLite journals are stale.
    RemoveStaleSqliteCompanions(folderFd, target_.Name());

    const std::string& name = target_.Name();
    int placed = 0;
    if (named_) {
        placed =
            existing_ == ExistingFile::Refuse
                ? RenameWithoutReplacing(folderFd, tempName_, name)
                : (renameat(folderFd, tempName_.c_str(), folderFd, name.c_str()) == 0 ? 0 : errno);
    } else if (existing_ == ExistingFile::Refuse) {
        placed = LinkUnnamedTemp(fd_, folderFd, name);
    } else {
        // rename() is the only atomic replace: the unnamed file gets a name for a moment.
        for (int attempt = 0; attempt < 100; ++attempt) {
            tempName_ = TempNameFor(name);
            tempJournal_ = TempJournalName(tempName_);
            placed = LinkUnnamedTemp(fd_, folderFd, tempName_);
            if (placed != EEXIST) {
                break;
            }
        }
        if (placed == 0) {
            named_ = true;
        } else if (NoReplaceUnsupported(placed)) {
            placed = NameTheTemp(folderFd);
        }
        if (placed == 0) {
            placed = renameat(folderFd, tempName_.c_str(), folderFd, name.c_str()) == 0 ? 0 : errno;
        }
    }
    if (existing_ == ExistingFile::Refuse && NoReplaceUnsupported(placed)) {
        placed = PlaceOverReservedName(folderFd, name);
        if (placed != 0 && placed != EEXIST) {
            FileResult result{FileMessage::SystemProblem(placed),
                              FileFailureMessage(path, Action(), placed) +
                                  " Ez a fájlrendszer nem tud új fájlt úgy a helyére tenni, hogy "
                                  "egy közben megjelent fájlt ne írjon felül, és a név lefoglalása "
                                  "sem sikerült."};
            Abandon();
            return result;
        }
    }
    if (placed == EEXIST) {
        Abandon();
        return {FileProblem::Exists, "A(z) " + Quoted(path) + " fájl már létezik."};
    }
    if (placed != 0) {
        return Fail(placed);
    }
    done_ = true;
    if (named_) {
        LockTempOwnerByte(fd_, F_UNLCK);
    }
    struct stat status {};
    fstat(fd_, &status);
    committed_ = {status.st_dev, status.st_ino};
    if (fsync(folderFd) != 0) {
        const int syncError = errno;
        if (!replacing_) {
            // A new file that may not survive a power cut is taken back: nothing was created.
            RemoveIfSameFile(folderFd, name, fd_);
            close(fd_);
            fd_ = -1;
            oldLock_.Release();
            return {FileMessage::SystemProblem(syncError),
                    FileFailureMessage(path, Action(), syncError)};
        }
        // The old file is gone already; the new one stays, and the user learns its state.
        Publish(path);
        return {FileMessage::SystemProblem(syncError),
                "A(z) " + Quoted(path) + " fájl a helyére került, de a mappája nem írható ki a " +
                    "lemezre (" + FileMessage::SystemReason(syncError) +
                    "); áramszünet esetén a korábbi állapot térhet vissza."};
    }
    Publish(path);
    return {};
}

int SafeSave::NameTheTemp(int folderFd) {
    // An unnamed temporary gets no name without a hard link: its content goes to a named one.
    int error = 0;
    std::string tempName;
    const int fd = CreateOwnedTemp(folderFd, target_.Name(), tempName, error);
    if (fd < 0) {
        return error;
    }
    error = CopyContent(fd_, fd);
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (error == 0) {
        if (const int lockError = LockFileInUse(fd, true);
            lockError != 0 && !FileLocksUnsupported(lockError)) {
            error = lockError;
        }
    }
    const std::string journal = TempJournalName(tempName);
    if (error != 0) {
        RemoveOwnTemp(folderFd, tempName, journal, fd);
        close(fd);
        return error;
    }
    close(fd_);
    fd_ = fd;
    named_ = true;
    tempName_ = tempName;
    tempJournal_ = journal;
    return 0;
}

int SafeSave::PlaceOverReservedName(int folderFd, const std::string& name) {
    if (!named_) {
        if (const int error = NameTheTemp(folderFd); error != 0) {
            return error;
        }
    }
    // The exclusive create takes the name or finds it taken, as a no-replace rename would; the
    // new file then replaces only this empty file of ours. A crash in between leaves it empty.
    const int reserved =
        openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (reserved < 0) {
        return errno;
    }
    [[maybe_unused]] const int locked = LockFileInUse(reserved, true);
    int placed = EEXIST;
    if (SameFile(folderFd, name, reserved)) {
        placed = renameat(folderFd, tempName_.c_str(), folderFd, name.c_str()) == 0 ? 0 : errno;
    }
    if (placed != 0) {
        RemoveIfSameFile(folderFd, name, reserved);
    }
    close(reserved);
    return placed;
}

void SafeSave::Abandon() {
    if (fd_ >= 0) {
        if (named_ && !done_) {
            RemoveOwnTemp(target_.FolderDescriptor(), tempName_, tempJournal_, fd_);
        }
        close(fd_);
        fd_ = -1;
    }
    named_ = false;
    done_ = false;
    tempName_.clear();
    tempJournal_.clear();
    tempPath_.clear();
    oldLock_.Release();
    newLock_.Release();
    held_ = nullptr;
}

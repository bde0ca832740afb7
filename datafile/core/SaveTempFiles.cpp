/*
 * Creates, names, recognises and removes the temporary files of a save on Linux, all relative to
 * an open folder descriptor. A temporary is either unnamed and linked into the folder later, or
 * named from the start and marked as owned by a one-byte lock. That lock ties the creating and
 * cleaning sides together: a cleaner must lock the whole file before it may unlink it, so it fails
 * as long as the owner's byte is held. Since a name can pass to another file between two calls,
 * names are compared with the open descriptor before a temporary is kept or removed.
 */
#include "SaveTempFiles.h"

#include "StaOpenFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr char JournalSuffix[] = "-journal";

// Does not wait: a lock held through any other open of the file makes it fail, even one in this
// process, because OFD locks belong to the open file and not to the process. Closing the
// descriptor gives the lock up.
bool LockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0; // l_len 0: the whole file and beyond
}

// Compares device and inode, so a file recreated under the same name does not pass. A symbolic
// link at the name is examined itself, not its target, and a missing name gives false.
bool SameFile(int folderFd, const std::string& name, int fd) {
    struct stat byName {};
    struct stat opened {};
    return fstatat(folderFd, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(fd, &opened) == 0 && byName.st_dev == opened.st_dev &&
           byName.st_ino == opened.st_ino;
}

bool EndsWith(const std::string& text, const char* end) {
    const std::size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool StartsWithBytes(int folderFd, const std::string& name, const unsigned char* magic,
                     std::size_t size) {
    // O_NONBLOCK keeps a FIFO of that name from blocking the open; the S_ISREG test below then
    // rejects it.
    const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    std::vector<unsigned char> start(size);
    const bool matches = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                         pread(fd, start.data(), size, 0) == static_cast<ssize_t>(size) &&
                         std::memcmp(start.data(), magic, size) == 0;
    close(fd);
    return matches;
}

} // namespace

// The byte lies just past the FileLock range, so the owner's lock and a file lock on the same
// temporary do not collide. The zeroed struct matters too: OFD locks require l_pid to be 0.
int LockTempOwnerByte(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = TempOwnerOffset;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

int CreateUnnamedTemp(int folderFd, int& error) {
    // Linking it later goes through /proc, or needs a privilege a normal user lacks.
    static const bool linkable = access("/proc/self/fd", X_OK) == 0 || geteuid() == 0;
    if (!linkable) {
        error = EOPNOTSUPP;
        return -1;
    }
    const int fd = openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        // Older kernels and some file systems cannot do it.
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT) {
            // One value stands for "not possible here", whichever way the kernel says so. Other
            // errors, such as EACCES or ENOSPC, reach the caller unchanged.
            error = EOPNOTSUPP;
        }
    }
    return fd;
}

int LinkUnnamedTemp(int fd, int folderFd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    // Only a missing /proc leads to the second way, which links the descriptor directly and needs
    // the privilege. With /proc present, ENOENT has another cause and is returned.
    if (errno != ENOENT || access("/proc/self/fd", X_OK) == 0) {
        return errno;
    }
    return linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int CreateOwnedTemp(int folderFd, const std::string& name, std::string& tempName, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = TempNameFor(name);
        const int fd = openat(folderFd, candidate.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            error = errno;
            return -1;
        }
        // A cleaner of another save may have taken it between the create and the lock: then it
        // is gone, and another name is tried.
        const int lockError = LockTempOwnerByte(fd, F_WRLCK);
        // The lock comes before the name check. Once it is held, no cleaner can lock the whole
        // file, so a name that still leads to this file is not taken by one afterwards. Where
        // locks are unsupported, the name check alone decides.
        if ((lockError == 0 || FileLocksUnsupported(lockError)) &&
            SameFile(folderFd, candidate, fd)) {
            tempName = candidate;
            return fd;
        }
        close(fd);
    }
    error = EEXIST;
    return -1;
}

void RemoveDeadTemps(int folderFd) {
    // A second open of the folder gives the listing its own read position, and closedir can close
    // it while folderFd stays with the caller.
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return;
    }
    DIR* dir = fdopendir(listFd);
    if (dir == nullptr) {
        close(listFd);
        return;
    }
    std::vector<std::string> temps;
    std::vector<std::string> journals;
    // Names are collected first and removed after the listing is closed, so the folder does not
    // change while it is read. A journal qualifies by what precedes its suffix:
    // ".a.db.meresszim-Ab12Cd-journal" less 8 characters is a temporary's name, while the full
    // name is not, having 14 characters after the marker instead of 6.
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsTempName(name)) {
            temps.push_back(name);
        } else if (EndsWith(name, JournalSuffix) &&
                   IsTempName(name.substr(0, name.size() - std::strlen(JournalSuffix)))) {
            journals.push_back(name);
        }
    }
    closedir(dir);

    for (const std::string& name : temps) {
        // A write lock needs a descriptor open for writing, hence O_RDWR for a file that is only
        // to be removed.
        const int fd =
            openat(folderFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat status {};
        // A lock anywhere in it means a live save (or SQLite in one) still owns it.
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && LockWhole(fd) &&
            SameFile(folderFd, name, fd)) {
            // Unlinked before the close, while the whole-file lock still keeps others from
            // claiming it.
            unlinkat(folderFd, name.c_str(), 0);
        }
        close(fd);
    }
    // A journal outlives its temporary only when the temporary's save died.
    for (const std::string& journal : journals) {
        const std::string temp = journal.substr(0, journal.size() - std::strlen(JournalSuffix));
        struct stat status {};
        // Runs after the temporaries are gone, so the journal of one removed just above goes in
        // the same pass. Only ENOENT proves the temporary missing; after any other error the
        // journal stays.
        if (fstatat(folderFd, temp.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            unlinkat(folderFd, journal.c_str(), 0);
        }
    }
}

void RemoveStaleSqliteCompanions(int folderFd, const std::string& name) {
    static constexpr unsigned char JournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9,
                                                     0x20, 0xa1, 0x63, 0xd7};
    static constexpr unsigned char WalMagicA[] = {0x37, 0x7f, 0x06, 0x82};
    static constexpr unsigned char WalMagicB[] = {0x37, 0x7f, 0x06, 0x83};
    // The WAL index begins with its version, 3007000, in the machine's byte order.
    constexpr std::uint32_t ShmVersion = 3007000;
    unsigned char shmMagic[sizeof ShmVersion];
    // Copying the integer gives the bytes as this machine stores them: 3007000 is 0x2DE218, so a
    // little-endian one looks for 18 e2 2d 00.
    std::memcpy(shmMagic, &ShmVersion, sizeof ShmVersion);

    const std::string journal = name + "-journal";
    // The content must match as well as the name, so another program's file that happens to be
    // called this is kept, as is an empty one.
    if (StartsWithBytes(folderFd, journal, JournalMagic, sizeof JournalMagic)) {
        unlinkat(folderFd, journal.c_str(), 0);
    }
    const std::string wal = name + "-wal";
    if (StartsWithBytes(folderFd, wal, WalMagicA, sizeof WalMagicA) ||
        StartsWithBytes(folderFd, wal, WalMagicB, sizeof WalMagicB)) {
        unlinkat(folderFd, wal.c_str(), 0);
    }
    const std::string shm = name + "-shm";
    if (StartsWithBytes(folderFd, shm, shmMagic, sizeof shmMagic)) {
        unlinkat(folderFd, shm.c_str(), 0);
    }
}

void RemoveIfSameFile(int folderFd, const std::string& name, int fd) {
    if (SameFile(folderFd, name, fd)) {
        unlinkat(folderFd, name.c_str(), 0);
    }
}

// The descriptor must still be open, as it is what the name is checked against. The journal has no
// descriptor to compare and goes by name alone; usually there is none, and the failed unlink is
// ignored.
void RemoveOwnTemp(int folderFd, const std::string& name, const std::string& journal, int fd) {
    RemoveIfSameFile(folderFd, name, fd);
    unlinkat(folderFd, journal.c_str(), 0);
}

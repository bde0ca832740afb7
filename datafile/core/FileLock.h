// The lock by which our programs know that a file is in use, whatever its format.
//
// A file is in use while any process holds a lock on its bytes FileLockOffset to
// FileLockOffset + FileLockLength - 1, the bytes SQLite's own locking uses. An open .sta file is
// locked there by SQLite (its exclusive lock, taken at open); any other file by a FileLock: an
// open-file-description lock (F_OFD_SETLK) on the same bytes, which SQLite in another process
// also respects. The bytes lie beyond the end of ordinary files; locking them changes nothing.
//
// An OFD lock belongs to the open file, not to the process: closing some other descriptor of
// the file never drops it (as it drops SQLite's process-wide locks). A FileLock never waits.
#pragma once

#include "FileResult.h"
#include "FileSystem.h"
#include "FileTarget.h"

#include <sys/types.h>

#include <string>

inline constexpr off_t FileLockOffset = 0x40000000; // SQLite's "pending byte"
inline constexpr off_t FileLockLength = 512;        // pending, reserved and 510 shared bytes

enum class FileLockMode {
    Shared,    // opened for reading; other Shared locks may be held at the same time
    Exclusive, // opened for reading and writing; no other lock may be held
};

class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Release(); }

    // Opens the existing regular file at `path` (a symbolic link is followed) and locks it.
    // Refuses a missing file (Missing), a folder, device or FIFO (NotRegular), and a file that
    // another program or another lock of this one holds (InUse, "... egy másik program
    // használja ...").
    FileResult Acquire(const std::string& path, FileLockMode mode);

    bool IsHeld() const { return fd_ >= 0; }
    // Read (and, when Exclusive, write) the locked file through this descriptor. Never close it;
    // to replace the file, use SafeSave::BeginReplacing.
    int Descriptor() const { return fd_; }
    // The path as given to Acquire.
    const std::string& Path() const { return path_; }
    FileLockMode Mode() const { return mode_; }
    FileIdentity Identity() const { return identity_; }
    void Release();

private:
    friend class SafeSave;
    // Takes over a descriptor that already holds the lock.
    FileLock(int fd, std::string path, FileLockMode mode, FileIdentity identity);
    // Opens the existing file `target` found and locks it into `lock`; with `sharedIfReadOnly`
    // a file that may not be opened for writing gets a shared lock instead of a refusal.
    static FileResult TakeLocked(int fd, const FileTarget& target, bool exclusive,
                                 const char* action, FileLock& lock);
    static FileResult LockFound(const FileTarget& target, FileLockMode mode, bool sharedIfReadOnly,
                                const char* action, FileLock& lock);

    int fd_ = -1;
    std::string path_;
    FileLockMode mode_ = FileLockMode::Shared;
    FileIdentity identity_;
};

// Locks `fd`'s file as FileLock does (F_WRLCK when exclusive, else F_RDLCK) without waiting.
// Returns 0, or the errno: EAGAIN when another lock holds it.
int LockFileInUse(int fd, bool exclusive);
// Whether a system without such locks (ENOLCK, EINVAL: some network file systems) answered.
bool FileLocksUnsupported(int error);

// "A(z) „path” fájlt egy másik program használja, ezért <action>."
std::string FileInUseMessage(const std::string& path, const char* action);
// A file that SQLite holds in this process: "... meg van nyitva ebben a programban, ezért
// <action>."
FileResult OpenHereRefusal(const std::string& path, const char* action);

// Creating and replacing files so that the path holds either the old file or the whole new one,
// never a part, another program's open file is never replaced, and nothing of ours is left
// behind. Every data file the programs create or replace goes through here.
//
//   SafeSave save;
//   FileResult r = save.Begin(path, ExistingFile::Refuse);
//   if (r.Ok()) r = save.Write(bytes);          // or write to save.Descriptor()
//   if (r.Ok()) r = save.Commit();
//   if (!r.Ok()) report(r.message);             // the target is as it was
//
// Begin: the path must be missing or a regular file; a symbolic link is followed and the file
// it names is replaced (the link stays). A folder, device, FIFO or socket, or a link to nothing,
// is refused (NotRegular). An existing file is locked at once (FileLock.h; InUse when another
// program holds it) and stays locked until the new file has taken its place. Leftovers of
// killed saves in the folder are removed. The new content goes into a temporary file in the
// same folder: unnamed where the file system allows it, else named and locked (SaveTempFiles.h).
//
// Commit: fsync; the new file gets the replaced file's mode, owner and group (as far as the
// system permits; a group that cannot be kept gets no more rights than others), or for a new
// file 0666 & ~umask. Under a lock of the folder the target is examined again; SQLite's
// journal, WAL and shared-memory files of the old file are removed so that they can never be
// applied to the new one; the new file, locked before it appears, is renamed into place (with
// ExistingFile::Refuse linked without replacing: Exists if the name was taken meanwhile; where
// the file system has neither RENAME_NOREPLACE nor hard links, the name is first taken by an
// exclusive create and the new file renamed over that empty file); the folder is fsynced.
//
// Destroying a SafeSave that was not committed removes its temporary: the target is untouched.
// Every message names the target as the caller gave it, never a temporary file.
#pragma once

#include "FileLock.h"
#include "FileResult.h"
#include "FileTarget.h"

#include <string>
#include <string_view>

enum class ExistingFile { Refuse, Replace };

enum class SaveTemp {
    Unnamed, // for content written through Write or Descriptor()
    Named,   // for a writer that needs a path (SQLite): write to TempPath()
};

class SafeSave {
public:
    SafeSave() = default;
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;
    ~SafeSave() { Abandon(); }

    FileResult Begin(const std::string& path, ExistingFile existing,
                     SaveTemp temp = SaveTemp::Unnamed);
    // Replaces the file that `held` holds (a file this process keeps open). After a successful
    // Commit, `held` holds the new file; until then it keeps the old one.
    FileResult BeginReplacing(FileLock& held, SaveTemp temp = SaveTemp::Unnamed);

    // The temporary file, open for reading and writing (positioned at its start after Begin).
    // A Named temporary's other descriptors (SQLite's) must be closed before Commit or Abandon.
    int Descriptor() const { return fd_; }
    // The Named temporary's absolute path; empty for an Unnamed one.
    const std::string& TempPath() const { return tempPath_; }
    // The absolute path the new file will have (symbolic links resolved).
    std::string TargetPath() const { return target_.FullPath(); }
    // Whether a file existed at the path at Begin.
    bool Replacing() const { return replacing_; }

    // Appends to the temporary file.
    FileResult Write(std::string_view bytes);
    FileResult Commit();
    // Removes the temporary (if not committed) and releases every lock; allocates nothing.
    void Abandon();

    // After Commit: the new file's identity, and its lock, which it has held since before it
    // appeared at the path. Release the lock before SQLite opens the file.
    FileIdentity Committed() const { return committed_; }
    FileLock TakeLock() { return std::move(newLock_); }

private:
    FileResult Start(SaveTemp temp);
    FileResult LockExisting(FileLock& lock);
    FileResult ExamineTargetAgain(const std::string& path);
    FileResult Fail(int error);
    void Publish(const std::string& path);
    // The last way to place a new file where the file system has neither RENAME_NOREPLACE nor
    // hard links; 0 or errno (EEXIST when the name is taken).
    int PlaceOverReservedName(int folderFd, const std::string& name);
    int NameTheTemp(int folderFd);
    const char* Action() const;

    FileTarget target_;
    ExistingFile existing_ = ExistingFile::Refuse;
    bool replacing_ = false;
    struct stat replacedStatus_ {};
    FileLock oldLock_;
    FileLock* held_ = nullptr;
    int fd_ = -1;
    bool named_ = false;
    std::string tempName_;
    std::string tempJournal_;
    std::string tempPath_;
#ifdef _WIN32
    // Made beforehand, so that Abandon allocates nothing.
    std::wstring tempWidePath_;
    std::wstring tempJournalPath_;
#endif
    bool done_ = false;
    FileIdentity committed_;
    FileLock newLock_;
};

// The whole new content at once.
FileResult SaveFileAtomically(const std::string& path, std::string_view bytes,
                              ExistingFile existing);

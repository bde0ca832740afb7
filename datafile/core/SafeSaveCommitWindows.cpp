// The Windows steps of a safe save: a named temporary, FlushFileBuffers, and MoveFileExW with
// write-through, which is also what makes the rename durable (a folder cannot be flushed).
#include "SafeSave.h"

#include "FileMessages.h"
#include "SaveTempFiles.h"
#include "SaveTempFilesWindows.h"
#include "WindowsErrors.h"
#include "WindowsPaths.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

namespace {

using FileMessage::Quoted;

constexpr const char* ReplaceAction = "nem írható felül";

// Whether some handle without full sharing holds the file: a program that keeps it open.
bool HeldOpenElsewhere(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool SetReadOnly(HANDLE handle, bool readOnly) {
    FILE_BASIC_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) {
        return false;
    }
    info.FileAttributes = readOnly ? (info.FileAttributes | FILE_ATTRIBUTE_READONLY)
                                   : (info.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (info.FileAttributes == 0) {
        info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

} // namespace

FileResult SafeSave::Start(SaveTemp temp) {
    const std::string& folder = target_.Folder();
    RemoveDeadTempsIn(folder);
    int error = 0;
    // Windows has no unnamed temporaries: both kinds are named.
    named_ = true;
    fd_ = CreateOwnedTempIn(folder, target_.Name(), tempName_, error);
    if (fd_ < 0) {
        return Fail(error);
    }
    tempJournal_ = TempJournalName(tempName_);
    tempWidePath_ = WidePath(InFolder(folder, tempName_));
    tempJournalPath_ = WidePath(InFolder(folder, tempJournal_));
    if (temp == SaveTemp::Named) {
        tempPath_ = InFolder(folder, tempName_);
    }
    return {};
}

FileResult SafeSave::Commit() {
    if (fd_ < 0 || done_) {
        return {FileProblem::Failed, "A fájl mentése nincs elkezdve."};
    }
    const std::string& path = target_.Given();
    HANDLE handle = HandleOf(fd_);
    // The read-only attribute is what Windows has of the replaced file's mode.
    if (replacing_ && (replacedStatus_.st_mode & 0222) == 0) {
        SetReadOnly(handle, true);
    }
    if (!FlushFileBuffers(handle)) {
        return Fail(LastErrno());
    }
    // The new file is locked before anyone can see it at the path.
    if (const int error = LockFileInUse(fd_, true); error != 0 && !FileLocksUnsupported(error)) {
        return Fail(error);
    }
    if (FileResult again = ExamineTargetAgain(path); !again.Ok()) {
        return again;
    }
    // Only a file whose lock is held, or none, gets here: its SQLite journals are stale.
    RemoveStaleSqliteCompanionsIn(target_.Folder(), target_.Name());

    // Taken before the rename: Wine forgets a renamed handle's volume, which a rename in one
    // folder never changes.
    FileIdentity identity;
    HandleIdentity(handle, identity);
    const std::wstring& from = tempWidePath_;
    const std::wstring to = WidePath(target_.FullPath());
    bool moved = false;
    DWORD failure = ERROR_SUCCESS;
    if (existing_ == ExistingFile::Refuse || !target_.Exists()) {
        moved = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        failure = moved ? ERROR_SUCCESS : GetLastError();
    } else {
        // Windows renames over no open file, ours included: the old file's handle goes first.
        // Whoever opens it in between makes the rename fail; nothing is replaced under them.
        const FileLockMode heldMode = held_ != nullptr ? held_->Mode() : FileLockMode::Shared;
        if (held_ != nullptr) {
            held_->Release();
        }
        oldLock_.Release();
        const DWORD attributes = GetFileAttributesW(to.c_str());
        const bool readOnly =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
        if (readOnly) {
            SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
        }
        moved = MoveFileExW(from.c_str(), to.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        failure = moved ? ERROR_SUCCESS : GetLastError();
        if (!moved) {
            if (readOnly) {
                SetFileAttributesW(to.c_str(), attributes);
            }
            if (held_ != nullptr) {
                // The caller keeps the old file, as promised, if it can still be had.
                FileLock* held = held_;
                held_ = nullptr;
                [[maybe_unused]] const FileResult again = held->Acquire(path, heldMode);
            }
            if ((failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION) &&
                HeldOpenElsewhere(to)) {
                Abandon();
                return {FileProblem::InUse, FileInUseMessage(path, ReplaceAction) +
                                                " A meglévő fájl változatlan maradt."};
            }
        }
    }
    if (!moved) {
        if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) {
            Abandon();
            return {FileProblem::Exists, "A(z) " + Quoted(path) + " fájl már létezik."};
        }
        return Fail(ErrnoFromWindows(failure));
    }
    done_ = true;
    committed_ = identity;
    Publish(path);
    return {};
}

void SafeSave::Abandon() {
    if (fd_ >= 0) {
        if (named_ && !done_) {
            RemoveOwnTemp(tempWidePath_.c_str(), tempJournalPath_.c_str());
        }
        _close(fd_);
        fd_ = -1;
    }
    named_ = false;
    done_ = false;
    tempName_.clear();
    tempJournal_.clear();
    tempWidePath_.clear();
    tempJournalPath_.clear();
    tempPath_.clear();
    oldLock_.Release();
    newLock_.Release();
    held_ = nullptr;
}

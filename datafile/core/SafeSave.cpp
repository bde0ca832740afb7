/*
 * Carries a save from its start to the handover of locks; creating and placing the temporary file
 * is left to Start and Commit. Begin or BeginReplacing finds the target, makes sure an existing
 * file is locked and calls Start, after which Write fills the temporary. Commit calls
 * ExamineTargetAgain just before placing the file and Publish afterwards. An open descriptor with
 * done_ unset marks a running save, and a failed Write ends it through Fail.
 */
#include "SafeSave.h"

#include "FileMessages.h"
#include "SaveTempFiles.h"

#include <unistd.h>

#include <cerrno>

namespace {

using FileMessage::Quoted;

constexpr const char* ReplaceAction = "nem írható felül";
constexpr const char* CreateAction = "nem hozható létre";

} // namespace

const char* SafeSave::Action() const {
    return replacing_ ? ReplaceAction : CreateAction;
}

// Ends the whole save: the temporary is removed and the locks are released, so a later Write is
// refused as not started. It may be used only before the new file takes the name, because the
// added sentence promises that the old file is unchanged.
FileResult SafeSave::Fail(int error) {
    FileResult result{FileMessage::SystemProblem(error),
                      FileFailureMessage(target_.Given(), Action(), error)};
    if (replacing_) {
        result.message += " A meglévő fájl változatlan maradt.";
    }
    Abandon();
    return result;
}

FileResult SafeSave::Begin(const std::string& path, ExistingFile existing, SaveTemp temp) {
    // Makes the object reusable: an unfinished earlier save is dropped with its temporary and
    // locks before the target is resolved anew.
    Abandon();
    committed_ = {};
    existing_ = existing;
    replacing_ = false;
    if (FileResult resolved = target_.Resolve(path, ReplaceAction); !resolved.Ok()) {
        return resolved;
    }
    if (target_.Exists()) {
        if (existing == ExistingFile::Refuse) {
            return {FileProblem::Exists, "A(z) " + Quoted(path) + " fájl már létezik."};
        }
        replacing_ = true;
        // Kept for Commit, which copies mode and owner from it to the new file.
        replacedStatus_ = target_.Status();
        // The lock is taken before any content is written, so a file in use is reported at once
        // rather than after a long write.
        if (FileResult locked = LockExisting(oldLock_); !locked.Ok()) {
            return locked;
        }
    }
    return Start(temp);
}

// The address of held is stored, so the lock object must stay alive and in place until Commit or
// Abandon.
FileResult SafeSave::BeginReplacing(FileLock& held, SaveTemp temp) {
    Abandon();
    committed_ = {};
    existing_ = ExistingFile::Replace;
    replacing_ = true;
    if (!held.IsHeld()) {
        return {FileProblem::Failed, "A fájl nincs megnyitva, ezért nem írható felül."};
    }
    if (FileResult resolved = target_.Resolve(held.Path(), ReplaceAction); !resolved.Ok()) {
        return resolved;
    }
    // The lock belongs to the file, not to its name. If the file was moved and another now sits at
    // the path, the identities differ and that other file is left alone.
    if (!target_.Exists() || target_.Identity() != held.Identity()) {
        return {FileProblem::Failed,
                "A(z) " + Quoted(held.Path()) +
                    " fájlt közben egy másik program áthelyezte vagy lecserélte, ezért " +
                    ReplaceAction + "."};
    }
    replacedStatus_ = target_.Status();
    // Stored only after all checks, so an earlier refusal leaves the caller's lock out of the
    // save. No second lock is taken, since this one already covers the old file.
    held_ = &held;
    return Start(temp);
}

// Just before the new file takes the name: what holds it now must still be a regular file that
// may be replaced, and a file that took the name meanwhile is locked too.
FileResult SafeSave::ExamineTargetAgain(const std::string& path) {
    int error = 0;
    if (!target_.Refresh(error)) {
        return Fail(error);
    }
    // If the name is free now, there is nothing to lock and the save goes on, even when a file was
    // there at the start.
    if (target_.Exists()) {
        if (!S_ISREG(target_.Status().st_mode)) {
            Abandon();
            return {FileProblem::NotRegular, "A(z) " + Quoted(path) +
                                                 " helyén közben egy nem közönséges fájl jelent "
                                                 "meg, ezért " +
                                                 Action() + "."};
        }
        if (existing_ == ExistingFile::Refuse) {
            Abandon();
            return {FileProblem::Exists, "A(z) " + Quoted(path) + " fájl már létezik."};
        }
        // Neither lock is held when the path was missing at Begin, so a file that appeared since
        // then gets locked below as well.
        const FileLock& current = held_ != nullptr ? *held_ : oldLock_;
        if (!current.IsHeld() || current.Identity() != target_.Identity()) {
            // Another file took the name meanwhile: it is locked too before it is replaced.
            FileLock other;
            if (FileResult locked = LockExisting(other); !locked.Ok()) {
                Abandon();
                return locked;
            }
            // Kept until Publish, so the file being replaced stays locked until the new one has
            // its name.
            oldLock_ = std::move(other);
        }
    }
    return {};
}

FileResult SafeSave::LockExisting(FileLock& lock) {
    // A read-only file may still be replaced; a shared lock keeps our programs out as well.
    return FileLock::LockFound(target_, FileLockMode::Exclusive, true, ReplaceAction, lock);
}

FileResult SafeSave::Write(std::string_view bytes) {
    if (fd_ < 0 || done_) {
        return {FileProblem::Failed, "A fájl mentése nincs elkezdve."};
    }
    while (!bytes.empty()) {
        // One call may take only part of the data: if 4096 of 10000 bytes are accepted, the next
        // round offers the remaining 5904.
        const ssize_t n = write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk instead of being
            // repeated forever.
            return Fail(n < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Needs committed_ to be set already. The descriptor passes to the new lock, and clearing fd_
// keeps Abandon from closing it.
void SafeSave::Publish(const std::string& path) {
    newLock_ = FileLock(fd_, path, FileLockMode::Exclusive, committed_);
    fd_ = -1;
    // The old file's lock goes only after the new lock exists, so there is no moment with neither
    // held.
    oldLock_.Release();
    // In a save begun by BeginReplacing the new lock goes to the caller's object, and TakeLock has
    // none left to give.
    if (held_ != nullptr) {
        *held_ = std::move(newLock_);
        held_ = nullptr;
    }
}

FileResult SaveFileAtomically(const std::string& path, std::string_view bytes,
                              ExistingFile existing) {
    // Each step runs only if the one before succeeded, and the first failure is returned. The
    // destructor then removes whatever temporary is left, or releases the new file's lock after a
    // success.
    SafeSave save;
    FileResult result = save.Begin(path, existing);
    if (result.Ok()) {
        result = save.Write(bytes);
    }
    if (result.Ok()) {
        result = save.Commit();
    }
    return result;
}

/*
 * Keeps a table in memory and writes it out as a complete file at each commit that finds changes.
 * The file is either in place from the start, reached through lock_, or waits in pending_ until
 * Close publishes it; Commit, Close, Reload and Identity choose their way by whether pending_ is
 * null. Attach, CreateNow or CreateAtClose has to succeed first, since they set up the table and
 * descriptors the others use.
 */
#include "WholeFileBackend.h"

#include "FileIo.h"
#include "FileMessages.h"

#include <unistd.h>

#include <cerrno>

namespace {

using FileMessage::Quoted;

// A writer says why it failed in words; its status tells the kind.
FileProblem ProblemOf(StaStatus status) {
    return status == StaErrMemory  ? FileProblem::OutOfMemory
           : status == StaErrRange ? FileProblem::Refused
                                   : FileProblem::Failed;
}

FileResult CannotCreate(const std::string& path, StaStatus status, const std::string& reason) {
    return {ProblemOf(status),
            "A(z) " + Quoted(path) + " adatfájl nem hozható létre: " + reason + "."};
}

} // namespace

StaStatus WholeFileBackend::Attach(const std::string& path, StaAccess access, FileResult& error) {
    path_ = path;
    // Only read-only access takes the shared lock, so several readers can have the file open
    // together while a writer needs it alone.
    const FileResult locked = lock_.Acquire(
        path, access == StaAccess::ReadOnly ? FileLockMode::Shared : FileLockMode::Exclusive);
    if (!locked.Ok()) {
        error = locked;
        return StaErrIo;
    }
    // Reading through the locked descriptor means that the file read is the one that was locked,
    // even if the path has come to name another file.
    return Load(lock_.Descriptor(), error);
}

// The content goes to the descriptor of `save`, and only its Commit puts the file in place. Each
// failure returns before that or from that step, with `error` already filled.
StaStatus
WholeFileBackend::WriteNewFile(const std::string& path, bool replace,
                               const std::function<StaStatus(int fd, std::string&)>& write,
                               FileResult& error, FileLock* kept) {
    SafeSave save;
    if (FileResult begun = save.Begin(path, replace ? ExistingFile::Replace : ExistingFile::Refuse);
        !begun.Ok()) {
        error = std::move(begun);
        return StaErrIo;
    }
    std::string reason;
    if (const StaStatus status = write(save.Descriptor(), reason); status != StaOk) {
        error = CannotCreate(path, status, reason);
        if (save.Replacing()) {
            error.message += " A meglévő fájl változatlan maradt.";
        }
        return status;
    }
    if (FileResult committed = save.Commit(); !committed.Ok()) {
        error = std::move(committed);
        return StaErrIo;
    }
    // The lock can be handed over only once the new file is in place. Without `kept` it stays with
    // `save`, which ends here.
    if (kept != nullptr) {
        *kept = save.TakeLock();
    }
    return StaOk;
}

StaStatus WholeFileBackend::CreateNow(const std::string& path, std::unique_ptr<DataTable> table,
                                      FileResult& error) {
    path_ = path;
    table_ = std::move(table);
    // table_ has to be set by now, because the lambda runs Save inside this call. The input is -1
    // even when a file is being replaced: its old content has no part in the new table.
    const StaStatus status = WriteNewFile(
        path, true, [&](int out, std::string& why) { return Save(-1, out, why); }, error, &lock_);
    if (status == StaOk) {
        MarkSaved();
    }
    return status;
}

StaStatus WholeFileBackend::CreateAtClose(const std::string& path, std::unique_ptr<DataTable> table,
                                          bool replace, FileResult& error) {
    path_ = path;
    table_ = std::move(table);
    pending_ = std::make_unique<SafeSave>();
    if (FileResult begun =
            pending_->Begin(path, replace ? ExistingFile::Replace : ExistingFile::Refuse);
        !begun.Ok()) {
        error = std::move(begun);
        return StaErrIo;
    }
    std::string reason;
    // The table is written at once, not first at Close, so a failing write shows up at creation
    // and the temporary holds a complete version from the start.
    if (const StaStatus status = WritePending(reason); status != StaOk) {
        error = CannotCreate(path, status, reason);
        return status;
    }
    MarkSaved();
    return StaOk;
}

StaStatus WholeFileBackend::WritePending(std::string& reason) {
    const int fd = pending_->Descriptor();
    // The temporary may still hold the previous commit. Truncating alone would leave the position
    // at the old end, say 500, and the new text would start after 500 zero bytes; seeking alone
    // would leave the tail of a longer old version.
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        reason = FileMessage::SystemReason(errno);
        return StaErrIo;
    }
    // The last version was just emptied out of this same descriptor, so there is nothing to read
    // back and the whole text comes from the table.
    return Save(-1, fd, reason);
}

// Call this only after a write has succeeded: once the table is clean, Commit writes nothing and
// Reload reads nothing. Saved comes last so that it sees the columns as renumbered.
void WholeFileBackend::MarkSaved() {
    table_->MarkClean();
    table_->RenumberAsSaved();
    Saved();
}

FileIdentity WholeFileBackend::Identity() const {
    // Until Close the file being written is the temporary, so its descriptor answers, not the
    // path. If its status can't be read, a default identity is returned.
    if (pending_ != nullptr) {
        DescriptorStatus status;
        return StatusOf(pending_->Descriptor(), status) ? status.identity : FileIdentity{};
    }
    return lock_.Identity();
}

StaStatus WholeFileBackend::Commit(FileResult& error) {
    if (!table_->AnyDirty()) {
        return StaOk;
    }
    const auto failed = [&](FileResult failure) {
        error = std::move(failure);
        return StaErrIo;
    };
    std::string reason;
    if (pending_ != nullptr) {
        if (const StaStatus status = WritePending(reason); status != StaOk) {
            error = CannotCreate(path_, status, reason);
            return status;
        }
        MarkSaved();
        return StaOk;
    }
    SafeSave save;
    if (FileResult begun = save.BeginReplacing(lock_); !begun.Ok()) {
        return failed(std::move(begun));
    }
    // The old version is read while the new one is written, so the two descriptors must belong to
    // different files.
    if (const StaStatus status = Save(lock_.Descriptor(), save.Descriptor(), reason);
        status != StaOk) {
        error = {ProblemOf(status), "A változtatások mentése a(z) " + Quoted(path_) +
                                        " adatfájlba nem sikerült: " + reason +
                                        ". A fájl a legutóbbi mentéskori állapotában maradt."};
        return status;
    }
    if (FileResult committed = save.Commit(); !committed.Ok()) {
        return failed(std::move(committed));
    }
    // Reached only after the new version is in place. On the failing returns above the table stays
    // dirty, so a later Commit tries again.
    MarkSaved();
    return StaOk;
}

StaStatus WholeFileBackend::Close(FileResult& error) {
    const StaStatus status = Commit(error);
    // Commit also returns StaOk when nothing has changed, so a pending file is published even if
    // its table was never touched after creation.
    if (status != StaOk || pending_ == nullptr) {
        return status;
    }
    if (FileResult published = pending_->Commit(); !published.Ok()) {
        error = std::move(published);
        return StaErrIo;
    }
    return StaOk;
}

StaStatus WholeFileBackend::Reload(FileResult& error) {
    if (!table_->AnyDirty()) {
        return StaOk;
    }
    // Drops the unsaved changes by reading the last committed version again; for a pending file
    // that is in the temporary.
    return Load(pending_ != nullptr ? pending_->Descriptor() : lock_.Descriptor(), error);
}

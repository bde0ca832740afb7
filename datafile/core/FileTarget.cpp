/*
 * Turns a path into an open folder descriptor and a name inside that folder, on POSIX systems.
 * Resolve follows a final link, opens the folder and then lets Refresh read the file's state
 * relative to the descriptor, so renaming a parent folder later does not lead elsewhere. Refresh
 * may be repeated after a successful Resolve to see what holds the name now. Reset closes the
 * descriptor and clears that state.
 */
#include "FileTarget.h"

#include "FileMessages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

using FileMessage::Quoted;

// An empty result means failure with error set. With a null buffer realpath allocates the string
// by malloc, hence the free.
std::string RealPath(const std::string& path, int& error) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        error = errno;
        return {};
    }
    std::string result(real);
    std::free(real);
    return result;
}

// "/a" gives "/" and "a", "a" gives "." and "a", and "dir/" gives "dir" with an empty name, which
// Resolve refuses as a folder.
void Split(const std::string& path, std::string& folder, std::string& name) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

} // namespace

// Leaves the given path, folder and name in place. The descriptor becomes -1, so the destructor
// closes nothing after a Reset or a move.
void FileTarget::Reset() {
    if (folderFd_ >= 0) {
        close(folderFd_);
    }
    folderFd_ = -1;
    exists_ = false;
    status_ = {};
    identity_ = {};
}

std::string FileTarget::FullPath() const {
    // The root already ends in a slash; joining it like other folders would give "//name".
    return folder_ == "/" ? "/" + name_ : folder_ + "/" + name_;
}

// A failure after the folder was opened leaves the descriptor in place until the next Reset, so
// only a successful result makes the other members meaningful.
FileResult FileTarget::Resolve(const std::string& path, const char* action) {
    Reset();
    given_ = path;
    if (path.empty()) {
        return {FileProblem::Missing, "Nincs megadva a fájl neve."};
    }
    auto failure = [&](int error) {
        return FileResult{FileMessage::SystemProblem(error),
                          FileFailureMessage(path, "nem érhető el", error)};
    };
    std::string folderPath;
    Split(path, folderPath, name_);
    if (name_.empty() || name_ == "." || name_ == "..") {
        return NotRegularFile(path, S_IFDIR, action);
    }
    struct stat linkStatus {};
    bool followed = false;
    struct stat followedStatus {};
    // lstat looks at the name itself, so a link is seen as a link. ENOENT is no failure here: a
    // missing file is allowed and goes on to the check of its folder.
    if (lstat(path.c_str(), &linkStatus) != 0) {
        if (errno != ENOENT) {
            return failure(errno);
        }
    } else if (S_ISLNK(linkStatus.st_mode)) {
        // The file the link names is replaced; the link stays as it is.
        if (stat(path.c_str(), &followedStatus) != 0) {
            // The link itself was just found, so ENOENT can only concern what it leads to.
            if (errno == ENOENT) {
                return {FileProblem::NotRegular,
                        "A(z) " + Quoted(path) +
                            " szimbolikus hivatkozás nem létező fájlra mutat, ezért " + action +
                            "."};
            }
            return failure(errno);
        }
        if (!S_ISREG(followedStatus.st_mode)) {
            return NotRegularFile(path, followedStatus.st_mode, action);
        }
        int error = 0;
        const std::string real = RealPath(path, error);
        if (real.empty()) {
            return failure(error);
        }
        // From here on folder and name are those of the real file: a link /a/l to /b/f gives "/b"
        // and "f", so a replacement lands in /b and leaves /a/l alone.
        Split(real, folderPath, name_);
        followed = true;
    } else if (!S_ISREG(linkStatus.st_mode)) {
        return NotRegularFile(path, linkStatus.st_mode, action);
    }

    folderFd_ = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return {FileProblem::Missing, "A(z) " + Quoted(path) + " fájl mappája nem létezik."};
        }
        return failure(error);
    }
    int error = 0;
    // The absolute text serves FullPath and Folder, while lookups of the file go through the
    // descriptor.
    folder_ = RealPath(folderPath, error);
    if (folder_.empty()) {
        return failure(error);
    }
    if (!Refresh(error)) {
        return failure(error);
    }
    // Asked again because the name may have changed hands since the first look, and only this
    // status is tied to the open folder.
    if (exists_ && !S_ISREG(status_.st_mode)) {
        return NotRegularFile(path, status_.st_mode, action);
    }
    if (followed) {
        // The link must still lead to the file found by name; opening the link lets the kernel
        // apply its rules for links in shared folders.
        const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0) {
            return failure(errno);
        }
        struct stat opened {};
        // Three looks must agree: the link opened now, the name in the opened folder, and the file
        // the link led to at first. If the link was switched from f to g in between, the inode
        // numbers differ and the call is refused.
        const bool same = fstat(fd, &opened) == 0 && exists_ && opened.st_dev == status_.st_dev &&
                          opened.st_ino == status_.st_ino && opened.st_ino == followedStatus.st_ino;
        close(fd);
        if (!same) {
            return {FileProblem::Failed, "A(z) " + Quoted(path) +
                                             " hivatkozás célja közben megváltozott, ezért " +
                                             action + "."};
        }
    }
    return {};
}

bool FileTarget::Refresh(int& error) {
    struct stat status {};
    // A link that took the name meanwhile is reported as a link, not as the file behind it, so
    // callers see that it is not regular. On an error other than ENOENT the earlier state is kept.
    if (fstatat(folderFd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            error = errno;
            return false;
        }
        exists_ = false;
        status_ = {};
        identity_ = {};
        return true;
    }
    exists_ = true;
    status_ = status;
    identity_ = {status.st_dev, status.st_ino};
    return true;
}

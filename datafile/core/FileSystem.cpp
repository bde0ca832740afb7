/*
 * Answers questions about paths and syncs them with plain POSIX calls. Each function starts from a
 * path, and those that open a descriptor close it before returning, so no state is kept between
 * calls. Errors are handed back as errno values, through a field, an out parameter or the result.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

PathInfo ExaminePath(const std::string& path) {
    PathInfo info;
    struct stat st {};
    // stat follows links, so the identity and size are those of the link's target, and a dangling
    // link counts as Missing.
    if (stat(path.c_str(), &st) != 0) {
        info.error = errno;
        info.kind = errno == ENOENT ? PathKind::Missing : PathKind::Inaccessible;
        return info;
    }
    info.identity = {st.st_dev, st.st_ino};
    info.size = static_cast<std::uint64_t>(st.st_size);
    if (S_ISREG(st.st_mode)) {
        info.kind = PathKind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        info.kind = PathKind::Directory;
    } else {
        info.kind = PathKind::Other;
    }
    return info;
}

long ReadFileStart(const std::string& path, unsigned char* buffer, std::size_t size, int& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    std::size_t done = 0;
    // read may deliver less than asked, so the loop goes on until the buffer is full or the file
    // ends. A 40-byte file read with size 100 returns 40.
    while (done < size) {
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            close(fd);
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return static_cast<long>(done);
}

bool SyncPath(const std::string& path, bool directory, int& error) {
    // O_DIRECTORY makes the open fail when the path is not a folder.
    const int fd = open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool ok = fsync(fd) == 0;
    if (!ok) {
        // Taken before close, which may change errno.
        error = errno;
    }
    close(fd);
    return ok;
}

std::string ParentFolderOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    if (slash == std::string::npos) {
        return ".";
    }
    // "/a" gives "/", where cutting at the slash would leave an empty string; "/a/b" gives "/a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ResolvedPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    const std::string resolved = real != nullptr ? real : path;
    // realpath allocated the string; after a failure this frees a null pointer, which does
    // nothing.
    std::free(real);
    return resolved;
}

std::string AbsolutePath(const std::string& path) {
    if (char* real = realpath(path.c_str(), nullptr)) {
        const std::string resolved = real;
        std::free(real);
        return resolved;
    }
    // An absolute path that cannot be resolved comes back as given, with its links and ".." parts
    // still in it.
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    char folder[PATH_MAX];
    return std::string(getcwd(folder, sizeof folder) != nullptr ? folder : "") + "/" + path;
}

int WriteAccess(const std::string& path, bool folder) {
    // AT_EACCESS tests the effective user, as an open would. Creating a file in a folder takes
    // search permission as well as write permission, hence X_OK.
    return faccessat(AT_FDCWD, path.c_str(), folder ? W_OK | X_OK : W_OK, AT_EACCESS) == 0 ? 0
                                                                                           : errno;
}

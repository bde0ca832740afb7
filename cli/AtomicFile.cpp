#include "AtomicFile.h"

#include "StaMessages.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

using StaMessage::Quoted;

std::string Reason(int error) {
    return StaMessage::SystemReason(error);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "A(z) " + Quoted(path) + " fájl nem nyitható meg: " + Reason(errno) + ".";
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "A(z) " + Quoted(path) + " fájl nem olvasható: " + Reason(errno) + ".";
            close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

std::string ReserveTempBeside(const std::string& path, std::string& error) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "." + base + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "A(z) " + Quoted(path) + " fájl nem hozható létre: " + Reason(errno) + ".";
        return {};
    }
    close(fd);
    return name.data();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = ReserveTempBeside(path, error);
    if (temp.empty()) {
        return false;
    }
    const int fd = open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0;
    int failure = errno;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        failure = n < 0 ? errno : ENOSPC;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    if (ok && fsync(fd) != 0) {
        ok = false;
        failure = errno;
    }
    if (fd >= 0 && close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        error = "A(z) " + Quoted(path) + " fájl nem írható: " + Reason(failure) + ".";
        return false;
    }
    return PublishFile(temp, path, true, error);
}

bool PublishFile(const std::string& temp, const std::string& path, bool replace,
                 std::string& error) {
    int rc = 0;
    if (replace) {
        rc = rename(temp.c_str(), path.c_str());
    } else {
        rc = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {
            // A file system without RENAME_NOREPLACE: a hard link fails the same way on EEXIST.
            rc = link(temp.c_str(), path.c_str());
            if (rc == 0) {
                unlink(temp.c_str());
            }
        }
    }
    if (rc != 0) {
        const int failure = errno;
        unlink(temp.c_str());
        error = "A(z) " + Quoted(path) + " fájl nem hozható létre: " + Reason(failure) +
                (failure == EEXIST ? " (felülírás: --force)." : ".");
        return false;
    }
    SyncFolder(path);
    return true;
}

/*
 * Reads a whole file into memory with the system's own calls and turns a failure into one
 * Hungarian sentence with the quoted path and the system's reason. The content is complete only
 * when true is returned.
 */
#include "AtomicFile.h"

#include "StaMessages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

using StaMessage::Quoted;

std::string Reason(int error) {
    return StaMessage::SystemReason(error);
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
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The message is made before close, which could overwrite errno.
            error = "A(z) " + Quoted(path) + " fájl nem olvasható: " + Reason(errno) + ".";
            close(fd);
            return false;
        }
        // A read may return less than the buffer holds; only zero means the end of the file.
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

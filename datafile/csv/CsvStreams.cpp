#include "CsvStreams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

long CsvFileInput::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = pread(fd_, buffer, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return static_cast<long>(n);
    }
}

std::uint64_t CsvFileInput::SizeHint() const {
    struct stat st {};
    return fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

long CsvMemoryInput::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(size, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<long>(n);
}

bool CsvBufferedOutput::Flush() {
    if (!failed_ && !buffer_.empty()) {
        failed_ = !out_.Write(buffer_);
    }
    buffer_.clear();
    return !failed_;
}

/*
 * Reads bytes at a given offset from a descriptor or from memory, and passes buffered output on in
 * larger writes.
 */
#include "CsvStreams.h"

#include "FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

long CsvFileInput::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
    for (;;) {
        const std::int64_t n = ::ReadAt(fd_, buffer, size, static_cast<std::int64_t>(offset));
        // Retries a read that a signal interrupted.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return static_cast<long>(n);
    }
}

std::uint64_t CsvFileInput::SizeHint() const {
    DescriptorStatus status;
    return StatusOf(fd_, status) && status.regular ? status.size : 0;
}

long CsvMemoryInput::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
    // Returning first keeps the subtraction below from wrapping.
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(size, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<long>(n);
}

bool CsvBufferedOutput::Flush() {
    if (!failed_ && !buffer_.empty()) {
        // One failed write sets failed_ for good; later text is dropped, not written.
        failed_ = !out_.Write(buffer_);
    }
    buffer_.clear();
    return !failed_;
}

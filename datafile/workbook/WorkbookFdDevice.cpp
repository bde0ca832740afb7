/*
 * Connects QIODevice's read and write hooks to a descriptor at a position kept in offset_. Opening
 * sets that position to zero, a successful seek replaces it, and each transfer moves it on by the
 * bytes done. A failure stores its errno in error_, which later successes do not clear.
 */
#include "WorkbookFdDevice.h"

#include "FileIo.h"

#include <cerrno>

WorkbookFdDevice::~WorkbookFdDevice() {
    // The descriptor is the caller's; closing the device only forgets it.
    if (isOpen()) {
        QIODevice::close();
    }
}

bool WorkbookFdDevice::open(OpenMode mode) {
    offset_ = 0;
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

bool WorkbookFdDevice::seek(qint64 pos) {
    if (pos < 0 || !QIODevice::seek(pos)) {
        return false;
    }
    offset_ = pos;
    return true;
}

qint64 WorkbookFdDevice::size() const {
    DescriptorStatus status;
    if (!StatusOf(fd_, status)) {
        error_ = errno;
        return 0;
    }
    return static_cast<qint64>(status.size);
}

qint64 WorkbookFdDevice::readData(char* data, qint64 maxSize) {
    for (;;) {
        const std::int64_t n = ReadAt(fd_, data, static_cast<size_t>(maxSize), offset_);
        if (n >= 0) {
            offset_ += n;
            return n;
        }
        // An interrupted call has not moved offset_, so the same read is simply tried again.
        if (errno != EINTR) {
            error_ = errno;
            return -1;
        }
    }
}

qint64 WorkbookFdDevice::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const std::int64_t n = WriteAt(fd_, data + done, static_cast<size_t>(size - done), offset_);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            // Bytes already written are reported as a short write, and -1 means that nothing was;
            // error_ is set in both cases.
            return done > 0 ? done : -1;
        }
        done += n;
        offset_ += n;
    }
    return done;
}

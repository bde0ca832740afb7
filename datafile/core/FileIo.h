// Reading and writing a descriptor at an offset, and what it is, on every system: pread, pwrite
// and fstat on POSIX; positioned ReadFile and WriteFile and the handle's information on
// Windows, where CRT descriptors lack them.
#pragma once

#include "FileSystem.h"

#include <cstddef>
#include <cstdint>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

struct DescriptorStatus {
    bool regular = false;
    std::uint64_t size = 0;
    FileIdentity identity;
};

#ifdef _WIN32
// As pread and pwrite: -1 with errno on failure, and the descriptor's position unchanged.
std::int64_t ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset);
std::int64_t WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset);
// As fstat: false with errno on failure.
bool StatusOf(int fd, DescriptorStatus& status);
#else
inline std::int64_t ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset) {
    return pread(fd, buffer, size, offset);
}
inline std::int64_t WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
    return pwrite(fd, buffer, size, offset);
}
inline bool StatusOf(int fd, DescriptorStatus& status) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return false;
    }
    status.regular = S_ISREG(st.st_mode);
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.identity = {st.st_dev, st.st_ino};
    return true;
}
#endif

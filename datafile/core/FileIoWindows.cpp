/*
 * Gives CRT descriptors positioned reads and writes and a status query by calling Win32 on the
 * handle behind them. ReadAt and WriteAt take the same path: find the handle, refuse a bad one or
 * a negative offset, remember the file position, transfer one chunk at the offset, and put the
 * position back as KeptPosition goes out of scope. Failures come back as -1 or false with errno
 * set, so callers can treat them as on POSIX.
 */
#include "FileIo.h"

#include "WindowsErrors.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <cerrno>

namespace {

// A positioned ReadFile or WriteFile moves the handle's position, which pread does not: the
// position is put back, as later plain reads and writes of the descriptor expect it.
class KeptPosition {
public:
    explicit KeptPosition(HANDLE handle)
        : handle_(handle) {
        kept_ = SetFilePointerEx(handle_, LARGE_INTEGER{}, &position_, FILE_CURRENT) != 0;
    }
    // Runs on each return after the transfer, failed ones too. A position that could not be read
    // is not put back.
    ~KeptPosition() {
        if (kept_) {
            SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
        }
    }
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;

private:
    HANDLE handle_;
    LARGE_INTEGER position_{};
    bool kept_ = false;
};

// Splits the offset into the two 32-bit halves Win32 takes: 0x100000005 gives OffsetHigh 1 and
// Offset 5.
OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return where;
}

// Win32 counts bytes in a 32-bit DWORD, so one call moves at most 1 GiB. A caller with more to
// transfer must go on from the returned count.
DWORD Chunk(std::size_t size) {
    return static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
}

} // namespace

std::int64_t ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset) {
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE || offset < 0) {
        errno = handle == INVALID_HANDLE_VALUE ? EBADF : EINVAL;
        return -1;
    }
    KeptPosition kept(handle);
    OVERLAPPED where = At(offset);
    DWORD n = 0;
    if (!ReadFile(handle, buffer, Chunk(size), &n, &where)) {
        const DWORD error = GetLastError();
        // A positioned ReadFile at or past the end fails with this code, where pread returns 0.
        if (error == ERROR_HANDLE_EOF) {
            return 0;
        }
        errno = ErrnoFromWindows(error);
        return -1;
    }
    return n;
}

std::int64_t WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE || offset < 0) {
        errno = handle == INVALID_HANDLE_VALUE ? EBADF : EINVAL;
        return -1;
    }
    KeptPosition kept(handle);
    OVERLAPPED where = At(offset);
    DWORD n = 0;
    if (!WriteFile(handle, buffer, Chunk(size), &n, &where)) {
        errno = LastErrno();
        return -1;
    }
    return n;
}

bool StatusOf(int fd, DescriptorStatus& status) {
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    status = {};
    // A pipe or console is a success with regular false and size 0; the query below is for disk
    // files.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        errno = LastErrno();
        return false;
    }
    status.regular = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    status.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    HandleIdentity(handle, status.identity);
    return true;
}

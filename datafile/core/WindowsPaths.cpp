/*
 * Wraps the Windows calls for opening files, identifying them and resolving paths, converting
 * between UTF-8 and UTF-16 at the border. A handle from OpenShared can be queried while it is
 * open, or given to DescriptorOf, which takes it over whether or not it succeeds.
 */
#include "WindowsPaths.h"

#include "WindowsErrors.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

void* OpenShared(const std::string& path, unsigned long access, unsigned long disposition,
                 unsigned long flags) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        // No Windows call has set an error yet, so it is set by hand for LastErrno: an empty path
        // becomes ENOENT, one that can't be converted EINVAL.
        SetLastError(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

bool HandleIdentity(void* handle, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return false;
    }
    identity.device = info.dwVolumeSerialNumber;
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. High 1
    // and low 5 give 4294967301.
    identity.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

int DescriptorOf(void* handle, bool writable) {
    // Without _O_BINARY the CRT would translate line ends and change the bytes read and written.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   (writable ? _O_RDWR : _O_RDONLY) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
    }
    return fd;
}

void* HandleOf(int fd) {
    return reinterpret_cast<void*>(_get_osfhandle(fd));
}

std::string FinalPathOf(void* handle) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // On success the call returns the length without the terminator, but for a short buffer the
    // size needed with it. A path of 300 characters thus returns 301, and the second call fits.
    if (n >= path.size()) {
        path.resize(n);
        n = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (n == 0 || n >= path.size()) {
        return {};
    }
    path.resize(n);
    // The longer prefix is tested first, since it also begins with the shorter one. Its 8
    // characters give way to two backslashes, so "\\?\UNC\server\share" becomes "\\server\share".
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        path = L"\\\\" + path.substr(8);
    } else if (path.starts_with(L"\\\\?\\")) {
        path = path.substr(4);
    }
    return Utf8Path(path);
}

std::string FullPathName(const std::string& path, int& error) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        error = EINVAL;
        return {};
    }
    std::wstring full(MAX_PATH, L'\0');
    // Repeats because the current folder can change between two calls and make the path longer
    // than the size just asked for.
    for (;;) {
        const DWORD n =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) {
            error = LastErrno();
            return {};
        }
        if (n < full.size()) {
            full.resize(n);
            return Utf8Path(full);
        }
        full.resize(n);
    }
}

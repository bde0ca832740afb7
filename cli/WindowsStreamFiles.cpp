/*
 * Does the Windows work behind the temporary files of the standard streams. Paths come and go as
 * UTF-8 and are widened for each system call. The file and folder functions report failure in
 * errno terms, so the callers' messages need no Windows branch.
 */
#include "WindowsStreamFiles.h"

#include "FileMessages.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    // The first call only measures the bytes needed and the second fills them. With an explicit
    // length no terminating zero is counted, but a length of 0 would be an error, hence the early
    // return above.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

// The errno of a failed Windows call, so that messages read as on Linux.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

} // namespace

std::optional<std::string> MakeWindowsTempFolder(std::string& error) {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // The call returns 0 on failure and the required size when the buffer is too small, so in both
    // cases base holds no usable path.
    if (length == 0 || length > MAX_PATH) {
        error = "nem hozható létre ideiglenes mappa: " + FileMessage::SystemReason(ENOENT);
        return std::nullopt;
    }
    // The process number and the clock make the name; a name already taken is tried again.
    LARGE_INTEGER counter;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QueryPerformanceCounter(&counter);
        wchar_t name[64];
        swprintf(name, sizeof name / sizeof *name, L"meresszim-cli-%lu-%llx", GetCurrentProcessId(),
                 static_cast<unsigned long long>(counter.QuadPart) +
                     static_cast<unsigned>(attempt));
        // GetTempPathW ends its path with a backslash, so the name follows directly.
        const std::wstring path = std::wstring(base, length) + name;
        // Creation fails when the name exists, so a returned folder is always one made by this
        // call.
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            std::string folder = Utf8(path);
            for (char& c : folder) {
                if (c == '\\') {
                    c = '/';
                }
            }
            return folder;
        }
        // Only a taken name is worth another try; the attempt number is added to the clock so that
        // the name can change even if the clock has not moved.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            error = "nem hozható létre ideiglenes mappa: " +
                    FileMessage::SystemReason(ErrnoOf(GetLastError()));
            return std::nullopt;
        }
    }
    error = "nem hozható létre ideiglenes mappa: " + FileMessage::SystemReason(EEXIST);
    return std::nullopt;
}

void RemoveWindowsFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(WidePath(path)), ignored);
}

int CreateNewWindowsFile(const std::string& path) {
    // Sharing for deletion lets the file be deleted while this descriptor is still open, as the
    // console event handler may need to do. Null security attributes keep child processes from
    // inheriting the handle.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return -1;
    }
    // On success the descriptor owns the handle and closing it closes both; on failure the handle
    // still has to be closed here.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
    }
    return fd;
}

int OpenWindowsFileToRead(const std::string& path) {
    return _wopen(WidePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

void UseBinaryMode(int fd) {
    // Text already buffered is written out under the old mode before the switch.
    if (fd == _fileno(stdout)) {
        std::fflush(stdout);
    }
    _setmode(fd, _O_BINARY);
}

bool StandardOutputIsConsole() {
    DWORD mode = 0;
    // Reading the console mode succeeds only for a console, so files, pipes and the null device
    // all give false.
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

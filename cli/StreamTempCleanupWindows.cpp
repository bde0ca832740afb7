#include "StreamTempCleanup.h"

#include "WindowsStreamFiles.h"

#include <windows.h>

#include <cstring>

namespace {

// The handler runs on a thread of its own; the lock keeps the folder's path from changing
// under it while the object goes away.
SRWLOCK lock = SRWLOCK_INIT;
wchar_t folderPath[MAX_PATH + 1];

// Files only live in the folder. A file still open with delete sharing (the copy of standard
// input) loses its name at once on Windows 10 and later, so the folder goes too; where deletion
// waits for the last handle (Wine), the emptied folder stays behind.
void EmptyAndRemove() {
    WIN32_FIND_DATAW found;
    const std::wstring folder = folderPath;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (std::wcscmp(found.cFileName, L".") != 0 &&
                std::wcscmp(found.cFileName, L"..") != 0) {
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        AcquireSRWLockExclusive(&lock);
        if (folderPath[0] != L'\0') {
            EmptyAndRemove();
        }
        ReleaseSRWLockExclusive(&lock);
        break;
    default:
        break;
    }
    // The next handler, in the end the system's, ends the program as usual.
    return FALSE;
}

} // namespace

StreamTempCleanup::StreamTempCleanup(const std::string& folder) {
    std::wstring wide = WidePath(folder);
    if (wide.size() >= MAX_PATH) {
        return;
    }
    for (wchar_t& c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    AcquireSRWLockExclusive(&lock);
    std::memcpy(folderPath, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    ReleaseSRWLockExclusive(&lock);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StreamTempCleanup::~StreamTempCleanup() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    AcquireSRWLockExclusive(&lock);
    folderPath[0] = L'\0';
    ReleaseSRWLockExclusive(&lock);
}

/*
 * Starts a program with its output and error streams on one pipe, and reads, freezes or ends it
 * through Windows handles. The constructor leaves `process_` null when the start fails, and Wait
 * and Kill then return DWORD(-1). Kill also clears the handle, so an exit code wanted from Wait
 * has to be fetched before it.
 */
#include "CliProcess.h"

#include <tlhelp32.h>

CliProcess::CliProcess(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line = L"\"" + program + L"\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE write = nullptr;
    CreatePipe(&read_, &write, &inherit, 0);
    // The child must inherit only the write end, so the read end is taken out again.
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        process_ = process.hProcess;
        id_ = process.dwProcessId;
        CloseHandle(process.hThread);
    }
    // While this copy of the write end is open, the pipe never reports its end and Wait would
    // hang.
    CloseHandle(write);
}

CliProcess::~CliProcess() {
    Kill();
    CloseHandle(read_);
}

DWORD CliProcess::Wait() {
    char buffer[512];
    DWORD n = 0;
    // Reads before waiting: a child blocked on a full pipe would never exit.
    while (ReadFile(read_, buffer, sizeof buffer, &n, nullptr) && n > 0)
        output_.append(buffer, n);
    if (process_ == nullptr)
        return DWORD(-1);
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

bool CliProcess::ForEachThread(DWORD(WINAPI* step)(HANDLE)) {
    const HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (threads == INVALID_HANDLE_VALUE)
        return false;
    int done = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(threads, &entry); more; more = Thread32Next(threads, &entry)) {
        // The snapshot lists the threads of the whole system.
        if (entry.th32OwnerProcessID != id_)
            continue;
        if (const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            done += step(thread) != DWORD(-1);
            CloseHandle(thread);
        }
    }
    CloseHandle(threads);
    return done > 0;
}

DWORD CliProcess::Kill() {
    if (process_ == nullptr)
        return DWORD(-1);
    TerminateProcess(process_, 9);
    // TerminateProcess returns before the process is gone, and the exit code is final only after
    // this wait.
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return code;
}

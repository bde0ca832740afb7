#pragma once
// The command line started as a process of its own on Windows, its standard output and error
// in one pipe; it can be frozen where it stands and killed as a crash would end it.

#include <windows.h>

#include <string>

class CliProcess {
public:
    CliProcess(const std::wstring& program, const std::wstring& arguments);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool Started() const { return process_ != nullptr; }
    HANDLE Handle() const { return process_; }
    // Waits for the end: the exit code; Output() then holds everything it wrote.
    DWORD Wait();
    const std::string& Output() const { return output_; }
    // Every thread of the process stopped where it is, or let go on.
    bool Suspend() { return ForEachThread(SuspendThread); }
    bool Resume() { return ForEachThread(ResumeThread); }
    // No handler of the program runs. The exit code: 9 when it was still running.
    DWORD Kill();

private:
    bool ForEachThread(DWORD(WINAPI* step)(HANDLE));

    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    HANDLE read_ = nullptr;
    std::string output_;
};

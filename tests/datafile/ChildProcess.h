// This test program started again as a child process with other arguments, on POSIX systems
// and on Windows alike: the child reports by lines on its standard output and runs until its
// standard input ends, or until it is killed.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// posix_spawn takes the environment as an argument, and POSIX leaves it to the program to declare
// environ.
extern char** environ;
#endif

// Runs a child whose standard input and output are pipes and keeps the parent's end of each. An
// open input_ holds the child in WaitForParent; closing it in Finish lets the child go. Kill ends
// the process first, then uses Finish to collect it. Both forget what they release, so calling
// either again does nothing more. output_ stays open until the destructor, so lines left in the
// pipe can still be read after the child has ended.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments) {
#ifdef _WIN32
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childIn = nullptr;
        HANDLE childOut = nullptr;
        CreatePipe(&childIn, &input_, &inherit, 0);
        CreatePipe(&output_, &childOut, &inherit, 0);
        // The parent's ends must not be inherited: a child holding the write end of its own input
        // would never see that input end, and Finish would wait forever.
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        // The program's path goes first, so that the arguments start at argv[1] in the child.
        std::wstring line = L"\"" + std::wstring(self) + L"\"";
        for (const std::string& argument : arguments) {
            line += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line, hence the writable data(). Handle
        // inheritance must be on for the child to get its pipe ends.
        if (CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                           &process)) {
            process_ = process.hProcess;
            CloseHandle(process.hThread);
        }
        // The child has its own copies by now. With childOut still open here, ReadLine would wait
        // on after the child's exit, as the pipe would never end.
        CloseHandle(childIn);
        CloseHandle(childOut);
#else
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These steps run in the child in this order: its ends become descriptors 0 and 1, then
        // the parent's ends are closed.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string self = "/proc/self/exe";
        std::vector<char*> argv{self.data()};
        // argv needs writable strings, and its pointers lead into these copies, which must stay
        // unchanged until the spawn.
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            // Keeps Kill and Finish from signalling or awaiting a process that was never started.
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
#endif
    }
    ~ChildProcess() {
        Kill();
#ifdef _WIN32
        CloseHandle(output_);
#else
        close(output_);
#endif
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The child's next line, without its end; empty when it ended first.
    std::string ReadLine() {
        // Reading one byte at a time takes nothing past the line end, so no buffer has to be kept
        // between calls. A last line cut short by the child's end is returned as far as it got.
        std::string line;
        char c = 0;
        for (;;) {
#ifdef _WIN32
            DWORD n = 0;
            if (!ReadFile(output_, &c, 1, &n, nullptr) || n != 1) {
                return line;
            }
#else
            if (read(output_, &c, 1) != 1) {
                return line;
            }
#endif
            if (c == '\n') {
                return line;
            }
            if (c != '\r') { // Windows's text mode ends lines in CR LF
                line += c;
            }
        }
    }

    // Ends its standard input and waits for it to exit.
    void Finish() {
#ifdef _WIN32
        if (input_ != nullptr) {
            CloseHandle(input_);
            input_ = nullptr;
        }
        if (process_ != nullptr) {
            WaitForSingleObject(process_, INFINITE);
            CloseHandle(process_);
            process_ = nullptr;
        }
#else
        // The input is closed before the wait: a child in WaitForParent exits only after that.
        if (input_ >= 0) {
            close(input_);
            input_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            // Once collected, the number may go to another process, which a later Kill must not
            // hit.
            pid_ = -1;
        }
#endif
    }

    // Ends it at once, as a crash would.
    void Kill() {
#ifdef _WIN32
        if (process_ != nullptr) {
            TerminateProcess(process_, 9);
        }
#else
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
        }
#endif
        // A killed process still has to be waited for, or it stays behind as a zombie.
        Finish();
    }

    // In the child: blocks until the parent ends the standard input.
    static void WaitForParent() {
        // Bytes that arrive are thrown away; only the end of the input, or a failed read, ends the
        // loop.
        char c = 0;
#ifdef _WIN32
        DWORD n = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n == 1) {
        }
#else
        while (read(0, &c, 1) == 1) {
        }
#endif
    }

private:
#ifdef _WIN32
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE process_ = nullptr;
#else
    int input_ = -1;
    int output_ = -1;
    pid_t pid_ = -1;
#endif
};

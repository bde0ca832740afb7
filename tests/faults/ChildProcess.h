// A program started as a child process for the fault tests: its stdout and stderr on pipes,
// optionally a file-size limit (the disk-full fault) or a pseudo-terminal as stderr (so the
// command line draws its progress bar, which the tests use as kill points).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
    std::optional<long> fileSizeLimit; // bytes; SIGXFSZ is ignored, so writes fail with EFBIG
    bool killedAtLimit = false;        // SIGXFSZ kills the child instead (a shell's `ulimit -f`)
    bool keepStdinOpen = false;        // otherwise stdin is /dev/null
    bool stderrOnTerminal = false;
    std::optional<unsigned> user; // run as this user and group (the parent must be root)
};

inline ChildOptions WithFileSizeLimit(long bytes) {
    ChildOptions options;
    options.fileSizeLimit = bytes;
    return options;
}
inline ChildOptions KilledAtFileSize(long bytes) {
    ChildOptions options;
    options.fileSizeLimit = bytes;
    options.killedAtLimit = true;
    return options;
}
inline ChildOptions AsUser(unsigned user) {
    ChildOptions options;
    options.user = user;
    return options;
}
inline ChildOptions WithStdinOpen() {
    ChildOptions options;
    options.keepStdinOpen = true;
    return options;
}
inline ChildOptions WithStderrOnTerminal() {
    ChildOptions options;
    options.stderrOnTerminal = true;
    return options;
}

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of stdout without its "\n"; nothing once stdout has ended.
    std::optional<std::string> ReadLine();
    // Up to `count` more bytes of the terminal (stderrOnTerminal); fewer once it has ended.
    std::string ReadTerminal(std::size_t count);
    // Reads the terminal until `marker` has appeared; false when it ended first.
    bool ReadTerminalUntil(const std::string& marker);
    void CloseStdin();

    void Kill();
    // Waits for the child and returns its wait status; stdout and stderr are drained first.
    int Wait();
    const std::string& Out() const { return out_; }
    const std::string& Err() const { return err_; }

private:
    void Drain();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    int inFd_ = -1;
    int terminalFd_ = -1;
    std::string out_;
    std::string lineBuffer_;
    std::string terminalSeen_;
    std::string err_;
};

// Runs a program to its end: exit code (-1 after a signal), stdout and stderr.
struct ChildResult {
    int exitCode;
    std::string out;
    std::string err;
};
ChildResult RunToEnd(const std::vector<std::string>& argv, const ChildOptions& options = {});

// The full path of a program found on PATH, or nothing.
std::optional<std::string> FindProgram(const std::string& name);

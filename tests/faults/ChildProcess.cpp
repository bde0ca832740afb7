/*
 * Starts a program with its output on pipes, gathers what it writes and reaps it. The constructor
 * forks: the child side rearranges its descriptors and goes on to ExecChild, while the parent
 * keeps the opposite pipe ends. The read methods and Wait share those descriptors and the text
 * collected so far. Wait closes stdin, empties the terminal, then stdout, then stderr, and reaps
 * last, after which pid_ is -1 and the destructor has nothing left to kill.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void ReadAllInto(int fd, std::string& text) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Resetting the descriptor to -1 makes a second call harmless; the system may already have given
// the old number to another file.
void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const ChildOptions& options) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. A failure ends the child with 126 before the program starts.
    if (options.user &&
        (setgroups(0, nullptr) != 0 || setgid(*options.user) != 0 || setuid(*options.user) != 0)) {
        _exit(126);
    }
    if (options.fileSizeLimit) {
        // An ignored SIGXFSZ stays ignored across exec; a default one kills at the limit.
        signal(SIGXFSZ, options.killedAtLimit ? SIG_DFL : SIG_IGN);
        // The current limits are read first so that the hard limit keeps its value and just the
        // soft one is lowered.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(*options.fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The pointers refer to the strings in argv, which must stay alive until execv; execv also
    // needs the closing null pointer. It returns only on failure, so 127 means the program could
    // not be started. _exit avoids flushing stdio buffers copied from the parent.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
    int out[2], err[2], in[2];
    if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // forkpty puts all three standard streams of the child on the terminal. The dup2 calls below
    // move stdout back to its pipe and replace stdin, so stderr alone stays there.
    pid_ = options.stderrOnTerminal ? forkpty(&terminalFd_, nullptr, nullptr, nullptr) : fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (!options.stderrOnTerminal) {
            dup2(err[1], STDERR_FILENO);
        }
        if (options.keepStdinOpen) {
            dup2(in[0], STDIN_FILENO);
        } else {
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
        }
        // The child must also drop its copy of in[1]: while it held a write end of its own stdin,
        // it would not see end of file when the parent closes the other.
        for (const int fd : {out[0], out[1], err[0], err[1], in[0], in[1]}) {
            close(fd);
        }
        ExecChild(argv, options);
    }
    // While the parent held a write end, reading the matching pipe would not reach end of file
    // even after the child has ended.
    close(out[1]);
    close(err[1]);
    close(in[0]);
    outFd_ = out[0];
    errFd_ = err[0];
    inFd_ = in[1];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        Kill();
    }
    CloseFd(outFd_);
    CloseFd(errFd_);
    CloseFd(inFd_);
    CloseFd(terminalFd_);
}

std::optional<std::string> ChildProcess::ReadLine() {
    for (;;) {
        // With "ab\ncd" buffered, this returns "ab" and keeps "cd" for the next call. Bytes read
        // go to out_ as well, so Out() also holds a last line without "\n", which is not returned
        // here.
        const auto end = lineBuffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = lineBuffer_.substr(0, end);
            lineBuffer_.erase(0, end + 1);
            return line;
        }
        char buffer[256];
        const ssize_t n = outFd_ < 0 ? 0 : read(outFd_, buffer, sizeof buffer);
        if (n <= 0) {
            return std::nullopt;
        }
        lineBuffer_.append(buffer, static_cast<std::size_t>(n));
        out_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string ChildProcess::ReadTerminal(std::size_t count) {
    std::string text;
    char buffer[256];
    while (text.size() < count && terminalFd_ >= 0) {
        // A closed pseudo-terminal reads as EIO: the child has ended.
        const ssize_t n = read(terminalFd_, buffer, std::min(sizeof buffer, count - text.size()));
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    terminalSeen_ += text;
    return text;
}

bool ChildProcess::ReadTerminalUntil(const std::string& marker) {
    // The search begins marker.size() bytes before the text seen at entry ends, so a marker split
    // between two calls is found. With 20 bytes seen and a marker of 4, it begins at 16. Reading
    // byte by byte leaves whatever follows the marker unread.
    const std::size_t from = terminalSeen_.size();
    while (terminalSeen_.find(marker, from > marker.size() ? from - marker.size() : 0) ==
           std::string::npos) {
        if (ReadTerminal(1).empty()) {
            return false;
        }
    }
    return true;
}

void ChildProcess::CloseStdin() {
    CloseFd(inFd_);
}

void ChildProcess::Kill() {
    kill(pid_, SIGKILL);
    Wait();
}

// What is read here goes to out_ but not to lineBuffer_, so ReadLine afterwards returns just the
// lines it had already buffered.
void ChildProcess::Drain() {
    if (outFd_ >= 0) {
        std::string rest;
        ReadAllInto(outFd_, rest);
        out_ += rest;
        CloseFd(outFd_);
    }
    if (errFd_ >= 0) {
        ReadAllInto(errFd_, err_);
        CloseFd(errFd_);
    }
}

int ChildProcess::Wait() {
    if (pid_ <= 0) {
        return -1;
    }
    // A child that reads stdin until its end would otherwise keep running, and the reads below
    // would wait for it.
    CloseFd(inFd_);
    // The terminal first: a child blocked writing its progress there would never end.
    if (terminalFd_ >= 0) {
        ReadTerminal(SIZE_MAX);
        CloseFd(terminalFd_);
    }
    Drain();
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

ChildResult RunToEnd(const std::vector<std::string>& argv, const ChildOptions& options) {
    ChildProcess child(argv, options);
    const int status = child.Wait();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, child.Out(), child.Err()};
}

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // Without a further colon, find gives npos and min cuts it to the length. For "a:b" the
        // parts are 0 to 1 and 2 to 3; start then becomes 4, past the length 3, and the loop ends.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

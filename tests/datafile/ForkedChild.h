// A child process started by fork, with a pipe on which it reports; the parent kills it or
// waits for it. Used where another program, or a crash, has to be played.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

class ForkedChild {
public:
    explicit ForkedChild(const std::function<void(int reportFd)>& body) {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            body(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        readFd_ = fds[0];
    }
    ~ForkedChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        close(readFd_);
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    // Everything the child writes until it closes the pipe or dies.
    std::string ReadAll() {
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = read(readFd_, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    // Blocks until the child reports one byte; false when it died first.
    bool WaitForReport() {
        char byte;
        return read(readFd_, &byte, 1) == 1;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        const int status = Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

// Sends `text` to the parent; a child that cannot report ends at once.
inline void Report(int fd, const std::string& text) {
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        _exit(2);
    }
}

// What a child running as another user (and group of the same number) reports; the parent must
// be root.
inline std::string RunAsUser(uid_t user, const std::function<std::string()>& body) {
    ForkedChild child([&](int fd) {
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) {
            Report(fd, "setuid failed");
            _exit(1);
        }
        Report(fd, body());
    });
    const std::string report = child.ReadAll();
    child.Wait();
    return report;
}

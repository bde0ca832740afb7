#include "StreamTempCleanup.h"

// Windows has no such signals: StreamTempCleanupWindows.cpp handles its console events.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A signal handler reaches nothing but static storage: the folder's path, set before the
// handlers are installed and cleared after they are removed.
char folderPath[4096];
struct sigaction previous[std::size(Signals)];

// The entries of the folder (it holds files only), then the folder; no allocation.
void EmptyAndRemove() {
    const int dir = open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long n = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
                    unlinkat(dir, name, 0);
                }
                at += entry->d_reclen;
            }
        }
        close(dir);
    }
    rmdir(folderPath);
}

void OnSignal(int signal) {
    EmptyAndRemove();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

StreamTempCleanup::StreamTempCleanup(const std::string& folder) {
    if (folder.size() >= sizeof folderPath) {
        return;
    }
    std::memcpy(folderPath, folder.c_str(), folder.size() + 1);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : Signals) {
        sigaddset(&action.sa_mask, s);
    }
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        sigaction(Signals[i], nullptr, &previous[i]);
        // A signal the caller ignores (nohup, a shell's background job) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) {
            sigaction(Signals[i], &action, nullptr);
        }
    }
}

StreamTempCleanup::~StreamTempCleanup() {
    if (folderPath[0] == '\0') {
        return;
    }
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        sigaction(Signals[i], &previous[i], nullptr);
    }
    folderPath[0] = '\0';
}

#endif

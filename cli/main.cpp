#include "CliCommand.h"
#include "FileNameText.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace {

// A closed standard stream would hand its number to the next file the program opens, and what
// is printed would land in that file. A read-only /dev/null takes its place: writes to it fail,
// and the failure is reported.
void KeepStandardStreamsTaken() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    KeepStandardStreamsTaken();
    QCoreApplication app(argc, argv);
    CliStreams io{std::cout, std::cerr};
    // Arguments are taken from argv itself: file names that are not UTF-8 survive unchanged.
    const int code = RunCli(ArgumentsFromArgv(argc, argv), io);
    std::cout.flush();
    if (std::cout.fail() && code == CliSuccess) {
        return ReportOutputFailure(io);
    }
    return code;
}

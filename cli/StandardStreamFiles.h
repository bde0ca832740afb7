// "-" as a file name: standard input or standard output. It sits in front of a command, so
// that every format the command reads or writes works through a pipe: standard input is first
// copied into a temporary file, which the command opens like any other, and what the command
// writes to "-" goes into a temporary file that reaches standard output only once the command
// has succeeded: a failed command writes nothing there. Messages name such a file "-".
#pragma once

#include "CliCommand.h"

#include <functional>
#include <string>

struct StreamPaths {
    std::string* input = nullptr;  // replaced when "-"
    std::string* output = nullptr; // replaced when "-"
    // The output's extension when it is "-" (".csv", ".sta"), which decides its format.
    const char* outputExtension = ".csv";
};

// Runs `command` with the "-" among `paths` replaced by temporary files, then copies a
// temporary output to standard output. Returns the command's status, or CliFileError when
// standard input could not be read or standard output not written.
int WithStandardStreams(CliStreams& io, const StreamPaths& paths,
                        const std::function<int(CliStreams&)>& command);

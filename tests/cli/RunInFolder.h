// A test's run of one of the real programs in a folder of its own.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct CliResult {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` (shell syntax) in `folder`: its exit code and both streams.
// Standard error passes through a file in the folder, which is removed again.
inline CliResult RunInFolder(const std::string& folder, const std::string& program,
                             const std::string& arguments) {
    const std::string command =
        "cd '" + folder + "' && '" + program + "' " + arguments + " 2>stderr.txt";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int status = pclose(pipe);
    const std::string errPath = folder + "/stderr.txt";
    std::string err;
    {
        std::ifstream in(errPath, std::ios::binary);
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(errPath);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

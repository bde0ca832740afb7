// Programs run under strace, which makes chosen system calls fail (`-e inject=...`).
#pragma once

#include <optional>
#include <string>
#include <vector>

// strace's path when it is installed and may trace here (a container may forbid ptrace).
std::optional<std::string> UsableStrace();

// `argv` under `strace -f` with these `-e` expressions, the trace written to `log`. With
// `onlyTraced` the program stops only for the calls of a `trace=` expression (a seccomp
// filter), which is many times faster for a program that makes thousands of other calls.
std::vector<std::string> Traced(const std::string& strace,
                                const std::vector<std::string>& expressions,
                                const std::vector<std::string>& argv,
                                const std::string& log = "/dev/null", bool onlyTraced = false);

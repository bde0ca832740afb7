/*
 * Probes once per process whether strace can trace here, and builds argument vectors that run a
 * command under it; the caller starts them.
 */
#include "TracedRun.h"

#include "ChildProcess.h"

#include <cstdlib>

std::optional<std::string> UsableStrace() {
    // The trial runs on the first call only; later calls reuse its result, even an empty one.
    static const std::optional<std::string> usable = []() -> std::optional<std::string> {
        const auto strace = FindProgram("strace");
        if (!strace || RunToEnd({*strace, "-o", "/dev/null", "/bin/true"}).exitCode != 0) {
            return std::nullopt;
        }
        return strace;
    }();
    return usable;
}

std::vector<std::string> Traced(const std::string& strace,
                                const std::vector<std::string>& expressions,
                                const std::vector<std::string>& argv, const std::string& log,
                                bool onlyTraced) {
    // LeakSanitizer cannot work under ptrace: in a sanitized build it would end the traced
    // program with a status of its own instead of the program's.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // detect_leaks=0 comes last so that it overrides an earlier setting in the inherited options.
    std::vector<std::string> traced{
        "/usr/bin/env",
        std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0",
        strace,
        "-f",
        "-o",
        log};
    // strace accepts this option only together with -f, given above.
    if (onlyTraced) {
        traced.push_back("--seccomp-bpf");
    }
    for (const std::string& expression : expressions) {
        traced.push_back("-e");
        traced.push_back(expression);
    }
    // The command must follow every option: strace takes the first non-option argument as the
    // program.
    traced.insert(traced.end(), argv.begin(), argv.end());
    return traced;
}

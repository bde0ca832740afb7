// A one-line progress bar on a terminal; silent when the stream is not a terminal, so pipes
// and logs get no control characters.
#pragma once

#include <cstdint>
#include <cstdio>

class TerminalProgress {
public:
    TerminalProgress(std::FILE* stream, const char* label);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Update(std::int64_t done, std::int64_t total);
    // Clears the line, so that a following message starts clean.
    void Finish();

private:
    std::FILE* stream_;
    const char* label_;
    bool enabled_;
    int shownPercent_ = -1;
};

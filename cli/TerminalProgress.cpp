/*
 * Redraws one line by returning to its start. shownPercent_ holds the percentage on screen, or -1
 * when nothing is drawn, which makes repeated Finish calls harmless.
 */
#include "TerminalProgress.h"

#include <unistd.h>

namespace {
constexpr int BarWidth = 40;
} // namespace

TerminalProgress::TerminalProgress(std::FILE* stream, const char* label)
    : stream_(stream)
    , label_(label)
    , enabled_(isatty(fileno(stream)) == 1) {}

TerminalProgress::~TerminalProgress() {
    Finish();
}

void TerminalProgress::Update(std::int64_t done, std::int64_t total) {
    if (!enabled_ || total <= 0) {
        return;
    }
    // Both divisions round down: 37 of 120 gives 30 percent, and 30 percent of 40 places gives 12
    // marks.
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == shownPercent_) {
        return; // redrawing an unchanged line would cost more than the work it reports
    }
    shownPercent_ = percent;
    const int filled = percent * BarWidth / 100;
    std::fprintf(stream_, "\r%s [", label_);
    for (int i = 0; i < BarWidth; ++i) {
        std::fputc(i < filled ? '#' : '.', stream_);
    }
    std::fprintf(stream_, "] %3d%%", percent);
    std::fflush(stream_);
}

void TerminalProgress::Finish() {
    if (enabled_ && shownPercent_ >= 0) {
        std::fprintf(stream_, "\r\033[K");
        std::fflush(stream_);
    }
    // Forgetting the percentage lets a later Update draw again, even at the same value.
    shownPercent_ = -1;
}

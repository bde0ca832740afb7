// Reading a help file's contents: the sitemap parse of a contents file of 100,000 entries,
// each nested in the one before (the hostile contents file of the tests), median of 5.
//   bench_help_contents
#include "HhcContents.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    constexpr int Entries = 100'000;
    constexpr int Rounds = 5;
    const QByteArray entry = "<UL><LI><OBJECT><param name=\"Name\" value=\"L\"></OBJECT>";
    const QByteArray hhc = "<HTML><BODY>" + entry.repeated(Entries) +
                           QByteArray("</UL>").repeated(Entries) + "</BODY></HTML>";
    std::vector<double> times(Rounds);
    for (double& time : times) {
        QElapsedTimer timer;
        timer.start();
        const auto entries = ParseHhcContents(hhc);
        time = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (entries.size() != Entries) {
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("contents of %d nested entries (%lld bytes), median of %d: %.1f ms\n", Entries,
                static_cast<long long>(hhc.size()), Rounds, times[Rounds / 2]);
    return 0;
}

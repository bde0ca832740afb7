// The window's series run on a 100,000-case design, offscreen, against the same run without
// any progress drawing: the difference is what the progress fill's repaints cost.
//   QT_QPA_PLATFORM=offscreen bench_series_window FOLDER
#include "AppSetup.h"
#include "AppState.h"
#include "ConfigText.h"
#include "DesignSeries.h"
#include "StaDesignData.h"
#include "StaFile.h"
#include "Startup.h"
#include "StartupConfig.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::int32_t Cases = 100'000;

// Answers the window's questions without a user: messages return at once, and a request for a file
// gets Path, which must be set before it is asked for.
class SilentDialogs final : public UserDialogs {
public:
    void ShowMessage(const QString&, const QString&, MessageIcon) override {}
    OpenFileAnswer AskOpenFileName(const OpenFileRequest&) override { return {Path, 0}; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    QString Path;
};

bool MakeDesign(const QString& path) {
    const StaHandle h = StaCreateFile(3, Cases, QFile::encodeName(path).constData());
    for (std::int32_t c = 1; c <= Cases; ++c) {
        // The remainders keep the three factors within 0 to 240, 210 to 490 and 0 to 100. Case
        // 241, for example, gets 0, 451 and 39.
        StaSetData(h, 1, c, c % 241);
        StaSetData(h, 2, c, 210 + c % 281);
        StaSetData(h, 3, c, c % 101);
    }
    return h != 0 && StaCloseFile(h) == StaOk;
}

// An odd number, so that the median is one of the measured times: index 7 / 2 = 3 of the sorted
// seven.
constexpr int Rounds = 7;

// Takes the values by copy, so sorting leaves the caller's rounds in their order.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_series_window FOLDER\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]) + "/bench_window.sta";
    ApplyProgramFont(app);
    // The state and the dialogs are declared before the window, so they still exist while it is
    // being destroyed.
    AppState state;
    SilentDialogs dialogs;
    StartupServices services;
    services.Window.Dialogs = &dialogs;
    ConfigTextTable config = ConfigTextTable::Shipped();
    // The mode has to be switched on in the table before Main receives it; ChooseSeriesMode below
    // relies on it.
    config.Set(ConfigId::SeriesModeEnabled, "1");
    const auto window = Main(state, config, services);
    window->ChooseSeriesMode();
    // Events left over from building the window and changing its mode are handled here, so that
    // they do not count in the first round.
    app.processEvents();

    std::vector<double> withWindow(Rounds);
    std::vector<double> bare(Rounds);
    for (std::size_t round = 0; round < Rounds; ++round) {
        // Both runs of a round start from a newly written design, so neither works on what the
        // other left in the file.
        if (!MakeDesign(path)) {
            return 1;
        }
        dialogs.Path = path;
        // Browsing comes before the timer starts, so choosing the file is not part of the run's
        // time.
        window->Series().OnBrowseClicked();
        QElapsedTimer timer;
        timer.start();
        window->Series().OnStartClicked();
        withWindow[round] = static_cast<double>(timer.nsecsElapsed()) / 1e6;

        if (!MakeDesign(path)) {
            return 1;
        }
        // The open is likewise outside the time: the timer is restarted only after it, and only
        // the loop is measured.
        StaDesignData design(StaOpenFile(QFile::encodeName(path).constData()));
        timer.start();
        const SeriesRunResult run = RunDesignSeries(design, state.Experiment, 0);
        bare[round] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (run.Status != SeriesRunStatus::Completed) {
            return 1;
        }
    }
    const double w = Median(withWindow);
    const double b = Median(bare);
    std::printf("series run of %d cases, median of %d:\n", Cases, Rounds);
    std::printf("  window (with progress repaints): %8.1f ms\n", w);
    std::printf("  loop alone (no progress):        %8.1f ms\n", b);
    // The share is taken of the window's time: medians of 200 ms and 150 ms give 100 * 50 / 200 =
    // 25 %.
    std::printf("  repaint share: %.1f %%\n", 100.0 * (w - b) / w);
    QFile::remove(path);
    return 0;
}

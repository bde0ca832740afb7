// The column dialog on the largest file the format allows, 32,767 variables, offscreen: the
// time to build it (every name read and listed), to show it with its first paint, and for
// "O K" on the last three variables. For comparison, the first paint once more with the list
// measuring every item's size, as a list does unless told that its items are all alike.
//   QT_QPA_PLATFORM=offscreen bench_column_dialog FOLDER
#include "AppSetup.h"
#include "Form2.h"
#include "StaFile.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::int16_t Variables = 32767;
constexpr int Rounds = 5;

class SilentDialogs final : public UserDialogs {
public:
    void ShowMessage(const QString&, const QString&, MessageIcon) override {}
    OpenFileAnswer AskOpenFileName(const OpenFileRequest&) override { return {}; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
};

bool MakeFile(const QString& path) {
    const StaHandle h = StaCreateFile(Variables, 1, QFile::encodeName(path).constData());
    bool ok = h != 0;
    for (int v = 1; ok && v <= Variables; ++v) {
        const QByteArray name = "Hőmérséklet a reaktorban, " + QByteArray::number(v) + ". szonda";
        ok = StaSetVarName(h, static_cast<std::int16_t>(v), name.constData()) == StaOk;
    }
    return StaCloseFile(h) == StaOk && ok;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_column_dialog FOLDER\n");
        return 2;
    }
    ApplyProgramFont(app);
    const QString path = QString::fromLocal8Bit(argv[1]) + "/bench_columns.sta";
    if (!MakeFile(path)) {
        return 1;
    }
    SilentDialogs dialogs;
    std::vector<double> build(Rounds);
    std::vector<double> shown(Rounds);
    std::vector<double> ok(Rounds);
    std::vector<double> measured(Rounds);
    for (int round = 0; round < Rounds; ++round) {
        const StaHandle h = StaOpenFile(QFile::encodeName(path).constData());
        QElapsedTimer timer;
        timer.start();
        Form2 dialog(h, 3, dialogs);
        build[round] = Milliseconds(timer);
        timer.start();
        dialog.show();
        dialog.repaint();
        shown[round] = Milliseconds(timer);
        auto* list = dialog.findChild<QListWidget*>("List1");
        for (int i : {32764, 32765, 32766}) {
            list->item(i)->setSelected(true);
        }
        timer.start();
        dialog.findChild<QPushButton*>("Command1")->click();
        ok[round] = Milliseconds(timer);
        if (dialog.FactorColumnOffset() != 32764) {
            return 1;
        }
        StaCloseFile(h);

        Form2 again(StaOpenFile(QFile::encodeName(path).constData()), 3, dialogs);
        again.findChild<QListWidget*>("List1")->setUniformItemSizes(false);
        timer.start();
        again.show();
        again.repaint();
        measured[round] = Milliseconds(timer);
        again.reject(); // closes the file
    }
    std::printf("column dialog, %d variables, median of %d:\n", Variables, Rounds);
    std::printf("  build (names read and listed): %8.1f ms\n", Median(build));
    std::printf("  show with first paint:         %8.1f ms\n", Median(shown));
    std::printf("  O K on the last three:          %8.1f ms\n", Median(ok));
    std::printf("  show with first paint, every item measured: %8.1f ms\n", Median(measured));
    QFile::remove(path);
    return 0;
}

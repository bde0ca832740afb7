// meresszim-tanar: the instructor's key to the hidden experiment of this build.
#include "FileNameText.h"
#include "TanarCli.h"

#include <QGuiApplication>

#include <iostream>
#include <memory>

namespace {

QtMessageHandler QtDefaultHandler = nullptr;

// Off screen without a desktop session Qt says that it falls back to a runtime folder of its
// own; that is no news to an instructor running the program in a terminal or a script.
void WithoutRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
    if (!message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        QtDefaultHandler(type, context, message);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QtDefaultHandler = qInstallMessageHandler(WithoutRuntimeFolderNotice);
    // Byte-exact: a file name that is not UTF-8 reaches the file system as it was typed.
    const QStringList arguments = ArgumentsFromArgv(argc, argv);
    // Pictures are drawn off screen: the program never opens a window, and without pictures
    // it needs no graphics at all.
    std::unique_ptr<QCoreApplication> app;
    if (TanarDraws(arguments)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    CliStreams io{std::cout, std::cerr, nullptr, &TanarProgram()};
    const int code = RunTanar(arguments, io);
    std::cout.flush();
    return code == CliSuccess ? ReportOutputFailure(io) : code;
}

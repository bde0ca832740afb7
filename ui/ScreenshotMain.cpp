// Writes a picture of the main window as it stands after start-up, for the README:
//   QT_QPA_PLATFORM=offscreen build/bin/meresszim-screenshot docs/screenshot.png
#include "AppSetup.h"
#include "AppState.h"
#include "QtUserDialogs.h"
#include "Startup.h"
#include "StartupConfig.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTranslator translator;
    InstallHungarianTranslation(app, translator);
    ApplyProgramFont(app);
    const QStringList arguments = QCoreApplication::arguments();
    // The program's own name counts as an argument: two mean a path alone, three need --series
    // last, and anything else ends with status 2 before a window is made.
    const bool series = arguments.size() == 3 && arguments.at(2) == QStringLiteral("--series");
    if (arguments.size() != 2 && !series) {
        QTextStream(stderr) << "Használat: meresszim-screenshot KIMENET.png [--series]\n";
        return 2;
    }
    // --series: the series panel, as a configuration that offers it shows it.
    ConfigTextTable config = ConfigTextTable::Shipped();
    if (series) {
        // Set before Main() runs, since Main() reads this setting and hides the series mode when
        // it is off.
        config.Set(ConfigId::SeriesModeEnabled, QStringLiteral("1"));
    }

    // Declared before the window, so that both are destroyed after it.
    AppState state;
    QtUserDialogs dialogs;
    StartupServices services;
    services.Window.Dialogs = &dialogs;
    services.Window.ProgramFolder = QCoreApplication::applicationDirPath();
    const std::unique_ptr<Form1> window = Main(state, config, services);
    if (!window) {
        return StartupFailureExitStatus;
    }
    if (series) {
        window->ChooseSeriesMode();
    }
    // exec() is not called here, so the events waiting after show() are handled once before the
    // picture is taken.
    QCoreApplication::processEvents();
    if (!window->grab().save(arguments.at(1))) {
        QTextStream(stderr) << "A kép mentése nem sikerült: " << arguments.at(1) << '\n';
        return 1;
    }
    return 0;
}

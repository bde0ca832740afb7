// The program: --help and --version without a display; otherwise Qt set up in Hungarian,
// start-up, then the window's event loop.
#include "AppSetup.h"
#include "AppState.h"
#include "DataFolder.h"
#include "DisplayFailure.h"
#include "ProgramOptions.h"
#include "QtUserDialogs.h"
#include "SignalExit.h"
#include "Startup.h"
#include "WhatsThisSource.h"

#include <QApplication>
#include <QSettings>
#include <QTranslator>

#include <iostream>
#include <optional>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    if (const auto status = AnswerInformationOption(arguments, std::cout)) {
        return *status;
    }

    std::optional<DisplayFailureGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    displayGuard.reset();
    QGuiApplication::setDesktopFileName(QStringLiteral(MERESSZIM_APP_ID));
    QTranslator translator;
    InstallHungarianTranslation(app, translator);
    ApplyProgramFont(app);

    AppState state;
    QtUserDialogs dialogs;
    StartupServices services;
    services.Window.Dialogs = &dialogs;
    services.Window.ProgramFolder = QCoreApplication::applicationDirPath();
    services.Window.DataFolder = [places =
                                      StandardDataFolderPlaces(services.Window.ProgramFolder)] {
        return PrepareDataFolder(places);
    };
    services.Window.EndProgram = [] { QCoreApplication::exit(0); };
    // Per user: ~/.config/meresszim/meresszim.ini; on Windows in the roaming application data.
    services.Window.SettingsFile =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("meresszim"),
                  QStringLiteral("meresszim"))
            .fileName();
    services.RegisterHelpFile = [&state, folder = services.Window.ProgramFolder] {
        state.WhatsThisHelpSource = WhatsThisSourceFor(folder);
    };

    std::unique_ptr<Form1> window;
    const SignalExit signalExit([&window] {
        if (window) {
            window->close();
        }
    });
    try {
        window = Main(state, ConfigTextTable::Shipped(), services);
    } catch (const ConfigError& error) {
        ReportStartupFailure(dialogs, error);
    }
    if (!window) {
        return StartupFailureExitStatus;
    }
    return app.exec();
}

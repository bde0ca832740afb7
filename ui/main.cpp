// The program: Qt set up in Hungarian, start-up, then the window's event loop.
#include "AppSetup.h"
#include "AppState.h"
#include "QtUserDialogs.h"
#include "Startup.h"
#include "WhatsThisSource.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTranslator translator;
    InstallHungarianTranslation(app, translator);
    ApplyProgramFont(app);

    AppState state;
    QtUserDialogs dialogs;
    StartupServices services;
    services.Window.Dialogs = &dialogs;
    services.Window.ProgramFolder = QCoreApplication::applicationDirPath();
    services.Window.EndProgram = [] { QCoreApplication::exit(0); };
    services.RegisterHelpFile = [&state, folder = services.Window.ProgramFolder] {
        state.WhatsThisHelpSource = WhatsThisSourceFor(folder);
    };

    std::unique_ptr<Form1> window;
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

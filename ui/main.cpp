// The program: --help and --version without a display; otherwise Qt set up in Hungarian,
// start-up, then the window's event loop.
#include "AppSetup.h"
#include "AppState.h"
#include "BuildSecret.h"
#include "DataFolder.h"
#include "DisplayFailure.h"
#include "HelpButton.h"
#include "ProgramOptions.h"
#include "QtUserDialogs.h"
#include "SignalExit.h"
#include "Startup.h"
#include "StudentIdDialog.h"
#include "StudentSession.h"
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
    // Answered before QApplication is constructed, because that construction is the step that
    // needs a display.
    if (const auto status = AnswerInformationOption(arguments, std::cout)) {
        return *status;
    }

    // The guard covers only the QApplication constructor; the reset below ends it as soon as that
    // has succeeded.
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
    // The places are worked out now and copied into the lambda, while PrepareDataFolder runs only
    // when the callback is called. ProgramFolder must therefore be set before this line.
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
#ifdef Q_OS_WIN
    // On Windows every help path goes through the system viewer, popups included.
    services.Popup = [&state](QWidget& control, const QString& text) {
        return ShowProgramPopup(state.AppHelp, control.window()->winId(), text);
    };
#endif

    // Declared after state, dialogs and services, so it is destroyed before them; the callbacks
    // above hold references or pointers to those objects.
    std::unique_ptr<Form1> window;
    // The lambda refers to the window pointer itself, so it sees the window once Main has returned
    // it; until then the pointer is null and the call does nothing. Being declared later,
    // signalExit is also destroyed before the pointer it refers to.
    const SignalExit signalExit([&window] {
        if (window) {
            window->close();
        }
    });
    try {
        // Asked once, in a build with student variants only.
        const auto askStudentId = []() -> std::optional<QString> {
            StudentIdDialog dialog;
            if (dialog.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            return dialog.StudentId();
        };
        const auto session = StartStudentSession(ConfigTextTable::Shipped(), BuiltInSeal().Key,
                                                 StudentIdStore(), askStudentId);
        // No identifier was given: the program ends with the failure status but shows no message,
        // unlike the ConfigError path.
        if (!session) {
            return StartupFailureExitStatus;
        }
        if (!session->StudentId.isEmpty()) {
            // Filled before Main receives the state; without variants the identifier is empty and
            // RowChecks is left alone.
            state.RowChecks.emplace(BuiltInSeal().Key, session->StudentId);
        }
        window = Main(state, session->Table, services);
        if (window) {
            // Extends the title the window already has, so this must follow Main; an empty
            // identifier leaves the title as it was.
            window->setWindowTitle(StudentWindowTitle(window->windowTitle(), session->StudentId));
        }
    } catch (const ConfigError& error) {
        ReportStartupFailure(dialogs, error);
    }
    // Reached with no window either after a reported ConfigError or when Main itself returned
    // none, so both end with the same status.
    if (!window) {
        return StartupFailureExitStatus;
    }
    return app.exec();
}

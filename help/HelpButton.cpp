/*
 * Opens the manual or a text popup through one HTMLHelp object that the caller keeps. Each entry
 * point first gets that object from ProgramHelp, which creates it if the pointer is empty and sets
 * the manual's path, then writes its own settings and calls a display method. Settings stay in the
 * object between calls, so each entry point writes what it relies on before displaying.
 */
#include "HelpButton.h"

#include "HelpContextMap.h"
#include "HelpPaths.h"
#include "ProgramFiles.h"

#include <QCoreApplication>

namespace {
const QString StartTopic = QStringLiteral("Sugo.htm");

// The program's one help object, set on the manual beside the program or installed.
HTMLHelp& ProgramHelp(std::unique_ptr<HTMLHelp>& AppHelp, const QString& programFolder,
                      const HTMLHelpFactory& create) {
    const QString folder =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    // Only the call that finds the pointer empty uses the factory; the path below is set on every
    // call, so a later folder still takes effect.
    if (!AppHelp)
        AppHelp =
            create ? create() : std::make_unique<HTMLHelp>(MakePlatformHelpServices(), folder);
    AppHelp->CHMFile(JoinHelpPath(ProgramHelpFolder(folder), QStringLiteral("Sugo.chm")));
    return *AppHelp;
}
} // namespace

void OpenProgramHelp(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                     const QString& programFolder, const HTMLHelpFactory& create) {
    HTMLHelp& help = ProgramHelp(AppHelp, programFolder, create);
    // Both settings are written on every click, so nothing else is ever displayed.
    help.HHTopicURL(StartTopic);
    help.HHDisplayTopicURL(callingForm);
}

void OpenProgramHelpContext(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                            qint32 contextId, const QString& programFolder,
                            const HTMLHelpFactory& create) {
    HTMLHelp& help = ProgramHelp(AppHelp, programFolder, create);
    // Reads the path that ProgramHelp has just set, so it must come after it.
    const QString topic = HelpContextTopic(help.CHMFile(), contextId);
    help.HHTopicURL(topic.isEmpty() ? StartTopic : topic);
    help.HHDisplayTopicURL(callingForm);
}

bool ShowProgramPopup(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                      const QString& text, const QString& programFolder,
                      const HTMLHelpFactory& create) {
    HTMLHelp& help = ProgramHelp(AppHelp, programFolder, create);
    // Clears a popup file left from an earlier use of the object, so none goes along with this
    // text.
    help.HHPopupFile(QString());
    help.HHPopupText(text);
    help.HHDisplayPopup(callingForm);
    return help.LastPopupShown();
}

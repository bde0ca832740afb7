#include "HelpButton.h"

#include "HelpPaths.h"
#include "ProgramFiles.h"

#include <QCoreApplication>

void OpenProgramHelp(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                     const QString& programFolder, const HTMLHelpFactory& create) {
    const QString folder =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    if (!AppHelp)
        AppHelp =
            create ? create() : std::make_unique<HTMLHelp>(MakePlatformHelpServices(), folder);
    // Both settings are written on every click, so nothing else is ever displayed.
    AppHelp->CHMFile(JoinHelpPath(ProgramHelpFolder(folder), QStringLiteral("Sugo.chm")));
    AppHelp->HHTopicURL(QStringLiteral("Sugo.htm"));
    AppHelp->HHDisplayTopicURL(callingForm);
}

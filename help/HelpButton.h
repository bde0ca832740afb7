#pragma once
// The help button of the main window: opens the manual "Sugo.chm" beside the program (or in
// the installed data folder, ProgramFiles.h) on its start topic "Sugo.htm". The window keeps
// AppHelp; it is created here on the first click.

#include "HTMLHelp.h"

#include <functional>
#include <memory>

using HTMLHelpFactory = std::function<std::unique_ptr<HTMLHelp>()>;

// programFolder empty: the program's own folder. create empty: the platform's services.
void OpenProgramHelp(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                     const QString& programFolder = QString(),
                     const HTMLHelpFactory& create = HTMLHelpFactory());

#pragma once
// The help button of the main window: opens the manual "Sugo.chm" beside the program (or in
// the installed data folder, ProgramFiles.h) on its start topic "Sugo.htm". F1 opens the same
// manual through the same class at the topic of a control's help context number. The window keeps
// AppHelp; it is created here on first use.

#include "HTMLHelp.h"

#include <functional>
#include <memory>

using HTMLHelpFactory = std::function<std::unique_ptr<HTMLHelp>()>;

// programFolder empty: the program's own folder. create empty: the platform's services.
void OpenProgramHelp(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                     const QString& programFolder = QString(),
                     const HTMLHelpFactory& create = HTMLHelpFactory());

// The manual at the topic that the context number stands for in the manual's context map;
// at its start topic when the map has no topic for it.
void OpenProgramHelpContext(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                            qint32 contextId, const QString& programFolder = QString(),
                            const HTMLHelpFactory& create = HTMLHelpFactory());

// A control's What's-This text in the viewer's text popup at the mouse, in the popup's default
// font and colours; false when no viewer showed it.
bool ShowProgramPopup(std::unique_ptr<HTMLHelp>& AppHelp, HelpWindowHandle callingForm,
                      const QString& text, const QString& programFolder = QString(),
                      const HTMLHelpFactory& create = HTMLHelpFactory());

#pragma once
// Window services of the help class on Qt platforms.

#include "HelpPlatform.h"

class QtWindowCommands final : public HelpWindowCommands {
public:
    // Our viewer window has no jump-to-URL command in its system menu, so there is nothing to
    // remove; the window manager owns the rest of that menu.
    void DeleteSystemMenuItem(HelpWindowHandle, unsigned int) override {}
    // Qt's What's-This mode is application-wide; the next click on any window is answered.
    void EnterWhatsThisMode(HelpWindowHandle window) override;
};

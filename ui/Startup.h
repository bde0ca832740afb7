// The start-up procedure Main: the configuration steps of the engine interleaved with the
// window's steps, in their fixed order. A configuration failure is reported in a critical box
// and start-up gives up; the caller then ends the program with StartupFailureExitStatus.
#pragma once

#include "ConfigText.h"
#include "Form1.h"
#include "WhatsThisInstaller.h"

#include <functional>
#include <memory>

struct AppState;

inline constexpr int StartupFailureExitStatus = 1;

struct StartupServices {
    Form1Services Window;
    // Step 1: registers the help file for context and What's-This help (sets
    // AppState::WhatsThisHelpSource); the window is then given its popup texts.
    std::function<void()> RegisterHelpFile;
    // Shows a control's What's-This text in the system viewer's popup; empty: Qt's popup.
    WhatsThisPopup Popup;
};

// The window on screen with the factor grid filled and the model loaded; null after a
// reported failure.
std::unique_ptr<Form1> Main(AppState& state, const ConfigTextTable& config,
                            const StartupServices& services);

// The critical box of a failed start-up.
void ReportStartupFailure(UserDialogs& dialogs, const ConfigError& error);

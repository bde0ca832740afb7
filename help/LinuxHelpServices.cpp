/*
 * Builds the set of help services for Linux, creating new objects on each call.
 */
#include "ChmHelpViewer.h"
#include "HelpPlatform.h"
#include "LocalFileSearch.h"
#include "QtHelpMessageBox.h"
#include "QtWindowCommands.h"
#include "SettingsHelpRegistry.h"
#include "ViewerVersionInfo.h"

HelpServices MakePlatformHelpServices() {
    auto box = std::make_shared<QtHelpMessageBox>();
    HelpServices services;
    // The viewer and the set get the same box, so one box object serves both.
    services.Viewer = std::make_shared<ChmHelpViewer>(box);
    services.FileSearch = std::make_shared<LocalFileSearch>();
    services.Box = box;
    services.Registry = std::make_shared<SettingsHelpRegistry>();
    services.Versions = std::make_shared<ViewerVersionInfo>();
    services.Windows = std::make_shared<QtWindowCommands>();
    return services;
}

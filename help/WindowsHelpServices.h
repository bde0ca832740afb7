#pragma once
// Windows only: the system's help services with their components named, so that tests can put
// a recording viewer, or none at all, where the system's viewer and versions are looked for.
// MakePlatformHelpServices() uses the system's own: "hhctrl.ocx" and "shdocvw.dll".

#include "HelpPlatform.h"

// library: a DLL name or path exporting HtmlHelpA; loaded on the first call.
std::shared_ptr<HelpViewer> MakeWindowsHelpViewer(const QString& library);

// viewerFile, browserFile: file names in the system folder whose versions are read.
std::shared_ptr<HelpVersionInfo> MakeWindowsVersionInfo(const QString& viewerFile,
                                                        const QString& browserFile);

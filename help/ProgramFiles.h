#pragma once
// Where the program's own files are. A build folder, and a program copied anywhere as one
// folder, keep the manual and the sample designs beside the program; an installed program
// keeps them in its prefix's data folder (share/meresszim beside bin/).

#include <QString>

// The data folder of an installed program whose executable lies in `programFolder`.
QString InstalledDataFolder(const QString& programFolder);

// The folder that holds the manual "Sugo.chm": the program's folder when the manual is there,
// else the installed data folder when it is there. When neither holds it, the program's
// folder, so that the missing-file warning names the place the program looked first.
QString ProgramHelpFolder(const QString& programFolder);

// The folder the file dialogs start in. The program's own "Adatok" where a file can be
// created in it (a build folder, a program folder the user owns), as designed; otherwise
// "Adatok" in the user's documents folder, created on first use with the sample designs
// copied into it, so that an installed program never starts a student in a folder that
// refuses to save. The user's own files are never overwritten.
#pragma once

#include <QString>

#include <functional>

struct DataFolderPlaces {
    // Its "Adatok" is the designed start.
    QString ProgramFolder;
    QString DocumentsFolder;
    // Where the sample designs are read from when a documents "Adatok" is made.
    QString SamplesFolder;
    // Whether a file can be created in a folder; empty: CanCreateFileIn.
    std::function<bool(const QString&)> CanSaveIn;
};

// The places for the user running the program in `programFolder`: the user's documents
// folder, and the samples beside the program or else in the installed data folder.
DataFolderPlaces StandardDataFolderPlaces(const QString& programFolder);

// The folder for a file dialog, made ready: a documents "Adatok" that does not exist yet is
// created and the samples are copied into it. When even that cannot be created, the
// designed folder.
QString PrepareDataFolder(const DataFolderPlaces& places);

// Tries to create (and removes) a file in `folder`: the one sure test on every platform.
bool CanCreateFileIn(const QString& folder);

// What the log's and the design's file dialogs share: the data formats they offer, the
// extension a typed name without one gets, and the message of a file that cannot be opened.
#pragma once

#include "FileDialogMemory.h"
#include "UserDialogs.h"

#include <QString>

#include <functional>

// A dialog over the data folder offering every data format, the program's own first, with
// `selectedFilter` chosen at first.
OpenFileRequest DataFileRequest(const QString& dataFolder, bool allowNewFile,
                                int selectedFilter = 0);

// The two file dialogs of the window: the new measurement log's, which starts on the
// program's own format, and the design's, which starts on "Minden adatfájl" so that
// spreadsheet designs show.
enum class DataFileDialogKind { MeasurementLog, Design };
// The filter the dialog starts on when it remembers none.
int DefaultDataFileFilter(DataFileDialogKind kind);

// Asks for a data file: in the folder and with the filter chosen last in this dialog, else in
// `dataFolder` with the dialog's own first filter. Returns the path with the chosen filter's
// extension where the name has none (for a design, only when the bare name is no file), and
// remembers its folder and filter; empty when the user cancelled.
QString AskDataFile(UserDialogs& dialogs, FileDialogMemory& memory, DataFileDialogKind kind,
                    const std::function<QString()>& dataFolder);

// The chosen path; a name without an extension gets the chosen filter's (its first pattern's;
// .sta for "all data files"), a name that ends in a dot gets it without a second dot. With
// `onlyIfMissing`, only when the bare name is no file.
QString WithFilterExtension(const OpenFileAnswer& answer, const QString& filter,
                            bool onlyIfMissing);

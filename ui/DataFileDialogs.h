// What the log's and the design's file dialogs share: the data formats they offer, the
// extension a typed name without one gets, and the message of a file that cannot be opened.
#pragma once

#include "UserDialogs.h"

#include <QString>

// A dialog over the data folder offering every data format, the program's own first.
OpenFileRequest DataFileRequest(const QString& dataFolder, bool allowNewFile);

// The chosen path; a name without an extension gets the chosen filter's (its first pattern's;
// .sta for "all data files"). With `onlyIfMissing`, only when the bare name is no file.
QString WithFilterExtension(const OpenFileAnswer& answer, const QString& filter,
                            bool onlyIfMissing);

// "A fájl megnyitása NEM sikerült ! / Zárja be az adatfájlt ..." for the library's last
// failure, with its reason after an empty line; when a spreadsheet program has the file open,
// the second line names that program.
QString OpenFailedMessage();

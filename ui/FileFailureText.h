// A file failure as the window tells it: the program's fixed lines first, then, after an
// empty line, the data-file library's Hungarian reason for its last failure. The window's
// wording is chosen from the failure's kind here and nowhere else.
#pragma once

#include <QString>

QString FileFailureText(const QString& text);
// "A fájl megnyitása NEM sikerült ! / Zárja be az adatfájlt ..." for the library's last
// failure, with its reason after an empty line; when a spreadsheet program has the file open,
// the second line names that program.
QString OpenFailedText();

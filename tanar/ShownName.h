// A file name as the instructor's program shows it: the bytes it was given (see
// FileNameText.h), control characters and bytes that are not UTF-8 escaped as \xHH, so that a
// name cannot steer the terminal; never cut.
#pragma once

#include <QString>

#include <string>

// Between Hungarian quotes: „/tmp/a\x1B[31m.sta”.
std::string TanarQuotedName(const QString& path);
// Without quotes, for the report's headings and table.
QString TanarShownName(const QString& path);

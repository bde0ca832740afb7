// LibreOffice headless as the real spreadsheet of the end-to-end tests: it makes designs as a
// student's spreadsheet would, and reads back what the program saved.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The soffice program, or empty when LibreOffice is not installed.
QString LibreOfficeProgram();

// Converts `file` into `format` ("xlsx", "ods", "csv") in `folder` with its own profile there;
// `inFilter` reads a CSV input in a dialect (empty: LibreOffice decides). A csv output has
// "," between fields, decimal points and every number to LibreOffice's 15 digits. Returns the
// new file's path, or empty with `log` saying what went wrong.
QString ConvertWithLibreOffice(const QString& file, const QString& format, const QString& folder,
                               const QString& inFilter, QString& log);

// The lines of a CSV file that LibreOffice wrote, split at ",".
QList<QStringList> ReadCsvLines(const QString& path);

// Whether LibreOffice's text of a number is our value to its 15 significant digits.
bool SameTo15Digits(const QString& theirs, double ours);

// What kind of file a data file is, by its content: a workbook we read, a file of another
// spreadsheet or office format (named for the user's message), or neither.
#pragma once

#include <QIODevice>

#include <string>

enum class WorkbookKind {
    Xlsx,
    Ods,
    Foreign, // an .xls, an encrypted workbook, a .numbers ...: `foreignName` says which
    Damaged, // a zip archive or package that cannot be read: `foreignName` says what it seems
    Other,   // not a zip or office file at all (text, CSV, an SQLite database ...)
};

struct WorkbookProbe {
    WorkbookKind kind = WorkbookKind::Other;
    // For Foreign and Damaged: what the file is, in Hungarian, to stand in a sentence ("régi
    // Excel-munkafüzet (.xls)"). Empty otherwise.
    std::string foreignName;
};

// `device` is open for reading and seekable; it is read from the start, and its position
// afterwards is unspecified.
WorkbookProbe WorkbookDetect(QIODevice& device);

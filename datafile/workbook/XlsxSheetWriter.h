// Saving the first worksheet of an .xlsx package: its XML streamed from the loaded package to
// the new one, with only the cells whose content the program changed rewritten.
#pragma once

#include "WorkbookTarget.h"

#include <QIODevice>
#include <QString>

struct XlsxSheetEdit {
    const WorkbookTarget* target = nullptr;
    QString dimension; // the new size note ("A1:E101"); empty keeps it
    bool date1904 = false;
};

// False when the loaded sheet cannot be read again or the output cannot be written.
bool XlsxWriteSheet(QIODevice& in, QIODevice& out, const XlsxSheetEdit& edit, QString& detail);

// The package of a new, empty workbook with one sheet, made so that saving a new file takes
// the same path as saving a loaded one.
#pragma once

#include "Workbook.h"

#include <QByteArray>

// An empty zip on failure (only when memory runs out).
QByteArray WorkbookNewPackage(WorkbookFormat format);

// The name of the sheet of a new workbook.
inline constexpr const char* WorkbookNewSheetName = "Munka1";

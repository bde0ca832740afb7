// Loading the first table of an .ods package from its content.xml in one streamed pass; the
// rest of the document is not read.
#pragma once

#include "WorkbookGrid.h"

#include <QIODevice>
#include <QString>

// Limit: beyond a bound of WorkbookLimits.h, which `detail` names.
enum class OdsScanStatus { Ok, Damaged, NoTable, TooLarge, Limit, OutOfMemory };

struct OdsScan {
    WorkbookGrid grid;
    QString tableName;
};

OdsScanStatus OdsScanContent(QIODevice& content, OdsScan& scan, QString& detail);

// Whether an element is one that holds rows (a row group, header rows, a rows block).
bool OdsIsRowContainer(QStringView namespaceUri, QStringView localName);
// Serial day 0 from <table:null-date table:date-value="...">; false when it cannot be read.
bool OdsParseNullDate(QStringView dateValue, double& nullDate);

// Loading the first worksheet of an .xlsx package in one streamed pass over its XML, and the
// few shared strings its header row names.
#pragma once

#include "WorkbookGrid.h"
#include "XlsxSheetSplice.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

struct XlsxFormulaCell {
    std::int64_t row = 0;
    std::int64_t column = 0;
    double value = 0; // what it read as (NaN for a header cell: names are compared instead)
};

struct XlsxSheetScan {
    WorkbookGrid grid;
    // Header cells that name a shared string: column, string index.
    std::vector<std::pair<std::int64_t, std::int64_t>> headerStrings;
    std::vector<XlsxFormulaCell> formulas;
    // The box of every cell element, with content or not; 0 when there is none.
    std::int64_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    bool hasDimension = false;
};

// Limit: beyond a bound of WorkbookLimits.h, which `detail` names.
enum class XlsxScanStatus { Ok, Damaged, TooLarge, Limit, OutOfMemory };

// With `places`, also notes where the sheet's rows are, for a later save that only adds
// cells (XlsxSheetSplice); `places->valid` says whether that worked.
// `partSize` (the part's uncompressed size) bounds what the sheet's note of its own size may
// make the load set aside.
XlsxScanStatus XlsxScanSheet(QIODevice& part, bool date1904, qint64 partSize, XlsxSheetScan& scan,
                             QString& detail, XlsxSheetPlaces* places = nullptr);

// Reads the strings with the given indices (sorted) from the shared-string table.
// `exceeded` names a bound of WorkbookLimits.h the table went beyond (then false).
bool XlsxReadSharedStrings(QIODevice& part, const std::vector<std::int64_t>& wanted,
                           std::map<std::int64_t, QString>& strings, QString& exceeded);

// Where variables added to a workbook go, and how their names look. A new column goes into
// the first column after the last one that is used or formatted, and never into a hidden
// column or one under a merged cell, so that a result never hides or vanishes in a merge; its
// name cell takes the style of the header row's last cell (a bold header stays bold).
// Formats that reach the sheet's far columns (a whole formatted row or sheet, as spreadsheet
// programs write them) do not count as formatted columns.
#pragma once

#include <QIODevice>

#include <cstdint>
#include <string>

struct WorkbookNewColumns {
    std::int64_t gap = 0;  // columns left empty after the loaded variables
    std::string nameStyle; // the header row's last cell's style: an .xlsx "s", an .ods name
};

// From the first worksheet of an .xlsx (its XML) or the content.xml of an .ods, whose first
// sheet has `loadedColumns` variables. False when the XML cannot be read.
bool XlsxNewColumns(QIODevice& sheet, std::int64_t loadedColumns, WorkbookNewColumns& out);
bool OdsNewColumns(QIODevice& content, std::int64_t loadedColumns, WorkbookNewColumns& out);

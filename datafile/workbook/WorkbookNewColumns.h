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
// sheet has `loadedColumns` variables. False when the XML cannot be read. `lastCellColumn`,
// when not 0, is the last column of any cell element of the sheet, known from its load: the
// .xlsx XML may then leave out the rows after the first (the columns, merges and the header
// row are what is read from it).
bool XlsxNewColumns(QIODevice& sheet, std::int64_t loadedColumns, WorkbookNewColumns& out,
                    std::int64_t lastCellColumn = 0);
bool OdsNewColumns(QIODevice& content, std::int64_t loadedColumns, WorkbookNewColumns& out);

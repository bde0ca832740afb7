// The XML of cells and rows the program writes into an .xlsx worksheet: a number as its
// shortest text, a name as an inline string, formatting kept when a cell is replaced.
#pragma once

#include "WorkbookTarget.h"
#include "WorkbookXml.h"

#include <QString>
#include <QStringView>

class XlsxCellXml {
public:
    // `prefix` is the one the worksheet binds its namespace to (usually none).
    XlsxCellXml(WorkbookXmlOut& out, const WorkbookTarget& target, QStringView prefix);

    // The wanted content of the cell at (row, column) with the style `style` (empty for
    // none); nothing at all for an empty cell without a style.
    void Cell(std::int64_t row, std::int64_t column, QStringView style);
    // Cells with content in columns first..last of a row.
    void Cells(std::int64_t row, std::int64_t first, std::int64_t last);
    // Rows first..last that have content, each with its cells.
    void Rows(std::int64_t first, std::int64_t last);

private:
    WorkbookXmlOut& out_;
    const WorkbookTarget& target_;
    QString prefix_;
    QString c_, v_, is_, t_, row_;
};

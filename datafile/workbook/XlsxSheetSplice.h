// The fast way to save a worksheet when the program only added cells where the sheet had none
// (a result variable, new cases at the end, new names): the loaded sheet's bytes are copied
// as they are and only the new cells and rows are written between them, at the places its load
// noted. Anything else (a changed cell, a row written in a form the places do not cover) goes
// through the full rewrite of XlsxSheetWriter.
#pragma once

#include "WorkbookTarget.h"

#include <QIODevice>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamNamespaceDeclarations>

#include <cstdint>
#include <functional>
#include <vector>

// One per row of the sheet (a few hundred thousand may be held): kept small.
struct XlsxRowPlace {
    std::int64_t before = 0;     // byte offset where rows may go in front of it
    std::int64_t cellsEnd = 0;   // byte offset after its last cell: where cells may follow
    std::int64_t spansBegin = 0; // byte offset of its spans attribute's value
    std::int32_t row = 0;
    std::uint16_t lastColumn = 0;  // of any cell element in it; 0 for none
    std::uint16_t spansLength = 0; // 0 when the row has no spans to grow with added cells
    std::uint16_t spansFirst = 0, spansLast = 0;
    bool closed = false; // <row/>: cells cannot just be added
};

// Where things are in the loaded worksheet's XML, as byte offsets of the decompressed part.
struct XlsxSheetPlaces {
    bool valid = false;
    QString prefix; // of the worksheet's namespace
    // <dimension .../>: the bytes it spans, and its element to write anew.
    bool hasDimension = false;
    std::int64_t dimensionBegin = 0, dimensionEnd = 0;
    QString dimensionName;
    QXmlStreamNamespaceDeclarations dimensionNamespaces;
    QXmlStreamAttributes dimensionAttributes;
    // <sheetData>: where rows may go at its end; or, for <sheetData/>, the bytes it spans.
    bool sheetDataEmpty = false;
    std::int64_t sheetDataBegin = 0, sheetDataEnd = 0, rowsEnd = 0;
    QString sheetDataName;
    QXmlStreamNamespaceDeclarations sheetDataNamespaces;
    QXmlStreamAttributes sheetDataAttributes;
    std::vector<XlsxRowPlace> rows;
};

// What the sheet read as when it was loaded: its cells, one vector per variable.
using WorkbookSnapshot = std::vector<std::vector<double>>;

struct XlsxSpliceEdit {
    std::int64_t offset = 0; // where in the original bytes
    std::int64_t skip = 0;   // original bytes it replaces
    enum class Kind { Dimension, Spans, Cells, Rows, SheetData } kind = Kind::Cells;
    std::int64_t row = 0;   // Cells: the row; Rows: the first row; Spans: the first column
    std::int64_t first = 0; // Cells: the first column; Rows: the last row; Spans: the last
};

// Goes through the edits that turn the loaded sheet into the table's, in the order of their
// places, handing each to `visit` (which may stop by returning false). False when the table
// changed more than added cells where the sheet had none, or `visit` stopped.
bool XlsxPlanSplice(const XlsxSheetPlaces& places, const WorkbookSnapshot& snapshot,
                    const WorkbookTarget& target, bool writeDimension,
                    const std::function<bool(const XlsxSpliceEdit&)>& visit);

// Copies the loaded sheet's bytes from `in` to `out` with the edits in between.
bool XlsxApplySplice(QIODevice& in, QIODevice& out, const XlsxSheetPlaces& places,
                     const WorkbookSnapshot& snapshot, const WorkbookTarget& target,
                     const QString& dimension);

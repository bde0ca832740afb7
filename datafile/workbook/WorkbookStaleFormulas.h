// Formula results that a save makes stale. A save that changes cells leaves every formula
// that reads them with its old cached result, and spreadsheet programs show a cached result
// as it is, even when the workbook asks for a recalculation on load; a formula without one
// they compute. So a save takes the cached results out of the formula cells of the other
// sheets (the formulas stay) and asks for a full calculation on load. The data sheet keeps
// its cached results: they are the values the program itself reads from it.
#pragma once

#include "WorkbookXml.h"

#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamReader>

// Whether an .xlsx worksheet has a formula cell with a cached result (false also when the
// part cannot be read: the copy that follows then fails and says so).
bool XlsxSheetHasFormulaResults(QIODevice& in);

// Copies an .xlsx worksheet, leaving out the cached result of every formula cell: the <v> of
// a cell with an <f>, and the result type in its t attribute.
bool XlsxDropFormulaResults(QIODevice& in, QIODevice& out);

// A copy of the workbook part whose calcPr asks for a full calculation on load (added in its
// place among the workbook's children when there is none).
bool XlsxSetFullCalcOnLoad(const QByteArray& workbook, QIODevice& out);

// Whether the .ods cell the reader is on (a table:table-cell start) holds a formula.
bool OdsIsFormulaCell(const QXmlStreamReader& reader);

// Writes the .ods formula cell the reader is on, through its end element, without its cached
// result: the value attributes and the paragraphs that show the value go, the formula, style,
// comment and the rest stay.
void OdsWriteFormulaWithoutResult(QXmlStreamReader& reader, WorkbookXmlOut& out);

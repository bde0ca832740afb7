// What the workbook codec shares between its .xlsx document (XlsxDocument.cpp), its .ods
// document (OdsDocument.cpp) and the dispatch that opens and saves either (Workbook.cpp): the
// document's state and the failures of a load.
#pragma once

#include "Workbook.h"
#include "WorkbookGrid.h"
#include "WorkbookTarget.h"
#include "WorkbookZip.h"
#include "XlsxPackage.h"
#include "XlsxSheetReader.h"
#include "XlsxSheetSplice.h"

#include <QByteArray>
#include <QIODevice>
#include <QSet>
#include <QString>

#include <memory>
#include <string>
#include <vector>

struct WorkbookDocument::State {
    WorkbookFormat format = WorkbookFormat::Xlsx;
    std::unique_ptr<QIODevice> source;
    QString dataPart; // the worksheet of an .xlsx, content.xml of an .ods
    QString sheetName;
    XlsxLayout layout;
    // What the sheet held when it was loaded, for telling changed cells from kept ones.
    std::vector<std::string> loadedNames;
    std::int64_t loadedCases = 0;
    std::vector<XlsxFormulaCell> formulas;
    std::int64_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    bool hasDimension = false;
    // For saves that only add cells: where the rows are, and what the cells read as.
    XlsxSheetPlaces places;
    WorkbookSnapshot snapshot;
    // The data part as loaded, to notice a file changed behind the lock.
    quint32 dataCrc = 0;
    qint64 dataSize = 0;
};

// A load's failures, naming the file by `label`.
FileResult WorkbookDamaged(const std::string& label, const QString& detail);
FileResult WorkbookTooLarge(const std::string& label);
// A file beyond a bound of WorkbookLimits.h: `bound` names it.
FileResult WorkbookBeyondLimit(const std::string& label, const QString& bound);
FileResult WorkbookOutOfMemory(const std::string& label);
// A file of a kind we do not read (`kind` says which).
FileResult WorkbookForeign(const std::string& label, const std::string& kind);
// Sets `error` to `failure`, or to the device's own read failure when it had one.
StaStatus WorkbookFail(const std::string& label, QIODevice& device, FileResult failure,
                       FileResult& error);
// The grid's cells as the document's table.
StaStatus WorkbookTakeTable(WorkbookGrid& grid, const std::string& label,
                            std::unique_ptr<DataTable>& table, FileResult& error);

// Loads the first worksheet of a package known to be of the format.
StaStatus XlsxLoadDocument(WorkbookZipSource& zip, WorkbookDocument::State& state,
                           const std::string& label, std::unique_ptr<DataTable>& table,
                           FileResult& error);
StaStatus OdsLoadDocument(WorkbookZipSource& zip, WorkbookDocument::State& state,
                          const std::string& label, std::unique_ptr<DataTable>& table,
                          FileResult& error);

// What a save of an .xlsx document needs beside the sheet writers.
// "A1:E101" of the box that holds every cell the sheet had and every cell the table fills.
QString XlsxDimension(const WorkbookDocument::State& state, const WorkbookTarget& target);
// Whether a cell that held a formula gets a plain value.
bool XlsxFormulaReplaced(const WorkbookDocument::State& state, const WorkbookTarget& target);
// The other worksheets with formula results that the save leaves out; false when one of them
// cannot be read.
bool XlsxStaleSheets(WorkbookZipSource& zip, const XlsxLayout& layout, QSet<QString>& stale);
// Whether the table differs from what the sheet held when it was loaded.
bool XlsxChangesCells(const WorkbookDocument::State& state, const WorkbookTarget& target,
                      const DataTable& table);
// The loaded worksheet without its rows after the first.
bool XlsxSheetHeadAndTail(QIODevice& in, const XlsxSheetPlaces& places, QByteArray& bytes);

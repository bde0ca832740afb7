/*
 * Loads the first worksheet of an .xlsx package into a data table, and compares the table with
 * what was loaded when it is to be saved. The load finds the parts, scans the sheet, looks up
 * header names kept as shared strings, and records names, formulas and extent in the document
 * state. For tables below a size limit it also keeps the cells' places in the XML and a copy of
 * their values; after a successful load these two are present or absent together. The remaining
 * functions use that record, or read parts again, to tell what the table changes in the sheet.
 */
#include "WorkbookState.h"

#include "FileMessages.h"
#include "WorkbookLimits.h"
#include "WorkbookNumbers.h"
#include "WorkbookStaleFormulas.h"
#include "XlsxSheetReader.h"

#include <algorithm>
#include <map>
#include <new>

using FileMessage::Quoted;

// Stops at the first failure and reports it through the status and `error`. The layout, part name
// and places are written to `state` along the way, so after a failure `state` may be partly filled
// and must not be taken for a loaded document.
StaStatus XlsxLoadDocument(WorkbookZipSource& zip, WorkbookDocument::State& state,
                           const std::string& label, std::unique_ptr<DataTable>& table,
                           FileResult& error) {
    QIODevice& device = *state.source;
    QString foreign;
    // A readable package of the wrong sort sets its own message. The last two statuses can also
    // come from a failed read, so they go through WorkbookFail, which is given the device as well.
    switch (XlsxReadLayout(zip, state.layout, foreign)) {
    case XlsxLayoutStatus::Ok:
        break;
    case XlsxLayoutStatus::NoWorksheet:
        error = {FileProblem::NotDataFile,
                 "A(z) " + Quoted(label) + " munkafüzetben nincs munkalap, csak diagramlap."};
        return StaErrIo;
    case XlsxLayoutStatus::NotWorkbook:
        error = WorkbookForeign(label, foreign.toStdString());
        return StaErrIo;
    case XlsxLayoutStatus::Binary:
        error = WorkbookForeign(label, "bináris Excel-munkafüzet (.xlsb)");
        return StaErrIo;
    case XlsxLayoutStatus::NotPackage:
    case XlsxLayoutStatus::Damaged:
        return WorkbookFail(label, device, WorkbookDamaged(label, QString()), error);
    }
    state.dataPart = state.layout.sheetPart;
    state.sheetName = state.layout.sheetName;

    XlsxSheetScan scan;
    QString detail;
    std::unique_ptr<QuaZipFile> part = zip.OpenPart(state.dataPart);
    if (!part) {
        return WorkbookFail(label, device, WorkbookDamaged(label, QString()), error);
    }
    const XlsxScanStatus status =
        XlsxScanSheet(*part, state.layout.date1904, part->usize(), scan, detail, &state.places);
    // The part is closed before the scan's status is judged, and the result is kept: a scan that
    // went well still fails below if the part does not close intact.
    const bool intact = WorkbookZipSource::ClosePart(*part);
    part.reset();
    if (status == XlsxScanStatus::TooLarge) {
        error = WorkbookTooLarge(label);
        return StaErrMemory;
    }
    if (status == XlsxScanStatus::Limit) {
        error = WorkbookBeyondLimit(label, detail);
        return StaErrMemory;
    }
    if (status == XlsxScanStatus::OutOfMemory) {
        error = WorkbookOutOfMemory(label);
        return StaErrMemory;
    }
    // Checked after the size and memory statuses, so that a scan stopped by a limit is reported as
    // that limit and not as damage.
    if (status != XlsxScanStatus::Ok || !intact) {
        return WorkbookFail(label, device, WorkbookDamaged(label, detail), error);
    }

    if (!scan.headerStrings.empty()) {
        std::vector<std::int64_t> wanted;
        for (const auto& [column, index] : scan.headerStrings) {
            wanted.push_back(index);
        }
        // Several headers may share one string: indexes 7, 2, 7 become 2, 7, and both columns with
        // 7 later take the same entry from the map. Only these strings are asked for, not the
        // whole table.
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        std::map<std::int64_t, QString> strings;
        std::unique_ptr<QuaZipFile> sst = zip.OpenPart(state.layout.sharedStringsPart);
        QString exceeded;
        if (!sst || !XlsxReadSharedStrings(*sst, wanted, strings, exceeded)) {
            // A filled `exceeded` marks a limit that was passed; otherwise the table could not be
            // opened or read, which counts as damage.
            if (!exceeded.isEmpty()) {
                error = WorkbookBeyondLimit(label, exceeded);
                return StaErrMemory;
            }
            return WorkbookFail(
                label, device,
                WorkbookDamaged(label, QStringLiteral("hibás a közös szövegek táblája")), error);
        }
        sst->close();
        for (const auto& [column, index] : scan.headerStrings) {
            const auto found = strings.find(index);
            // The cell refers to an index for which the table gave no string.
            if (found == strings.end()) {
                return WorkbookFail(
                    label, device,
                    WorkbookDamaged(label, QStringLiteral("hiányzik egy közös szöveg")), error);
            }
            scan.grid.SetName(column, found->second.toStdString());
        }
    }

    state.loadedNames = scan.grid.Names();
    // Brings the list to one entry per column, with empty names for columns beyond the last named
    // one; XlsxChangesCells compares its size with the table's column count.
    state.loadedNames.resize(static_cast<std::size_t>(scan.grid.ColumnCount()));
    state.loadedCases = scan.grid.CaseCount();
    state.formulas = std::move(scan.formulas);
    state.firstRow = scan.firstRow;
    state.lastRow = scan.lastRow;
    state.firstColumn = scan.firstColumn;
    state.lastColumn = scan.lastColumn;
    state.hasDimension = scan.hasDimension;
    const StaStatus taken = WorkbookTakeTable(scan.grid, label, table, error);
    // A large table is saved by rewriting its sheet, so that its cells are not held twice.
    if (taken == StaOk && state.places.valid &&
        static_cast<std::int64_t>(table->Columns().size()) * table->CaseCount() >
            WorkbookMaxSnapshotCells) {
        // Invalid places also skip the copy below, and with no snapshot XlsxChangesCells takes the
        // table as changed.
        state.places = XlsxSheetPlaces{};
    }
    if (taken == StaOk && state.places.valid) {
        // The copy only makes later saves cheaper, so running out of memory here does not fail the
        // load.
        try {
            for (const DataColumn& column : table->Columns()) {
                state.snapshot.push_back(column.cells);
            }
        } catch (const std::bad_alloc&) {
            // Saves then take the full rewrite, which needs no copy.
            state.places = XlsxSheetPlaces{};
            // Drops the columns copied so far, since a partial snapshot would not match the table.
            state.snapshot = WorkbookSnapshot{};
        }
    }
    return taken;
}

// "A1:E101" of the box that holds every cell the sheet had and every cell the table fills.
QString XlsxDimension(const WorkbookDocument::State& state, const WorkbookTarget& target) {
    std::int64_t firstRow = state.firstRow, lastRow = state.lastRow;
    std::int64_t firstColumn = state.firstColumn, lastColumn = state.lastColumn;
    const auto include = [&](std::int64_t row, std::int64_t column) {
        // Rows count from 1, so a first row of 0 marks an empty box: the first cell sets all four
        // edges, and later cells only widen them.
        if (firstRow == 0) {
            firstRow = lastRow = row;
            firstColumn = lastColumn = column;
            return;
        }
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    };
    // The outermost content columns of each row are enough to widen the box. A loaded box B2:C5
    // and a table filling A1:B3 give A1:C5; the box never shrinks below the loaded one.
    for (std::int64_t row = 1; row <= target.LastRow(); ++row) {
        std::int64_t first = 0, last = 0;
        if (target.ContentColumns(row, first, last)) {
            include(row, first);
            include(row, last);
        }
    }
    if (firstRow == 0) {
        return QStringLiteral("A1");
    }
    char a[16], b[16];
    const QString from =
        QString::fromLatin1(a, static_cast<qsizetype>(XlsxFormatCellRef(firstColumn, firstRow, a)));
    // A single cell is written as "B2", not as "B2:B2".
    if (firstRow == lastRow && firstColumn == lastColumn) {
        return from;
    }
    return from + u':' +
           QString::fromLatin1(b,
                               static_cast<qsizetype>(XlsxFormatCellRef(lastColumn, lastRow, b)));
}

// Whether a cell that held a formula gets a plain value: the calculation chain then names a
// cell without a formula, which other readers take for damage.
bool XlsxFormulaReplaced(const WorkbookDocument::State& state, const WorkbookTarget& target) {
    // Row 1 holds names and is asked by name; other rows are compared with the value recorded for
    // the formula at load. A formula whose result the table still holds does not count as
    // replaced.
    return std::any_of(state.formulas.begin(), state.formulas.end(), [&](const XlsxFormulaCell& f) {
        return f.row == 1 ? !target.NameUnchanged(f.column)
                          : !target.Unchanged(f.column, f.row, f.value);
    });
}

// The other worksheets with formula results that the save leaves out; false when one of them
// cannot be read.
bool XlsxStaleSheets(WorkbookZipSource& zip, const XlsxLayout& layout, QSet<QString>& stale) {
    // The loaded sheet is not in this list. On a false return `stale` may already hold some parts,
    // so it must not be used then.
    for (const QString& part : layout.otherSheetParts) {
        std::unique_ptr<QuaZipFile> in = zip.OpenPart(part);
        if (!in) {
            return false;
        }
        const bool results = XlsxSheetHasFormulaResults(*in);
        // The part must close intact before its answer is used, since a damaged part could have
        // hidden formula results.
        if (!WorkbookZipSource::ClosePart(*in)) {
            return false;
        }
        if (results) {
            stale.insert(part);
        }
    }
    return true;
}

// Whether the table differs from what the sheet held when it was loaded. Without a record
// of the loaded cells, it is taken to differ.
bool XlsxChangesCells(const WorkbookDocument::State& state, const WorkbookTarget& target,
                      const DataTable& table) {
    const std::vector<DataColumn>& columns = table.Columns();
    // These cheap comparisons come first and also guard the loop, which indexes the names and the
    // snapshot by the table's columns.
    if (columns.size() != state.loadedNames.size() || table.CaseCount() != state.loadedCases ||
        columns.size() != state.snapshot.size()) {
        return true;
    }
    for (std::size_t j = 0; j < columns.size(); ++j) {
        // Columns count from 0 here but from 1 in the target. Cells are compared with SameValue
        // because an empty cell is NaN, which == never finds equal to itself.
        if (!target.NameUnchanged(static_cast<std::int64_t>(j) + 1) ||
            !std::equal(columns[j].cells.begin(), columns[j].cells.end(), state.snapshot[j].begin(),
                        state.snapshot[j].end(), WorkbookTarget::SameValue)) {
            return true;
        }
    }
    return false;
}

// The loaded worksheet without its rows after the first (their cells' last column is known
// from the load): what is left is still well-formed, and a fraction of a large sheet's XML.
bool XlsxSheetHeadAndTail(QIODevice& in, const XlsxSheetPlaces& places, QByteArray& bytes) {
    const std::vector<XlsxRowPlace>& rows = places.rows;
    // Bytes from `cut` up to rowsEnd are left out. If row 1 exists, the cut starts at the second
    // stored row, or leaves nothing out when there is no second; if the first stored row is a
    // later one, all rows go. A sheet without rows is kept whole.
    std::int64_t cut = places.rowsEnd;
    if (!rows.empty()) {
        cut = rows.front().row == 1 && rows.size() > 1 ? rows[1].before
              : rows.front().row == 1                  ? places.rowsEnd
                                                       : rows.front().before;
    }
    char block[64 * 1024];
    std::int64_t at = 0;
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        // With cut 100 and rowsEnd 250, a block of 200 bytes read at offset 80 keeps its first 20
        // bytes (80 to 99) and those from 170 on (250 to 279).
        const std::int64_t end = at + n;
        const std::int64_t keepHead = std::clamp<std::int64_t>(cut - at, 0, n);
        bytes.append(block, static_cast<qsizetype>(keepHead));
        // The lower bound keepHead stops the tail from repeating bytes of the head when the cut
        // and rowsEnd coincide or both lie before this block.
        const std::int64_t tailFrom = std::clamp<std::int64_t>(places.rowsEnd - at, keepHead, n);
        bytes.append(block + tailFrom, static_cast<qsizetype>(n - tailFrom));
        at = end;
    }
}

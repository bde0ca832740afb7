/*
 * Loads an .ods workbook: finds content.xml in the package, scans it into a grid and hands the
 * grid's table to the caller. What a later save needs, namely the part's name, the sheet's name
 * and the loaded names and case count, is left in the state.
 */
#include "WorkbookState.h"

#include "FileMessages.h"
#include "OdsContentReader.h"
#include "OdsPackage.h"

using FileMessage::Quoted;

StaStatus OdsLoadDocument(WorkbookZipSource& zip, WorkbookDocument::State& state,
                          const std::string& label, std::unique_ptr<DataTable>& table,
                          FileResult& error) {
    QIODevice& device = *state.source;
    state.dataPart = zip.Find(QLatin1StringView(OdsContentPart));
    OdsScan scan;
    QString detail;
    std::unique_ptr<QuaZipFile> part = zip.OpenPart(state.dataPart);
    if (state.dataPart.isEmpty() || !part) {
        return WorkbookFail(label, device,
                            WorkbookDamaged(label, QStringLiteral("nincs content.xml")), error);
    }
    const OdsScanStatus status = OdsScanContent(*part, scan, detail);
    // Closing reports whether the part itself was read without fault, and both the missing-table
    // case and the success case below depend on that answer.
    const bool intact = WorkbookZipSource::ClosePart(*part);
    part.reset();
    switch (status) {
    case OdsScanStatus::Ok:
        break;
    case OdsScanStatus::NoTable:
        // A missing table is believed only if the part was intact; otherwise the table may have
        // been lost to the damage.
        if (intact) {
            error = {FileProblem::NotDataFile,
                     "A(z) " + Quoted(label) + " munkafüzetben nincs munkalap."};
            return StaErrIo;
        }
        return WorkbookFail(label, device, WorkbookDamaged(label, detail), error);
    case OdsScanStatus::TooLarge:
        error = WorkbookTooLarge(label);
        return StaErrMemory;
    case OdsScanStatus::Limit:
        error = WorkbookBeyondLimit(label, detail);
        return StaErrMemory;
    case OdsScanStatus::OutOfMemory:
        error = WorkbookOutOfMemory(label);
        return StaErrMemory;
    case OdsScanStatus::Damaged:
        return WorkbookFail(label, device, WorkbookDamaged(label, detail), error);
    }
    // A scan that went well is still refused when closing the part reports a fault.
    if (!intact) {
        return WorkbookFail(label, device, WorkbookDamaged(label, QString()), error);
    }
    state.sheetName = scan.tableName;
    state.loadedNames = scan.grid.Names();
    // Brings the list to one name per column. Saving takes its length as the number of variables
    // loaded, so it decides which ones count as new.
    state.loadedNames.resize(static_cast<std::size_t>(scan.grid.ColumnCount()));
    state.loadedCases = scan.grid.CaseCount();
    return WorkbookTakeTable(scan.grid, label, table, error);
}

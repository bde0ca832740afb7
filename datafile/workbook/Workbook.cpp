/*
 * Opens, creates and saves workbooks, keeping the loaded package as the base of each save. Loading
 * probes the source, picks the format, lets the .ods or .xlsx loader fill the table, and notes the
 * data part's CRC and size. Saving reopens the same source, checks those two values, works out
 * what has to change and then copies the package entry by entry, rewriting the parts concerned.
 * WorkbookDocument::State carries what one step leaves for the next, above all the source device,
 * which must stay readable as long as the document may be saved.
 */
#include "Workbook.h"

#include "FileMessages.h"
#include "OdsContentReader.h"
#include "OdsContentWriter.h"
#include "OdsPackage.h"
#include "WorkbookDetect.h"
#include "WorkbookFdDevice.h"
#include "WorkbookLimits.h"
#include "WorkbookNewColumns.h"
#include "WorkbookNumbers.h"
#include "WorkbookStaleFormulas.h"
#include "WorkbookState.h"
#include "WorkbookTarget.h"
#include "WorkbookTemplates.h"
#include "WorkbookZip.h"
#include "XlsxPackage.h"
#include "XlsxSheetReader.h"
#include "XlsxSheetSplice.h"
#include "XlsxSheetWriter.h"

#include <QBuffer>
#include <QSet>

#include <algorithm>
#include <map>
#include <new>

WorkbookDocument::WorkbookDocument(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

// Defined here because deleting the state through its unique_ptr needs the complete State type.
WorkbookDocument::~WorkbookDocument() = default;

WorkbookFormat WorkbookDocument::Format() const {
    return state_->format;
}

std::string WorkbookDocument::SheetName() const {
    return state_->sheetName.toStdString();
}

// An .ods document answers false whatever the layout holds.
bool WorkbookDocument::MacroEnabled() const {
    return state_->format == WorkbookFormat::Xlsx && state_->layout.macroEnabled;
}

bool WorkbookDocument::IsTemplate() const {
    return state_->format == WorkbookFormat::Xlsx && state_->layout.isTemplate;
}

namespace {

using FileMessage::Quoted;

// A read failure of the device itself (not of its content) says so, with the system's reason.
FileResult ReadFailure(const std::string& label, QIODevice& device) {
    // A device of another type, or one without a recorded error, gives an empty result, which
    // WorkbookFail reads as "no device error".
    if (const auto* fd = dynamic_cast<WorkbookFdDevice*>(&device); fd && fd->LastError() != 0) {
        return {FileMessage::SystemProblem(fd->LastError()),
                "A(z) " + Quoted(label) +
                    " fájl nem olvasható: " + FileMessage::SystemReason(fd->LastError()) + "."};
    }
    return {};
}

} // namespace

FileResult WorkbookDamaged(const std::string& label, const QString& detail) {
    std::string text = "A(z) " + Quoted(label) + " munkafüzet sérült";
    if (!detail.isEmpty()) {
        text += " (" + detail.toStdString() + ")";
    }
    return {FileProblem::Damaged, text + ", ezért nem nyitható meg."};
}

FileResult WorkbookTooLarge(const std::string& label) {
    return {FileProblem::OutOfMemory,
            "A(z) " + Quoted(label) +
                " munkafüzet első munkalapja túl nagy: nem fér el a memóriában, vagy több mint "
                "1 048 576 sora vagy 16 384 oszlopa van."};
}

// A file beyond a bound of WorkbookLimits.h: `bound` names it.
FileResult WorkbookBeyondLimit(const std::string& label, const QString& bound) {
    return {FileProblem::OutOfMemory,
            "A(z) " + Quoted(label) + " munkafüzet nem tölthető be: " + bound.toStdString() + "."};
}

FileResult WorkbookOutOfMemory(const std::string& label) {
    return {FileProblem::OutOfMemory,
            "Nincs elég memória a(z) " + Quoted(label) + " munkafüzet betöltéséhez."};
}

FileResult WorkbookForeign(const std::string& label, const std::string& kind) {
    return {FileProblem::NotDataFile,
            "A(z) " + Quoted(label) + " fájl " + kind +
                ", ezt a program nem olvassa. Mentse el .xlsx, .ods vagy .csv formátumban."};
}

// Reports the device's own error in place of the given failure when there is one, so that a file
// cut short by a failing disk is not called damaged. Returns StaErrIo in both cases.
StaStatus WorkbookFail(const std::string& label, QIODevice& device, FileResult failure,
                       FileResult& error) {
    FileResult io = ReadFailure(label, device);
    error = io.Ok() ? std::move(failure) : std::move(io);
    return StaErrIo;
}

// Turns the grid's status into a message and a status code. Running out of memory leaves the
// switch and shares the ending below it.
StaStatus WorkbookTakeTable(WorkbookGrid& grid, const std::string& label,
                            std::unique_ptr<DataTable>& table, FileResult& error) {
    switch (grid.TakeTable(table)) {
    case WorkbookGridStatus::Ok:
        return StaOk;
    case WorkbookGridStatus::TooLarge:
        error = WorkbookTooLarge(label);
        return StaErrMemory;
    case WorkbookGridStatus::TooManyCells:
        error = WorkbookBeyondLimit(label, WorkbookLimitCells());
        return StaErrMemory;
    case WorkbookGridStatus::OutOfMemory:
        break;
    }
    error = WorkbookOutOfMemory(label);
    return StaErrMemory;
}

namespace {

// The CRC and size of a part as the package lists it; false when it has no such part.
bool PartIdentity(const WorkbookZipSource& zip, const QString& name, quint32& crc, qint64& size) {
    // Reads the package's listing, not the part's data, so it is cheap enough to run on both load
    // and save. The name has to match exactly.
    for (const QuaZipFileInfo64& e : zip.Entries()) {
        if (e.name == name) {
            crc = e.crc;
            size = static_cast<qint64>(e.uncompressedSize);
            return true;
        }
    }
    return false;
}

// Rules out what is not a workbook before opening the zip, then lets the package decide the
// format. Refusals by kind, password or limit set the error directly; suspected damage goes
// through WorkbookFail, so that a device error can take its place.
StaStatus LoadPackage(WorkbookDocument::State& state, const std::string& label,
                      std::unique_ptr<DataTable>& table, FileResult& error) {
    const WorkbookProbe probe = WorkbookDetect(*state.source);
    switch (probe.kind) {
    case WorkbookKind::Xlsx:
    case WorkbookKind::Ods:
        // Both kinds continue alike: the format is settled by the mimetype part below, not by the
        // probe.
        break;
    case WorkbookKind::Foreign:
        error = WorkbookForeign(label, probe.foreignName);
        return StaErrIo;
    case WorkbookKind::Damaged:
        return WorkbookFail(
            label, *state.source,
            {FileProblem::Damaged,
             "A(z) " + Quoted(label) + " fájl " + probe.foreignName + ", ezért nem nyitható meg."},
            error);
    case WorkbookKind::Other:
        return WorkbookFail(
            label, *state.source,
            {FileProblem::NotDataFile, "A(z) " + Quoted(label) + " fájl nem munkafüzet."}, error);
    }
    WorkbookZipSource zip;
    if (!zip.Open(*state.source)) {
        // A package refused for a limit is told apart from one that cannot be read, so the user is
        // not told that a sound file is damaged.
        if (!zip.Refusal().isEmpty()) {
            error = WorkbookBeyondLimit(label, zip.Refusal());
            return StaErrIo;
        }
        return WorkbookFail(label, *state.source, WorkbookDamaged(label, QString()), error);
    }
    if (!zip.EntriesReadable()) {
        return WorkbookFail(label, *state.source, WorkbookDamaged(label, QString()), error);
    }
    QString foreign;
    switch (OdsCheckPackage(zip, foreign)) {
    case OdsPackageStatus::Spreadsheet:
        state.format = WorkbookFormat::Ods;
        return OdsLoadDocument(zip, state, label, table, error);
    case OdsPackageStatus::Encrypted:
        error = {FileProblem::NotDataFile,
                 "A(z) " + Quoted(label) +
                     " munkafüzet jelszóval védett, ezt a program nem olvassa. Mentse el jelszó "
                     "nélkül .xlsx, .ods vagy .csv formátumban."};
        return StaErrIo;
    case OdsPackageStatus::OtherDocument:
        error = WorkbookForeign(label, foreign.toStdString());
        return StaErrIo;
    case OdsPackageStatus::Damaged:
        return WorkbookFail(label, *state.source, WorkbookDamaged(label, QString()), error);
    case OdsPackageStatus::NotOpenDocument:
        break;
    }
    // A package that does not call itself OpenDocument is taken as .xlsx, and its loader reports
    // what does not fit.
    state.format = WorkbookFormat::Xlsx;
    return XlsxLoadDocument(zip, state, label, table, error);
}

std::string WriteReason(QIODevice& out) {
    if (const auto* fd = dynamic_cast<WorkbookFdDevice*>(&out); fd && fd->LastError() != 0) {
        return FileMessage::SystemReason(fd->LastError());
    }
    return "a fájl nem írható";
}

// Where the variables added since the load go in the data sheet.
bool NewColumns(WorkbookZipSource& zip, const WorkbookDocument::State& state,
                WorkbookNewColumns& added) {
    std::unique_ptr<QuaZipFile> in = zip.OpenPart(state.dataPart);
    if (!in) {
        return false;
    }
    // Variables past this count are the ones added since the load.
    const auto loaded = static_cast<std::int64_t>(state.loadedNames.size());
    bool read = false;
    if (state.format == WorkbookFormat::Ods) {
        read = OdsNewColumns(*in, loaded, added);
    } else if (state.places.valid && !state.places.sheetDataEmpty) {
        // The row places noted at load already give the last cell column of the data rows, so only
        // the sheet's head and tail are read again instead of all its rows. With rows ending at
        // columns 4, 7 and 5, the value passed on is 7; it is at least 1.
        std::int64_t lastCellColumn = 0;
        for (const XlsxRowPlace& row : state.places.rows) {
            if (row.row != 1) { // the header row is read in full below
                lastCellColumn = std::max<std::int64_t>(lastCellColumn, row.lastColumn);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        read = XlsxSheetHeadAndTail(*in, state.places, bytes) && buffer.open(QIODevice::ReadOnly) &&
               XlsxNewColumns(buffer, loaded, added, std::max<std::int64_t>(lastCellColumn, 1));
    } else {
        read = XlsxNewColumns(*in, loaded, added);
    }
    // The close stands first so that it also runs after a failed read, and its own failure counts
    // as well.
    return WorkbookZipSource::ClosePart(*in) && read;
}

bool HasNonAsciiName(const WorkbookZipSource& zip) {
    return std::any_of(zip.Entries().begin(), zip.Entries().end(), [](const QuaZipFileInfo64& e) {
        return std::any_of(e.name.begin(), e.name.end(),
                           [](QChar c) { return c.unicode() >= 0x80; });
    });
}

} // namespace

// On failure document and table are both left null and error says why. The source is taken over in
// either case, so a caller cannot retry with it.
StaStatus WorkbookLoad(std::unique_ptr<QIODevice> source, const std::string& label,
                       std::unique_ptr<WorkbookDocument>& document,
                       std::unique_ptr<DataTable>& table, FileResult& error) {
    document.reset();
    table.reset();
    // A sequential device cannot seek, while the package is read again below and once more at each
    // save.
    if (!source || !source->isOpen() || source->isSequential()) {
        error = {FileProblem::Failed, "A(z) " + Quoted(label) + " fájl nem olvasható."};
        return StaErrArgument;
    }
    try {
        auto state = std::make_unique<WorkbookDocument::State>();
        state->source = std::move(source);
        const StaStatus status = LoadPackage(*state, label, table, error);
        if (status != StaOk) {
            // A loader may have set the table before it failed, and the caller must not get half a
            // result.
            table.reset();
            return status;
        }
        // Notes the CRC and size of the part just loaded; WorkbookSave compares them to find out
        // whether the file has changed since.
        WorkbookZipSource zip;
        if (!zip.Open(*state->source) ||
            !PartIdentity(zip, state->dataPart, state->dataCrc, state->dataSize)) {
            table.reset();
            error = WorkbookDamaged(label, QString());
            return StaErrIo;
        }
        document = std::make_unique<WorkbookDocument>(std::move(state));
    } catch (const std::bad_alloc&) {
        table.reset();
        error = WorkbookOutOfMemory(label);
        return StaErrMemory;
    }
    return StaOk;
}

StaStatus WorkbookLoad(std::unique_ptr<QIODevice> source, const std::string& label,
                       std::unique_ptr<WorkbookDocument>& document,
                       std::unique_ptr<DataTable>& table, std::string& error) {
    // Same load for callers that want just the message; the kind of problem is dropped.
    FileResult failure;
    const StaStatus status = WorkbookLoad(std::move(source), label, document, table, failure);
    error = std::move(failure.message);
    return status;
}

// A new workbook is a built-in package loaded from memory, so that saving it takes the same path
// as saving a file. The table that comes with it is discarded, and null is returned when the
// package is empty, the load fails or memory runs out.
std::unique_ptr<WorkbookDocument> WorkbookCreate(WorkbookFormat format) {
    try {
        const QByteArray package = WorkbookNewPackage(format);
        if (package.isEmpty()) {
            return nullptr;
        }
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(package);
        buffer->open(QIODevice::ReadOnly);
        std::unique_ptr<WorkbookDocument> document;
        std::unique_ptr<DataTable> table;
        FileResult error;
        if (WorkbookLoad(std::move(buffer), WorkbookNewSheetName, document, table, error) !=
            StaOk) {
            return nullptr;
        }
        return document;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Decides first what has to change, then writes. Refusals before the sink is opened leave out
// untouched; a failure after that may leave an incomplete package in it, which the caller must not
// keep. On failure reason holds the text to show.
StaStatus WorkbookSave(WorkbookDocument& document, const DataTable& table, QIODevice& out,
                       std::string& reason) {
    WorkbookDocument::State& state = document.Internal();
    const auto variables = static_cast<std::int64_t>(table.Columns().size());
    // The names take the first row, hence the added 1: with the 1 048 576 rows named in the
    // message, 1 048 575 cases fit and one more is refused.
    if (variables > WorkbookMaxColumns || std::int64_t{table.CaseCount()} + 1 > WorkbookMaxRows) {
        reason = "egy munkalap legfeljebb 16 384 oszlopot és a nevekkel együtt 1 048 576 sort "
                 "tárolhat";
        return StaErrRange;
    }
    try {
        WorkbookZipSource zip;
        if (!zip.Open(*state.source)) {
            reason = "a betöltött munkafüzet már nem olvasható";
            return StaErrIo;
        }
        quint32 crc = 0;
        qint64 size = 0;
        // The names, places and snapshot kept from the load describe the old content. Applied to a
        // part that has changed since, they would mix two versions of the sheet.
        if (!PartIdentity(zip, state.dataPart, crc, size) || crc != state.dataCrc ||
            size != state.dataSize) {
            reason = "a munkafüzet a betöltése óta megváltozott a lemezen";
            return StaErrIo;
        }
        const bool xlsx = state.format == WorkbookFormat::Xlsx;
        WorkbookNewColumns added;
        // The sheet is searched for a place for new columns only when there are more variables
        // than were loaded; otherwise added keeps its defaults.
        if (variables > static_cast<std::int64_t>(state.loadedNames.size()) &&
            !NewColumns(zip, state, added)) {
            reason = "a betöltött munkafüzet sérült, vagy már nem olvasható";
            return StaErrIo;
        }
        const WorkbookTarget target(table, state.loadedNames, state.loadedCases, added.gap,
                                    added.nameStyle);
        // The calculation chain lists the cells that hold formulas. Once a formula is replaced by
        // a value the list no longer fits, so the part is dropped, along with its content type and
        // its relationship.
        const bool dropCalcChain =
            xlsx && !state.layout.calcChainPart.isEmpty() && XlsxFormulaReplaced(state, target);
        const QString dimension =
            xlsx && state.hasDimension ? XlsxDimension(state, target) : QString();
        // A trial run of the plan: the callback accepts the edits and writes nothing. If the plan
        // cannot be carried through, the sheet goes through XlsxWriteSheet instead.
        const bool splice =
            xlsx && XlsxPlanSplice(state.places, state.snapshot, target, state.hasDimension,
                                   [](const XlsxSpliceEdit&) { return true; });
        // Formulas that may read the cells this save changes lose their cached results.
        const bool changes = xlsx && XlsxChangesCells(state, target, table);
        QSet<QString> staleSheets;
        if (changes && !XlsxStaleSheets(zip, state.layout, staleSheets)) {
            reason = "a betöltött munkafüzet sérült, vagy már nem olvasható";
            return StaErrIo;
        }
        // A full recalculation is requested only when cells change and there are formulas that
        // could depend on them.
        const bool recalculate = changes && (!staleSheets.isEmpty() || !state.formulas.empty());
        WorkbookZipSink sink(out);
        if (!sink.Open(HasNonAsciiName(zip))) {
            reason = WriteReason(out);
            return StaErrIo;
        }
        QuaZip& source = zip.Zip();
        bool dataDone = false;
        bool broke = false; // an entry could not be read or written
        // A QuaZipFile made on source reads the entry the loop stands on, so nothing in the body
        // may move to another one. Entries keep their order in the new package.
        for (bool more = source.goToFirstFile(); more; more = source.goToNextFile()) {
            const QString name = source.getCurrentFileName();
            if (name.isEmpty() || source.getZipError() != UNZ_OK) {
                // The entry's name could not be read again: copying it would lose the name.
                broke = true;
                break;
            }
            bool ok = true;
            // Just the first entry with this name is rewritten.
            if (!dataDone && name == state.dataPart) {
                dataDone = true;
                QuaZipFile in(&source);
                if (!in.open(QIODevice::ReadOnly) || !sink.Begin(name)) {
                    broke = true;
                    break;
                }
                QString detail;
                if (splice) {
                    ok = XlsxApplySplice(in, sink.Entry(), state.places, state.snapshot, target,
                                         dimension);
                } else if (xlsx) {
                    XlsxSheetEdit edit;
                    edit.target = &target;
                    edit.date1904 = state.layout.date1904;
                    edit.dimension = dimension;
                    ok = XlsxWriteSheet(in, sink.Entry(), edit, detail);
                } else {
                    ok = OdsWriteContent(in, sink.Entry(), target, detail);
                }
                // The calls stand before the && so that the entry is closed on both sides even
                // when writing it failed.
                ok = WorkbookZipSource::ClosePart(in) && ok;
                ok = sink.End() && ok;
            } else if (dropCalcChain && name == state.layout.calcChainPart) {
                // Left out of the new package altogether; its mentions in the content types and
                // relationships go in a branch below.
                continue;
            } else if (staleSheets.contains(name)) {
                // Another sheet whose formulas may read changed cells: it is copied without their
                // cached results.
                QuaZipFile in(&source);
                if (!in.open(QIODevice::ReadOnly) || !sink.Begin(name)) {
                    broke = true;
                    break;
                }
                ok = XlsxDropFormulaResults(in, sink.Entry());
                ok = WorkbookZipSource::ClosePart(in) && ok;
                ok = sink.End() && ok;
            } else if (recalculate && name == state.layout.workbookPart) {
                QuaZipFile in(&source);
                QByteArray bytes;
                if (in.open(QIODevice::ReadOnly)) {
                    bytes = in.readAll();
                }
                // The steps run in this order and stop at the first failure, so no entry is begun
                // for a part that could not be read.
                ok = WorkbookZipSource::ClosePart(in) && sink.Begin(name) &&
                     XlsxSetFullCalcOnLoad(bytes, sink.Entry()) && sink.End();
            } else if (dropCalcChain && (name == state.layout.contentTypesPart ||
                                         name == state.layout.workbookRelsPart)) {
                QuaZipFile in(&source);
                QByteArray bytes;
                if (in.open(QIODevice::ReadOnly)) {
                    bytes = in.readAll();
                }
                ok = WorkbookZipSource::ClosePart(in) && sink.Begin(name) &&
                     (name == state.layout.contentTypesPart
                          ? XlsxDropCalcChainType(bytes, state.layout.calcChainPart, sink.Entry())
                          : XlsxDropCalcChainRelationship(bytes, sink.Entry())) &&
                     sink.End();
            } else {
                // Parts the save does not touch are copied as stored, without being unpacked and
                // packed again.
                ok = sink.CopyRaw(source);
            }
            if (!ok) {
                broke = true;
                break;
            }
        }
        // The loop ends both after the last entry and on an error; the zip error tells the two
        // apart.
        const bool complete = !broke && source.getZipError() == UNZ_OK;
        // Closed even after a broken copy, because the checks below need to know how the output
        // fared.
        const bool written = sink.Close();
        // The output is blamed when a write failed, or when the source was read to its end and
        // closing still failed. Anything else that went wrong is put down to the source below.
        if (sink.WriteFailed() || (complete && !written)) {
            reason = WriteReason(out);
            return StaErrIo;
        }
        if (!complete || !written) {
            reason = "a betöltött munkafüzet sérült, vagy már nem olvasható";
            return StaErrIo;
        }
        // Without this check a package whose data part was never met would pass as saved, without
        // the program's changes.
        if (!dataDone) {
            reason = "a munkafüzetből hiányzik a munkalap";
            return StaErrIo;
        }
    } catch (const std::bad_alloc&) {
        reason = "nincs elég memória";
        return StaErrMemory;
    }
    return StaOk;
}

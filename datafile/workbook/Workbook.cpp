#include "Workbook.h"

#include "OdsContentReader.h"
#include "OdsContentWriter.h"
#include "OdsPackage.h"
#include "StaMessages.h"
#include "WorkbookDetect.h"
#include "WorkbookFdDevice.h"
#include "WorkbookLimits.h"
#include "WorkbookNewColumns.h"
#include "WorkbookNumbers.h"
#include "WorkbookStaleFormulas.h"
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

WorkbookDocument::WorkbookDocument(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

WorkbookDocument::~WorkbookDocument() = default;

WorkbookFormat WorkbookDocument::Format() const {
    return state_->format;
}

std::string WorkbookDocument::SheetName() const {
    return state_->sheetName.toStdString();
}

bool WorkbookDocument::MacroEnabled() const {
    return state_->format == WorkbookFormat::Xlsx && state_->layout.macroEnabled;
}

bool WorkbookDocument::IsTemplate() const {
    return state_->format == WorkbookFormat::Xlsx && state_->layout.isTemplate;
}

namespace {

using StaMessage::Quoted;

FileResult Damaged(const std::string& label, const QString& detail) {
    std::string text = "A(z) " + Quoted(label) + " munkafüzet sérült";
    if (!detail.isEmpty()) {
        text += " (" + detail.toStdString() + ")";
    }
    return {FileProblem::Damaged, text + ", ezért nem nyitható meg."};
}

FileResult TooLarge(const std::string& label) {
    return {FileProblem::OutOfMemory,
            "A(z) " + Quoted(label) +
                " munkafüzet első munkalapja túl nagy: nem fér el a memóriában, vagy több mint "
                "1 048 576 sora vagy 16 384 oszlopa van."};
}

// A file beyond a bound of WorkbookLimits.h: `bound` names it.
FileResult BeyondLimit(const std::string& label, const QString& bound) {
    return {FileProblem::OutOfMemory,
            "A(z) " + Quoted(label) + " munkafüzet nem tölthető be: " + bound.toStdString() + "."};
}

FileResult OutOfMemory(const std::string& label) {
    return {FileProblem::OutOfMemory,
            "Nincs elég memória a(z) " + Quoted(label) + " munkafüzet betöltéséhez."};
}

// A read failure of the device itself (not of its content) says so, with the system's reason.
FileResult ReadFailure(const std::string& label, QIODevice& device) {
    if (const auto* fd = dynamic_cast<WorkbookFdDevice*>(&device); fd && fd->LastError() != 0) {
        return {StaMessage::SystemProblem(fd->LastError()),
                "A(z) " + Quoted(label) +
                    " fájl nem olvasható: " + StaMessage::SystemReason(fd->LastError()) + "."};
    }
    return {};
}

FileResult ForeignMessage(const std::string& label, const std::string& kind) {
    return {FileProblem::NotDataFile,
            "A(z) " + Quoted(label) + " fájl " + kind +
                ", ezt a program nem olvassa. Mentse el .xlsx, .ods vagy .csv formátumban."};
}

StaStatus Fail(const std::string& label, QIODevice& device, FileResult failure, FileResult& error) {
    FileResult io = ReadFailure(label, device);
    error = io.Ok() ? std::move(failure) : std::move(io);
    return StaErrIo;
}

StaStatus TakeTable(WorkbookGrid& grid, const std::string& label, std::unique_ptr<StaTable>& table,
                    FileResult& error) {
    switch (grid.TakeTable(table)) {
    case WorkbookGridStatus::Ok:
        return StaOk;
    case WorkbookGridStatus::TooLarge:
        error = TooLarge(label);
        return StaErrMemory;
    case WorkbookGridStatus::TooManyCells:
        error = BeyondLimit(label, WorkbookLimitCells());
        return StaErrMemory;
    case WorkbookGridStatus::OutOfMemory:
        break;
    }
    error = OutOfMemory(label);
    return StaErrMemory;
}

StaStatus LoadXlsx(WorkbookZipSource& zip, WorkbookDocument::State& state, const std::string& label,
                   std::unique_ptr<StaTable>& table, FileResult& error) {
    QIODevice& device = *state.source;
    QString foreign;
    switch (XlsxReadLayout(zip, state.layout, foreign)) {
    case XlsxLayoutStatus::Ok:
        break;
    case XlsxLayoutStatus::NoWorksheet:
        error = {FileProblem::NotDataFile,
                 "A(z) " + Quoted(label) + " munkafüzetben nincs munkalap, csak diagramlap."};
        return StaErrIo;
    case XlsxLayoutStatus::NotWorkbook:
        error = ForeignMessage(label, foreign.toStdString());
        return StaErrIo;
    case XlsxLayoutStatus::Binary:
        error = ForeignMessage(label, "bináris Excel-munkafüzet (.xlsb)");
        return StaErrIo;
    case XlsxLayoutStatus::NotPackage:
    case XlsxLayoutStatus::Damaged:
        return Fail(label, device, Damaged(label, QString()), error);
    }
    state.dataPart = state.layout.sheetPart;
    state.sheetName = state.layout.sheetName;

    XlsxSheetScan scan;
    QString detail;
    std::unique_ptr<QuaZipFile> part = zip.OpenPart(state.dataPart);
    if (!part) {
        return Fail(label, device, Damaged(label, QString()), error);
    }
    const XlsxScanStatus status =
        XlsxScanSheet(*part, state.layout.date1904, part->usize(), scan, detail, &state.places);
    const bool intact = WorkbookZipSource::ClosePart(*part);
    part.reset();
    if (status == XlsxScanStatus::TooLarge) {
        error = TooLarge(label);
        return StaErrMemory;
    }
    if (status == XlsxScanStatus::Limit) {
        error = BeyondLimit(label, detail);
        return StaErrMemory;
    }
    if (status == XlsxScanStatus::OutOfMemory) {
        error = OutOfMemory(label);
        return StaErrMemory;
    }
    if (status != XlsxScanStatus::Ok || !intact) {
        return Fail(label, device, Damaged(label, detail), error);
    }

    if (!scan.headerStrings.empty()) {
        std::vector<std::int64_t> wanted;
        for (const auto& [column, index] : scan.headerStrings) {
            wanted.push_back(index);
        }
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        std::map<std::int64_t, QString> strings;
        std::unique_ptr<QuaZipFile> sst = zip.OpenPart(state.layout.sharedStringsPart);
        QString exceeded;
        if (!sst || !XlsxReadSharedStrings(*sst, wanted, strings, exceeded)) {
            if (!exceeded.isEmpty()) {
                error = BeyondLimit(label, exceeded);
                return StaErrMemory;
            }
            return Fail(label, device,
                        Damaged(label, QStringLiteral("hibás a közös szövegek táblája")), error);
        }
        sst->close();
        for (const auto& [column, index] : scan.headerStrings) {
            const auto found = strings.find(index);
            if (found == strings.end()) {
                return Fail(label, device,
                            Damaged(label, QStringLiteral("hiányzik egy közös szöveg")), error);
            }
            scan.grid.SetName(column, found->second.toStdString());
        }
    }

    state.loadedNames = scan.grid.Names();
    state.loadedNames.resize(static_cast<std::size_t>(scan.grid.ColumnCount()));
    state.loadedCases = scan.grid.CaseCount();
    state.formulas = std::move(scan.formulas);
    state.firstRow = scan.firstRow;
    state.lastRow = scan.lastRow;
    state.firstColumn = scan.firstColumn;
    state.lastColumn = scan.lastColumn;
    state.hasDimension = scan.hasDimension;
    const StaStatus taken = TakeTable(scan.grid, label, table, error);
    // A large table is saved by rewriting its sheet, so that its cells are not held twice.
    if (taken == StaOk && state.places.valid &&
        static_cast<std::int64_t>(table->Columns().size()) * table->CaseCount() >
            WorkbookMaxSnapshotCells) {
        state.places = XlsxSheetPlaces{};
    }
    if (taken == StaOk && state.places.valid) {
        try {
            for (const StaColumn& column : table->Columns()) {
                state.snapshot.push_back(column.cells);
            }
        } catch (const std::bad_alloc&) {
            // Saves then take the full rewrite, which needs no copy.
            state.places = XlsxSheetPlaces{};
            state.snapshot = WorkbookSnapshot{};
        }
    }
    return taken;
}

StaStatus LoadOds(WorkbookZipSource& zip, WorkbookDocument::State& state, const std::string& label,
                  std::unique_ptr<StaTable>& table, FileResult& error) {
    QIODevice& device = *state.source;
    state.dataPart = zip.Find(QLatin1StringView(OdsContentPart));
    OdsScan scan;
    QString detail;
    std::unique_ptr<QuaZipFile> part = zip.OpenPart(state.dataPart);
    if (state.dataPart.isEmpty() || !part) {
        return Fail(label, device, Damaged(label, QStringLiteral("nincs content.xml")), error);
    }
    const OdsScanStatus status = OdsScanContent(*part, scan, detail);
    const bool intact = WorkbookZipSource::ClosePart(*part);
    part.reset();
    switch (status) {
    case OdsScanStatus::Ok:
        break;
    case OdsScanStatus::NoTable:
        if (intact) {
            error = {FileProblem::NotDataFile,
                     "A(z) " + Quoted(label) + " munkafüzetben nincs munkalap."};
            return StaErrIo;
        }
        return Fail(label, device, Damaged(label, detail), error);
    case OdsScanStatus::TooLarge:
        error = TooLarge(label);
        return StaErrMemory;
    case OdsScanStatus::Limit:
        error = BeyondLimit(label, detail);
        return StaErrMemory;
    case OdsScanStatus::OutOfMemory:
        error = OutOfMemory(label);
        return StaErrMemory;
    case OdsScanStatus::Damaged:
        return Fail(label, device, Damaged(label, detail), error);
    }
    if (!intact) {
        return Fail(label, device, Damaged(label, QString()), error);
    }
    state.sheetName = scan.tableName;
    state.loadedNames = scan.grid.Names();
    state.loadedNames.resize(static_cast<std::size_t>(scan.grid.ColumnCount()));
    state.loadedCases = scan.grid.CaseCount();
    return TakeTable(scan.grid, label, table, error);
}

// The CRC and size of a part as the package lists it; false when it has no such part.
bool PartIdentity(const WorkbookZipSource& zip, const QString& name, quint32& crc, qint64& size) {
    for (const QuaZipFileInfo64& e : zip.Entries()) {
        if (e.name == name) {
            crc = e.crc;
            size = static_cast<qint64>(e.uncompressedSize);
            return true;
        }
    }
    return false;
}

StaStatus LoadPackage(WorkbookDocument::State& state, const std::string& label,
                      std::unique_ptr<StaTable>& table, FileResult& error) {
    const WorkbookProbe probe = WorkbookDetect(*state.source);
    switch (probe.kind) {
    case WorkbookKind::Xlsx:
    case WorkbookKind::Ods:
        break;
    case WorkbookKind::Foreign:
        error = ForeignMessage(label, probe.foreignName);
        return StaErrIo;
    case WorkbookKind::Damaged:
        return Fail(label, *state.source,
                    {FileProblem::Damaged, "A(z) " + Quoted(label) + " fájl " + probe.foreignName +
                                               ", ezért nem nyitható meg."},
                    error);
    case WorkbookKind::Other:
        return Fail(label, *state.source,
                    {FileProblem::NotDataFile, "A(z) " + Quoted(label) + " fájl nem munkafüzet."},
                    error);
    }
    WorkbookZipSource zip;
    if (!zip.Open(*state.source)) {
        if (!zip.Refusal().isEmpty()) {
            error = BeyondLimit(label, zip.Refusal());
            return StaErrIo;
        }
        return Fail(label, *state.source, Damaged(label, QString()), error);
    }
    if (!zip.EntriesReadable()) {
        return Fail(label, *state.source, Damaged(label, QString()), error);
    }
    QString foreign;
    switch (OdsCheckPackage(zip, foreign)) {
    case OdsPackageStatus::Spreadsheet:
        state.format = WorkbookFormat::Ods;
        return LoadOds(zip, state, label, table, error);
    case OdsPackageStatus::Encrypted:
        error = {FileProblem::NotDataFile,
                 "A(z) " + Quoted(label) +
                     " munkafüzet jelszóval védett, ezt a program nem olvassa. Mentse el jelszó "
                     "nélkül .xlsx, .ods vagy .csv formátumban."};
        return StaErrIo;
    case OdsPackageStatus::OtherDocument:
        error = ForeignMessage(label, foreign.toStdString());
        return StaErrIo;
    case OdsPackageStatus::Damaged:
        return Fail(label, *state.source, Damaged(label, QString()), error);
    case OdsPackageStatus::NotOpenDocument:
        break;
    }
    state.format = WorkbookFormat::Xlsx;
    return LoadXlsx(zip, state, label, table, error);
}

// "A1:E101" of the box that holds every cell the sheet had and every cell the table fills.
QString Dimension(const WorkbookDocument::State& state, const WorkbookTarget& target) {
    std::int64_t firstRow = state.firstRow, lastRow = state.lastRow;
    std::int64_t firstColumn = state.firstColumn, lastColumn = state.lastColumn;
    const auto include = [&](std::int64_t row, std::int64_t column) {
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
    if (firstRow == lastRow && firstColumn == lastColumn) {
        return from;
    }
    return from + u':' +
           QString::fromLatin1(b,
                               static_cast<qsizetype>(XlsxFormatCellRef(lastColumn, lastRow, b)));
}

// Whether a cell that held a formula gets a plain value: the calculation chain then names a
// cell without a formula, which other readers take for damage.
bool FormulaReplaced(const WorkbookDocument::State& state, const WorkbookTarget& target) {
    return std::any_of(state.formulas.begin(), state.formulas.end(), [&](const XlsxFormulaCell& f) {
        return f.row == 1 ? !target.NameUnchanged(f.column)
                          : !target.Unchanged(f.column, f.row, f.value);
    });
}

std::string WriteReason(QIODevice& out) {
    if (const auto* fd = dynamic_cast<WorkbookFdDevice*>(&out); fd && fd->LastError() != 0) {
        return StaMessage::SystemReason(fd->LastError());
    }
    return "a fájl nem írható";
}

// The other worksheets with formula results that the save leaves out; false when one of them
// cannot be read.
bool StaleSheets(WorkbookZipSource& zip, const XlsxLayout& layout, QSet<QString>& stale) {
    for (const QString& part : layout.otherSheetParts) {
        std::unique_ptr<QuaZipFile> in = zip.OpenPart(part);
        if (!in) {
            return false;
        }
        const bool results = XlsxSheetHasFormulaResults(*in);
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
bool ChangesCells(const WorkbookDocument::State& state, const WorkbookTarget& target,
                  const StaTable& table) {
    const std::vector<StaColumn>& columns = table.Columns();
    if (columns.size() != state.loadedNames.size() || table.CaseCount() != state.loadedCases ||
        columns.size() != state.snapshot.size()) {
        return true;
    }
    for (std::size_t j = 0; j < columns.size(); ++j) {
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
bool SheetHeadAndTail(QIODevice& in, const XlsxSheetPlaces& places, QByteArray& bytes) {
    const std::vector<XlsxRowPlace>& rows = places.rows;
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
        const std::int64_t end = at + n;
        const std::int64_t keepHead = std::clamp<std::int64_t>(cut - at, 0, n);
        bytes.append(block, static_cast<qsizetype>(keepHead));
        const std::int64_t tailFrom = std::clamp<std::int64_t>(places.rowsEnd - at, keepHead, n);
        bytes.append(block + tailFrom, static_cast<qsizetype>(n - tailFrom));
        at = end;
    }
}

// Where the variables added since the load go in the data sheet.
bool NewColumns(WorkbookZipSource& zip, const WorkbookDocument::State& state,
                WorkbookNewColumns& added) {
    std::unique_ptr<QuaZipFile> in = zip.OpenPart(state.dataPart);
    if (!in) {
        return false;
    }
    const auto loaded = static_cast<std::int64_t>(state.loadedNames.size());
    bool read = false;
    if (state.format == WorkbookFormat::Ods) {
        read = OdsNewColumns(*in, loaded, added);
    } else if (state.places.valid && !state.places.sheetDataEmpty) {
        std::int64_t lastCellColumn = 0;
        for (const XlsxRowPlace& row : state.places.rows) {
            if (row.row != 1) { // the header row is read in full below
                lastCellColumn = std::max<std::int64_t>(lastCellColumn, row.lastColumn);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        read = SheetHeadAndTail(*in, state.places, bytes) && buffer.open(QIODevice::ReadOnly) &&
               XlsxNewColumns(buffer, loaded, added, std::max<std::int64_t>(lastCellColumn, 1));
    } else {
        read = XlsxNewColumns(*in, loaded, added);
    }
    return WorkbookZipSource::ClosePart(*in) && read;
}

bool HasNonAsciiName(const WorkbookZipSource& zip) {
    return std::any_of(zip.Entries().begin(), zip.Entries().end(), [](const QuaZipFileInfo64& e) {
        return std::any_of(e.name.begin(), e.name.end(),
                           [](QChar c) { return c.unicode() >= 0x80; });
    });
}

} // namespace

StaStatus WorkbookLoad(std::unique_ptr<QIODevice> source, const std::string& label,
                       std::unique_ptr<WorkbookDocument>& document,
                       std::unique_ptr<StaTable>& table, FileResult& error) {
    document.reset();
    table.reset();
    if (!source || !source->isOpen() || source->isSequential()) {
        error = {FileProblem::Failed, "A(z) " + Quoted(label) + " fájl nem olvasható."};
        return StaErrArgument;
    }
    try {
        auto state = std::make_unique<WorkbookDocument::State>();
        state->source = std::move(source);
        const StaStatus status = LoadPackage(*state, label, table, error);
        if (status != StaOk) {
            table.reset();
            return status;
        }
        WorkbookZipSource zip;
        if (!zip.Open(*state->source) ||
            !PartIdentity(zip, state->dataPart, state->dataCrc, state->dataSize)) {
            table.reset();
            error = Damaged(label, QString());
            return StaErrIo;
        }
        document = std::make_unique<WorkbookDocument>(std::move(state));
    } catch (const std::bad_alloc&) {
        table.reset();
        error = OutOfMemory(label);
        return StaErrMemory;
    }
    return StaOk;
}

StaStatus WorkbookLoad(std::unique_ptr<QIODevice> source, const std::string& label,
                       std::unique_ptr<WorkbookDocument>& document,
                       std::unique_ptr<StaTable>& table, std::string& error) {
    FileResult failure;
    const StaStatus status = WorkbookLoad(std::move(source), label, document, table, failure);
    error = std::move(failure.message);
    return status;
}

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
        std::unique_ptr<StaTable> table;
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

StaStatus WorkbookSave(WorkbookDocument& document, const StaTable& table, QIODevice& out,
                       std::string& reason) {
    WorkbookDocument::State& state = document.Internal();
    const auto variables = static_cast<std::int64_t>(table.Columns().size());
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
        if (!PartIdentity(zip, state.dataPart, crc, size) || crc != state.dataCrc ||
            size != state.dataSize) {
            reason = "a munkafüzet a betöltése óta megváltozott a lemezen";
            return StaErrIo;
        }
        const bool xlsx = state.format == WorkbookFormat::Xlsx;
        WorkbookNewColumns added;
        if (variables > static_cast<std::int64_t>(state.loadedNames.size()) &&
            !NewColumns(zip, state, added)) {
            reason = "a betöltött munkafüzet sérült, vagy már nem olvasható";
            return StaErrIo;
        }
        const WorkbookTarget target(table, state.loadedNames, state.loadedCases, added.gap,
                                    added.nameStyle);
        const bool dropCalcChain =
            xlsx && !state.layout.calcChainPart.isEmpty() && FormulaReplaced(state, target);
        const QString dimension = xlsx && state.hasDimension ? Dimension(state, target) : QString();
        const bool splice =
            xlsx && XlsxPlanSplice(state.places, state.snapshot, target, state.hasDimension,
                                   [](const XlsxSpliceEdit&) { return true; });
        // Formulas that may read the cells this save changes lose their cached results.
        const bool changes = xlsx && ChangesCells(state, target, table);
        QSet<QString> staleSheets;
        if (changes && !StaleSheets(zip, state.layout, staleSheets)) {
            reason = "a betöltött munkafüzet sérült, vagy már nem olvasható";
            return StaErrIo;
        }
        const bool recalculate = changes && (!staleSheets.isEmpty() || !state.formulas.empty());
        WorkbookZipSink sink(out);
        if (!sink.Open(HasNonAsciiName(zip))) {
            reason = WriteReason(out);
            return StaErrIo;
        }
        QuaZip& source = zip.Zip();
        bool dataDone = false;
        bool broke = false; // an entry could not be read or written
        for (bool more = source.goToFirstFile(); more; more = source.goToNextFile()) {
            const QString name = source.getCurrentFileName();
            bool ok = true;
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
                ok = WorkbookZipSource::ClosePart(in) && ok;
                ok = sink.End() && ok;
            } else if (dropCalcChain && name == state.layout.calcChainPart) {
                continue;
            } else if (staleSheets.contains(name)) {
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
                ok = sink.CopyRaw(source);
            }
            if (!ok) {
                broke = true;
                break;
            }
        }
        const bool complete = !broke && source.getZipError() == UNZ_OK;
        const bool written = sink.Close();
        if (sink.WriteFailed() || (complete && !written)) {
            reason = WriteReason(out);
            return StaErrIo;
        }
        if (!complete || !written) {
            reason = "a betöltött munkafüzet sérült, vagy már nem olvasható";
            return StaErrIo;
        }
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

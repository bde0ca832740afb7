// XML straight to the sheet readers and writers, without a package around it. The first byte
// chooses: an .xlsx worksheet, an .ods content.xml, or a shared-string table; the rest is the
// part. A sheet that loads is written again by the full rewrite (and, for .xlsx, by the
// splice with one result variable added), and the written sheet must load as the table was.
#include "OdsContentReader.h"
#include "OdsContentWriter.h"
#include "WorkbookTarget.h"
#include "XlsxSheetReader.h"
#include "XlsxSheetSplice.h"
#include "XlsxSheetWriter.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr std::int64_t MaxCellsWritten = 1 << 14;

// QBuffer::setData does nothing on an open buffer, so each call needs a fresh one. The pointer
// returned is the caller's own buffer, which must outlive its use.
QBuffer* Reading(QBuffer& buffer, const QByteArray& bytes) {
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}

// Any NaN matches any other, as both mean an empty cell; other values must agree bit for bit, so
// 0.0 and -0.0 differ. Column names are not compared.
bool SameCells(const DataTable& a, const DataTable& b) {
    if (a.Columns().size() != b.Columns().size() || a.CaseCount() != b.CaseCount()) {
        return false;
    }
    for (std::size_t v = 0; v < a.Columns().size(); ++v) {
        for (std::size_t c = 0; c < a.Columns()[v].cells.size(); ++c) {
            const double x = a.Columns()[v].cells[c];
            const double y = b.Columns()[v].cells[c];
            if (std::isnan(x) != std::isnan(y) ||
                (!std::isnan(x) && std::memcmp(&x, &y, sizeof x) != 0)) {
                return false;
            }
        }
    }
    return true;
}

// Null when the scan refuses the sheet or its grid yields no table. `places` may be null, as it is
// when a written sheet is only read back for comparison.
std::unique_ptr<DataTable> ScanXlsx(const QByteArray& sheet, XlsxSheetPlaces* places) {
    QBuffer in;
    XlsxSheetScan scan;
    QString detail;
    if (XlsxScanSheet(*Reading(in, sheet), false, sheet.size(), scan, detail, places) !=
        XlsxScanStatus::Ok) {
        return nullptr;
    }
    std::unique_ptr<DataTable> table;
    // The move is needed: a unique_ptr cannot be copied out of the conditional expression.
    return scan.grid.TakeTable(table) == WorkbookGridStatus::Ok ? std::move(table) : nullptr;
}

std::unique_ptr<DataTable> ScanOds(const QByteArray& content) {
    QBuffer in;
    OdsScan scan;
    QString detail;
    if (OdsScanContent(*Reading(in, content), scan, detail) != OdsScanStatus::Ok) {
        return nullptr;
    }
    std::unique_ptr<DataTable> table;
    return scan.grid.TakeTable(table) == WorkbookGridStatus::Ok ? std::move(table) : nullptr;
}

std::vector<std::string> Names(const DataTable& table) {
    std::vector<std::string> names;
    for (const DataColumn& column : table.Columns()) {
        names.push_back(column.name);
    }
    return names;
}

// Counts one column more than the table has, to leave room for the result variable: 127 columns of
// 128 cases make 128 * 128 = 16384 and still pass, 128 columns do not.
bool Small(const DataTable& table) {
    return static_cast<std::int64_t>(table.Columns().size() + 1) * table.CaseCount() <=
           MaxCellsWritten;
}

// Two rounds on one sheet: first the full rewrite of the unchanged table, then the splice after a
// result variable is added. A sheet or a write that is refused ends the run quietly; only output
// that fails to load or loads with other cells aborts.
void Xlsx(const QByteArray& sheet) {
    XlsxSheetPlaces places;
    std::unique_ptr<DataTable> table = ScanXlsx(sheet, &places);
    if (!table || !Small(*table)) {
        return;
    }
    const std::vector<std::string> names = Names(*table);
    const std::int64_t cases = table->CaseCount();
    // Copies of the cells as loaded, taken before the table changes, because the splice is given
    // both these and the changed table.
    WorkbookSnapshot snapshot;
    for (const DataColumn& column : table->Columns()) {
        snapshot.push_back(column.cells);
    }
    {
        // This target, the edit and the buffers all end with the block, before the table gains a
        // column.
        const WorkbookTarget target(*table, names, cases);
        XlsxSheetEdit edit;
        edit.target = &target;
        QBuffer in;
        QByteArray written;
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        QString detail;
        if (!XlsxWriteSheet(*Reading(in, sheet), out, edit, detail)) {
            return;
        }
        const std::unique_ptr<DataTable> again = ScanXlsx(written, nullptr);
        if (!again || !SameCells(*table, *again)) {
            std::abort();
        }
    }
    // A result variable added: the splice when the places allow it.
    const std::size_t variables = table->Columns().size();
    // The insertion comes last in the condition, so the table is changed only when the places are
    // valid and the column limit leaves room.
    if (!places.valid || variables >= 16'383 ||
        table->InsertColumns(variables, 1) != DataGrowth::Ok) {
        return;
    }
    table->RenameColumn(variables, "EREDMENY");
    // Multiples of 0.25 are exact in binary and short in decimal (0, 0.25, 0.5), so they can be
    // held to a bitwise comparison after passing through text.
    for (std::int32_t c = 0; c < table->CaseCount(); ++c) {
        table->SetCell(variables, c, 0.25 * c);
    }
    const WorkbookTarget target(*table, names, cases);
    // The callback accepts each edit it is shown, so the plan is never turned down on its account.
    if (!XlsxPlanSplice(places, snapshot, target, false,
                        [](const XlsxSpliceEdit&) { return true; })) {
        return;
    }
    QBuffer in;
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    // Reads the original sheet, not the rewritten one, since the places were recorded while
    // scanning those bytes.
    if (!XlsxApplySplice(*Reading(in, sheet), out, places, snapshot, target, QString())) {
        return;
    }
    const std::unique_ptr<DataTable> again = ScanXlsx(written, nullptr);
    if (!again || !SameCells(*table, *again)) {
        std::abort();
    }
}

// Unlike the .xlsx path there is one write, made after the result variable is added. If it cannot
// be added, the table is written as loaded.
void Ods(const QByteArray& content) {
    std::unique_ptr<DataTable> table = ScanOds(content);
    if (!table || !Small(*table)) {
        return;
    }
    // Names and case count are taken before the insertion, so the target gets those of the loaded
    // table next to the changed one.
    const std::vector<std::string> names = Names(*table);
    const std::int64_t cases = table->CaseCount();
    const std::size_t variables = table->Columns().size();
    if (variables < 16'383 && table->InsertColumns(variables, 1) == DataGrowth::Ok) {
        table->RenameColumn(variables, "EREDMENY");
        for (std::int32_t c = 0; c < table->CaseCount(); ++c) {
            table->SetCell(variables, c, 0.25 * c);
        }
    }
    const WorkbookTarget target(*table, names, cases);
    QBuffer in;
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    QString detail;
    if (!OdsWriteContent(*Reading(in, content), out, target, detail)) {
        return;
    }
    const std::unique_ptr<DataTable> again = ScanOds(written);
    // The table now includes any added column, so the reloaded one must hold it too.
    if (!again || !SameCells(*table, *again)) {
        std::abort();
    }
}

// Nothing is compared here: the strings read are dropped, and the run only shows that the reader
// copes with the part. The wanted indices mix neighbours with gaps.
void SharedStrings(const QByteArray& part) {
    QBuffer in;
    std::map<std::int64_t, QString> strings;
    QString exceeded;
    XlsxReadSharedStrings(*Reading(in, part), {0, 1, 2, 7, 100}, strings, exceeded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without this test data[0] would read past the input and size - 1 would wrap around.
    if (size == 0) {
        return 0;
    }
    const QByteArray part(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size - 1));
    // The remainder gives each first byte a reader: '0' (48) goes to Xlsx, '1' (49) to Ods and '2'
    // (50) to SharedStrings.
    switch (data[0] % 3) {
    case 0:
        Xlsx(part);
        break;
    case 1:
        Ods(part);
        break;
    default:
        SharedStrings(part);
        break;
    }
    return 0;
}

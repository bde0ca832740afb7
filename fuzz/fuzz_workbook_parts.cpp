// A workbook whose XML parts are fuzzed rather than its zip bytes: a mutated byte of a deflated
// part rarely survives inflating and the CRC, so the input holds the parts unpacked and the
// target packs them with fresh CRCs. The package is loaded; what loads is changed as a run
// changes it (a cell, a new variable with a result per case), saved, and must load back as
// the table was.
//
// Input: parts, each "@@ NAME\n" followed by its content up to the next such line. The seeds
// are the packages of fuzz/corpus/workbook_load written so, entry by entry.
#include "Workbook.h"
#include "WorkbookZip.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Larger tables are checked for shape only; saving them would slow the fuzzer down.
constexpr std::int64_t MaxCellsSaved = 1 << 14;

std::unique_ptr<QBuffer> Buffer(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// The parts packed into a zip: "mimetype" stored, the rest deflated, every CRC right.
QByteArray Pack(const QByteArray& input) {
    QByteArray package;
    QBuffer out(&package);
    out.open(QIODevice::WriteOnly);
    WorkbookZipSink sink(out);
    if (!sink.Open(true)) {
        return {};
    }
    qsizetype at = input.startsWith("@@ ") ? 0 : input.indexOf("\n@@ ");
    while (at >= 0) {
        const qsizetype nameStart = at + (input[at] == '\n' ? 4 : 3);
        const qsizetype nameEnd = input.indexOf('\n', nameStart);
        if (nameEnd < 0) {
            break;
        }
        const QString name = QString::fromUtf8(input.mid(nameStart, nameEnd - nameStart));
        const qsizetype next = input.indexOf("\n@@ ", nameEnd);
        const QByteArray content = input.mid(nameEnd + 1, next < 0 ? -1 : next - (nameEnd + 1));
        if (name.isEmpty() || !sink.Begin(name, name == u"mimetype")) {
            return {};
        }
        sink.Entry().write(content);
        if (!sink.End()) {
            return {};
        }
        at = next;
    }
    return sink.Close() ? package : QByteArray();
}

bool SameCell(double x, double y) {
    return std::isnan(x) ? std::isnan(y) : !std::isnan(y) && std::memcmp(&x, &y, sizeof x) == 0;
}

bool EmptyUnnamed(const DataColumn& column) {
    return column.name.empty() && std::all_of(column.cells.begin(), column.cells.end(),
                                              [](double cell) { return std::isnan(cell); });
}

// The same cells, in the same order; a reloaded file may also hold the empty, unnamed columns
// that a new variable was placed past (hidden, formatted or merged ones).
bool SameCells(const DataTable& a, const DataTable& b) {
    if (a.CaseCount() != b.CaseCount()) {
        return false;
    }
    std::size_t w = 0;
    for (std::size_t v = 0; v < a.Columns().size(); ++v, ++w) {
        while (w < b.Columns().size() && EmptyUnnamed(b.Columns()[w]) &&
               !EmptyUnnamed(a.Columns()[v])) {
            ++w;
        }
        if (w >= b.Columns().size()) {
            return false;
        }
        for (std::int32_t c = 0; c < a.CaseCount(); ++c) {
            if (!SameCell(a.Columns()[v].cells[static_cast<std::size_t>(c)],
                          b.Columns()[w].cells[static_cast<std::size_t>(c)])) {
                return false;
            }
        }
    }
    while (w < b.Columns().size() && EmptyUnnamed(b.Columns()[w])) {
        ++w;
    }
    return w == b.Columns().size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray package = Pack(input);
    if (package.isEmpty()) {
        return 0;
    }
    std::unique_ptr<WorkbookDocument> document;
    std::unique_ptr<DataTable> table;
    std::string error;
    if (WorkbookLoad(Buffer(package), "fuzz", document, table, error) != StaOk) {
        if (error.empty() || document || table) {
            std::abort(); // a refusal always says why and gives nothing
        }
        return 0;
    }
    for (const DataColumn& column : table->Columns()) {
        if (column.cells.size() != static_cast<std::size_t>(table->CaseCount())) {
            std::abort();
        }
    }
    if (static_cast<std::int64_t>(table->Columns().size() + 1) * table->CaseCount() >
        MaxCellsSaved) {
        return 0;
    }
    // Saved as loaded, then as a run leaves it: one cell changed and a result variable added.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            const std::size_t variables = table->Columns().size();
            if (variables < 16'383 && table->InsertColumns(variables, 1) == DataGrowth::Ok) {
                table->RenameColumn(variables, "EREDMENY");
                for (std::int32_t c = 0; c < table->CaseCount(); ++c) {
                    table->SetCell(variables, c, 0.5 + c);
                }
            }
            if (table->CaseCount() > 0 && variables > 0) {
                table->SetCell(0, 0, -1.25);
            }
        }
        QByteArray saved;
        {
            QBuffer out(&saved);
            out.open(QIODevice::WriteOnly);
            if (WorkbookSave(*document, *table, out, error) != StaOk) {
                return 0; // a part that loading did not read may be damaged
            }
        }
        std::unique_ptr<WorkbookDocument> again;
        std::unique_ptr<DataTable> reloaded;
        if (WorkbookLoad(Buffer(saved), "fuzz", again, reloaded, error) != StaOk ||
            !SameCells(*table, *reloaded)) {
            std::abort();
        }
    }
    return 0;
}

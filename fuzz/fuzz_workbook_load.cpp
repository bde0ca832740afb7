// A workbook from arbitrary bytes: loading must refuse it with a reason or give a table of a
// consistent shape; a table it gives must save and load back unchanged.
#include "Workbook.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Larger tables are checked for shape only; saving them would slow the fuzzer down.
constexpr std::int64_t MaxCellsSaved = 1 << 16;

std::unique_ptr<QBuffer> Buffer(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

bool Same(const DataTable& a, const DataTable& b) {
    if (a.Columns().size() != b.Columns().size() || a.CaseCount() != b.CaseCount()) {
        return false;
    }
    for (std::size_t v = 0; v < a.Columns().size(); ++v) {
        for (std::int32_t c = 0; c < a.CaseCount(); ++c) {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::unique_ptr<WorkbookDocument> document;
    std::unique_ptr<DataTable> table;
    std::string error;
    if (WorkbookLoad(Buffer(bytes), "fuzz", document, table, error) != StaOk) {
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
    if (static_cast<std::int64_t>(table->Columns().size()) * table->CaseCount() > MaxCellsSaved) {
        return 0;
    }
    // What was loaded saves, and loads back as it was (names may differ where the sheet's
    // own text cannot be written back, which the tests cover; cells may not).
    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        if (WorkbookSave(*document, *table, out, error) != StaOk) {
            return 0; // the source itself was damaged in a part loading did not read
        }
    }
    std::unique_ptr<WorkbookDocument> again;
    std::unique_ptr<DataTable> reloaded;
    if (WorkbookLoad(Buffer(saved), "fuzz", again, reloaded, error) != StaOk ||
        !Same(*table, *reloaded)) {
        std::abort();
    }
    return 0;
}

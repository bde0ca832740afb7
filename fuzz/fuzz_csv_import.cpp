// CSV as a data file, from arbitrary bytes: the reader must accept or refuse without crashing,
// and a table it accepts must survive being written new in each dialect and read again (same
// names, same number of cases, bit-identical cells; every NaN is the empty cell), and written
// over its own bytes unchanged it must give those bytes back (one-column files aside, whose
// blank lines are written as "").
#include "CsvReader.h"
#include "CsvWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool SameCell(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// In the spreadsheet dialect a name that looks like a formula gains a leading apostrophe.
bool SameTable(const DataTable& a, const DataTable& b, bool neutralized) {
    if (a.Columns().size() != b.Columns().size() || a.CaseCount() != b.CaseCount()) {
        return false;
    }
    for (std::size_t v = 0; v < a.Columns().size(); ++v) {
        const DataColumn& x = a.Columns()[v];
        const DataColumn& y = b.Columns()[v];
        const std::string name = neutralized && LooksLikeFormula(x.name) ? "'" + x.name : x.name;
        if (name != y.name || x.cells.size() != y.cells.size()) {
            return false;
        }
        for (std::size_t c = 0; c < x.cells.size(); ++c) {
            if (!SameCell(x.cells[c], y.cells[c])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CsvMemoryInput input(bytes);
    const CsvReadResult read = ReadCsv(input);
    if (read.status != StaOk) {
        if (read.error.empty() || read.table != nullptr) {
            std::abort(); // a refusal always says why, and keeps nothing
        }
        return 0;
    }
    std::string error;
    for (const CsvDialect& dialect : {CsvPlainDialect(), CsvSpreadsheetHuDialect()}) {
        CsvStringOutput out;
        if (!WriteNewCsv(*read.table, dialect, out, error)) {
            std::abort();
        }
        CsvMemoryInput again(out.text);
        const CsvReadResult back = ReadCsv(again);
        if (back.status != StaOk ||
            !SameTable(*read.table, *back.table, dialect.neutralizeFormulas)) {
            std::abort();
        }
    }
    CsvStringOutput same;
    if (!RewriteCsv(*read.table, read.original, input, same, error) ||
        (read.table->Columns().size() > 1 && same.text != bytes)) {
        std::abort();
    }
    return 0;
}

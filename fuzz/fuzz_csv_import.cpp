// CSV as `import` reads it, from arbitrary bytes: the reader must accept or refuse without
// crashing, and a table it accepts must survive being written in each export dialect and read
// again: same names, same number of cases, bit-identical cells (every NaN is the empty cell).
#include "CsvReader.h"
#include "CsvWriter.h"
#include "StaFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool SameCell(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameTable(const CsvTable& a, const CsvTable& b) {
    if (a.names != b.names || a.columns.size() != b.columns.size()) {
        return false;
    }
    for (std::size_t v = 0; v < a.columns.size(); ++v) {
        if (a.columns[v].size() != b.columns[v].size()) {
            return false;
        }
        for (std::size_t c = 0; c < a.columns[v].size(); ++c) {
            if (!SameCell(a.columns[v][c], b.columns[v][c])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CsvReadResult read =
        ReadCsv(std::string_view(reinterpret_cast<const char*>(data), size), StaMaxNameBytes);
    if (!read.ok) {
        if (read.error.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    for (const CsvWriteDialect& dialect : {CsvPlain, CsvExcelHungarian}) {
        const CsvReadResult again = ReadCsv(WriteCsv(read.table, dialect), StaMaxNameBytes);
        if (!again.ok || !SameTable(read.table, again.table)) {
            std::abort();
        }
    }
    return 0;
}

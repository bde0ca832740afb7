#include "CsvWriter.h"

#include "NumberText.h"

namespace {

void AppendField(std::string& out, const std::string& text, char separator) {
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

} // namespace

std::string WriteCsv(const CsvTable& table, const CsvWriteDialect& dialect) {
    std::string out;
    if (dialect.byteOrderMark) {
        out += "\xEF\xBB\xBF";
    }
    for (std::size_t v = 0; v < table.names.size(); ++v) {
        if (v > 0) {
            out += dialect.separator;
        }
        AppendField(out, table.names[v], dialect.separator);
    }
    out += dialect.lineEnd;
    const std::size_t cases = table.columns.empty() ? 0 : table.columns.front().size();
    for (std::size_t c = 0; c < cases; ++c) {
        for (std::size_t v = 0; v < table.columns.size(); ++v) {
            if (v > 0) {
                out += dialect.separator;
            }
            AppendField(out, ShortestNumberText(table.columns[v][c], dialect.decimalComma),
                        dialect.separator);
        }
        out += dialect.lineEnd;
    }
    return out;
}

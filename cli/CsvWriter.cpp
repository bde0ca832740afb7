#include "CsvWriter.h"

#include "NumberText.h"

#include <string_view>

namespace {

// `special` lists the characters that make a field quoted. A field that starts with a byte
// order mark is quoted too: first in the file, the reader would drop it as the file's own. An
// empty field `alone` on its line is quoted, or the reader would skip the line as blank.
void AppendField(std::string& out, const std::string& text, std::string_view special, bool alone) {
    if (text.find_first_of(special) == std::string::npos && !text.starts_with("\xEF\xBB\xBF") &&
        !(alone && text.empty())) {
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
    const bool alone = table.names.size() == 1;
    for (std::size_t v = 0; v < table.names.size(); ++v) {
        if (v > 0) {
            out += dialect.separator;
        }
        // The reader takes the separator from the header, counting every candidate outside
        // quotes: a name holding any of them must be quoted, not only the one used here.
        AppendField(out, table.names[v], ",;\t\"\r\n", alone);
    }
    out += dialect.lineEnd;
    const std::size_t cases = table.columns.empty() ? 0 : table.columns.front().size();
    for (std::size_t c = 0; c < cases; ++c) {
        for (std::size_t v = 0; v < table.columns.size(); ++v) {
            if (v > 0) {
                out += dialect.separator;
            }
            AppendField(out, ShortestNumberText(table.columns[v][c], dialect.decimalComma),
                        std::string{dialect.separator, '"', '\r', '\n'}, alone);
        }
        out += dialect.lineEnd;
    }
    return out;
}

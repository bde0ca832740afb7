#include "CsvWriter.h"

#include "CsvNumberText.h"
#include "CsvScanner.h"
#include "FileMessages.h"
#include "TextEcho.h"
#include "Windows1250.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

bool SameCell(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

class Writer {
public:
    Writer(const DataTable& table, const CsvDialect& dialect, CsvOutput& out, std::string& error)
        : table_(table)
        , dialect_(dialect)
        , out_(out)
        , error_(error) {}

    bool New();
    bool Rewrite(const CsvOriginal& original, CsvInput& input);

private:
    // A field in quotes, with its quotes doubled.
    void Quoted(std::string_view text) {
        out_.Append('"');
        for (const char c : text) {
            if (c == '"') {
                out_.Append('"');
            }
            out_.Append(c);
        }
        out_.Append('"');
    }
    bool Name(const std::string& name);
    void Number(double value);
    void Separator(std::size_t v) {
        if (v > 0) {
            out_.Append(dialect_.separator);
        }
    }
    // The position of a column in the original file, or -1 for a column added since.
    std::int64_t OriginalIndex(const DataColumn& column) const {
        return column.storageId >= 1 && column.storageId <= originalColumns_ ? column.storageId - 1
                                                                             : -1;
    }
    bool Changed(const DataColumn& column, std::int32_t caseIndex, const CsvField& field) const;
    void Record(std::int32_t caseIndex, const CsvRecord* original, bool last);
    bool Finish();

    const DataTable& table_;
    const CsvDialect& dialect_;
    CsvBufferedOutput out_;
    std::string& error_;
    std::int64_t originalColumns_ = 0;
};

bool Writer::Name(const std::string& name) {
    const bool neutralized = dialect_.neutralizeFormulas && LooksLikeFormula(name);
    std::string text = neutralized ? "'" + name : name;
    if (dialect_.encoding == CsvEncoding::Windows1250) {
        std::string bytes;
        if (!Utf8ToWindows1250(text, bytes)) {
            error_ =
                "a(z) „" + EchoText(name) + "” név nem írható le a fájl windows-1250 kódolásával";
            return false;
        }
        text = std::move(bytes);
    }
    // The reader takes the separator from the first record, counting every candidate outside
    // quotes: a name holding any of them is quoted, not only one holding the separator used.
    // A name at the start of the file that begins like a BOM would be taken for one; an empty
    // name alone on its line would be a blank line; a neutralized name is quoted by custom.
    const bool quote =
        dialect_.quoteNames || text.find_first_of(",;\t\"\r\n") != std::string::npos ||
        text.starts_with(Utf8Bom) || (text.empty() && table_.Columns().size() == 1) || neutralized;
    if (quote) {
        Quoted(text);
    } else {
        out_.Append(text);
    }
    return true;
}

void Writer::Number(double value) {
    const std::string text = ShortestNumberText(value, dialect_.decimalComma);
    const bool quote =
        text.empty() ? dialect_.quoteEmpty || table_.Columns().size() == 1
                     : dialect_.quoteNumbers || text.find(dialect_.separator) != std::string::npos;
    if (quote) {
        Quoted(text);
    } else {
        out_.Append(text);
    }
}

bool Writer::Changed(const DataColumn& column, std::int32_t caseIndex,
                     const CsvField& field) const {
    const double value = column.cells[static_cast<std::size_t>(caseIndex)];
    const auto block = static_cast<std::size_t>(caseIndex / table_.BlockCases());
    if (block < column.dirtyBlocks.size() && !column.dirtyBlocks[block]) {
        return false; // cases that moved, or cells that were set, make their block dirty
    }
    const CellNumber before = ParseCellNumber(field.value);
    if (before.status == CellNumberStatus::NotANumber && !field.tooLong) {
        return !std::isnan(value); // text reads as empty: it stays while the cell is empty
    }
    return before.status != CellNumberStatus::Ok || !SameCell(before.value, value);
}

void Writer::Record(std::int32_t caseIndex, const CsvRecord* original, bool last) {
    const std::vector<DataColumn>& columns = table_.Columns();
    // The last record cannot be blank: the reader takes blank lines at the end for no cases.
    if (original != nullptr && original->Blank() && !last) {
        bool empty = static_cast<std::int64_t>(columns.size()) == originalColumns_;
        for (const DataColumn& column : columns) {
            empty = empty && std::isnan(column.cells[static_cast<std::size_t>(caseIndex)]);
        }
        if (empty && columns.size() > 1) {
            return; // a blank line stays a blank line
        }
    }
    for (std::size_t v = 0; v < columns.size(); ++v) {
        Separator(v);
        const DataColumn& column = columns[v];
        const std::int64_t index = OriginalIndex(column);
        if (original != nullptr && index >= 0 && !original->Blank() &&
            static_cast<std::size_t>(index) < original->count) {
            const CsvField& field = original->fields[static_cast<std::size_t>(index)];
            if (!Changed(column, caseIndex, field)) {
                out_.Append(field.raw);
                continue;
            }
        }
        Number(column.cells[static_cast<std::size_t>(caseIndex)]);
    }
}

bool Writer::Finish() {
    if (!out_.Flush()) {
        error_ = "a fájl nem írható: " + FileMessage::SystemReason(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool Writer::New() {
    if (dialect_.encoding == CsvEncoding::Utf8WithBom) {
        out_.Append(Utf8Bom);
    }
    const std::vector<DataColumn>& columns = table_.Columns();
    for (std::size_t v = 0; v < columns.size(); ++v) {
        Separator(v);
        if (!Name(columns[v].name)) {
            return false;
        }
    }
    const std::int32_t cases = table_.CaseCount();
    for (std::int32_t c = 0; c < cases; ++c) {
        out_.Append(dialect_.lineEnd);
        Record(c, nullptr, c + 1 == cases);
    }
    if (dialect_.finalLineEnd) {
        out_.Append(dialect_.lineEnd);
    }
    return Finish();
}

bool Writer::Rewrite(const CsvOriginal& original, CsvInput& input) {
    originalColumns_ = static_cast<std::int64_t>(original.names.size());
    if (dialect_.encoding == CsvEncoding::Utf8WithBom) {
        out_.Append(Utf8Bom);
    }
    CsvScanner scanner(input, original.headerOffset, dialect_.separator, true);
    CsvRecord record;
    const auto readFailed = [&] {
        error_ = scanner.SystemError() != 0
                     ? "a fájl előző változata nem olvasható: " +
                           FileMessage::SystemReason(scanner.SystemError())
                     : "a fájl előző változata megváltozott, amíg nyitva volt";
        return false;
    };
    if (!scanner.Next(record)) {
        return readFailed();
    }
    const std::vector<DataColumn>& columns = table_.Columns();
    for (std::size_t v = 0; v < columns.size(); ++v) {
        Separator(v);
        const std::int64_t index = OriginalIndex(columns[v]);
        if (index >= 0 && static_cast<std::size_t>(index) < record.count &&
            columns[v].name == original.names[static_cast<std::size_t>(index)]) {
            out_.Append(record.fields[static_cast<std::size_t>(index)].raw);
        } else if (!Name(columns[v].name)) {
            return false;
        }
    }
    // Line ends are written before the next record, so that the last one can follow the file.
    std::string pending = record.lineEnd.empty() ? dialect_.lineEnd : record.lineEnd;
    bool lastCopied = true;
    std::string lastEnd = record.lineEnd;
    std::int32_t read = 0; // records of the original's cases read so far
    const std::vector<std::int32_t>& origins = table_.CaseOrigins();
    const std::int32_t cases = table_.CaseCount();
    for (std::int32_t c = 0; c < cases; ++c) {
        out_.Append(pending);
        const std::int32_t origin = static_cast<std::size_t>(c) < origins.size()
                                        ? origins[static_cast<std::size_t>(c)]
                                        : -1;
        if (origin < 0) {
            Record(c, nullptr, c + 1 == cases);
            pending = dialect_.lineEnd;
            lastCopied = false;
            continue;
        }
        while (read <= origin) {
            if (!scanner.Next(record)) {
                return readFailed();
            }
            ++read;
        }
        Record(c, &record, c + 1 == cases);
        pending = record.lineEnd.empty() ? dialect_.lineEnd : record.lineEnd;
        lastCopied = true;
        lastEnd = record.lineEnd;
    }
    while (read < original.cases) {
        if (!scanner.Next(record)) {
            return readFailed();
        }
        ++read;
    }
    // What follows the cases (blank lines) is copied as it is.
    char buffer[1 << 16];
    bool rest = false;
    const std::uint64_t size = input.SizeHint();
    for (std::uint64_t at = scanner.Offset();;) {
        // No larger reads than the known rest of the file needs (a small file, small reads).
        const std::size_t want =
            size > at ? static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, size - at))
                      : std::size_t{4096};
        const long n = input.ReadAt(at, buffer, want);
        if (n < 0) {
            error_ = "a fájl előző változata nem olvasható: " + FileMessage::SystemReason(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        if (!rest) {
            out_.Append(pending);
            rest = true;
        }
        out_.Append(std::string_view(buffer, static_cast<std::size_t>(n)));
        at += static_cast<std::uint64_t>(n);
    }
    if (!rest) {
        if (lastCopied) {
            out_.Append(lastEnd);
        } else if (dialect_.finalLineEnd) {
            out_.Append(dialect_.lineEnd);
        }
    }
    return Finish();
}

} // namespace

bool WriteNewCsv(const DataTable& table, const CsvDialect& dialect, CsvOutput& out,
                 std::string& error) {
    Writer writer(table, dialect, out, error);
    return writer.New();
}

bool RewriteCsv(const DataTable& table, const CsvOriginal& original, CsvInput& input,
                CsvOutput& out, std::string& error) {
    Writer writer(table, original.dialect, out, error);
    return writer.Rewrite(original, input);
}

/*
 * Turns the bytes of a CSV file into columns of numbers under the names of its header row. ReadCsv
 * decodes the bytes, picks the separator from the first record, splits the whole text with it,
 * drops blank records at the end and only then converts cell by cell. A failure in any of these
 * steps puts a message in result.error and returns with ok still false. The table may be partly
 * filled by then, so ok has to be looked at before the table.
 */
#include "CsvReader.h"

#include "NumberText.h"

#include <vector>

namespace {

struct Record {
    std::vector<std::string> fields;
    std::size_t line = 0; // where the record starts, from 1
    bool quoted = false;  // a quoted empty field ("") is an empty cell, not a blank line
};

// The separator that occurs most often outside quotes in the first record; with none, the
// file has one column and a comma in it can only be a decimal comma.
char DetectSeparator(std::string_view text) {
    std::size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const char c : text) {
        // A doubled quote inside a quoted field flips the flag twice and so leaves it as it was:
        // in "a"",b" the comma stays uncounted.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            comma += c == ',';
            semicolon += c == ';';
            tab += c == '\t';
        }
    }
    // Ties go to the semicolon, then to the comma: the header x,y;z counts one of each and gives
    // ';', while a tab has to outnumber the commas.
    if (semicolon >= comma && semicolon >= tab) {
        return ';';
    }
    return tab > comma ? '\t' : ',';
}

// Splits the text into records; false with an error when a quote is never closed.
bool SplitRecords(std::string_view text, char separator, std::vector<Record>& records,
                  std::string& error) {
    std::size_t line = 1;
    std::size_t i = 0;
    // A line break at the very end starts no further record, because i has reached the size by
    // then: "x;y\n1;2\n" gives two records, and an empty text gives none.
    while (i < text.size()) {
        Record record;
        record.line = line;
        std::string field;
        bool endOfRecord = false;
        // Each pass reads one field. The end of the text is tested after the field is stored, so
        // "1;" still yields its second, empty field.
        while (!endOfRecord) {
            if (i < text.size() && text[i] == '"') {
                record.quoted = true;
                // Kept apart from `line`, which moves on with every break inside the field; the
                // error has to name the line where the quote opened.
                const std::size_t quoteLine = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        error = "A(z) " + std::to_string(quoteLine) +
                                ". sorban kezdődő idézőjeles mező nincs lezárva.";
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // CR LF inside quotes counts as one line, at its LF; a CR on its own counts by
                    // itself. The characters stay in the field either way.
                    if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n'))) {
                        ++line;
                    }
                    field += c;
                }
            }
            // Unquoted part, or what follows a closing quote up to the separator.
            while (i < text.size() && text[i] != separator && text[i] != '\n' && text[i] != '\r') {
                field += text[i++];
            }
            record.fields.push_back(std::move(field));
            // A moved-from string has no specified content, so it is emptied before the next field
            // is collected.
            field.clear();
            if (i >= text.size()) {
                endOfRecord = true;
            } else if (text[i] == separator) {
                ++i;
            } else {
                // CR LF is stepped over as one break; taking the CR alone would leave the LF to
                // produce a blank record after each line.
                i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
                ++line;
                endOfRecord = true;
            }
        }
        records.push_back(std::move(record));
    }
    return true;
}

bool IsBlank(const Record& record) {
    return record.fields.size() == 1 && record.fields.front().empty() && !record.quoted;
}

} // namespace

CsvReadResult ReadCsv(std::string_view bytes, std::size_t maxNameBytes) {
    CsvReadResult result;
    const std::string text = DecodeTextFile(bytes, result.encoding);
    result.separator = DetectSeparator(text);
    std::vector<Record> records;
    if (!SplitRecords(text, result.separator, records, result.error)) {
        return result;
    }
    while (!records.empty() && IsBlank(records.back())) {
        records.pop_back(); // blank lines at the end are no cases
    }
    if (records.empty()) {
        result.error = "A fájl üres: nincs benne fejléc a változók neveivel.";
        return result;
    }
    // A reference into records.front(): from here on `records` must not be resized, nor its first
    // element changed.
    const std::vector<std::string>& header = records.front().fields;
    if (header.size() > 32767) {
        result.error = "Túl sok oszlop (" + std::to_string(header.size()) +
                       "); legfeljebb 32767 változó lehet.";
        return result;
    }
    for (std::size_t v = 0; v < header.size(); ++v) {
        // Counts bytes, not letters: an "ő" in UTF-8 takes two.
        if (header[v].size() > maxNameBytes) {
            result.error = "A(z) " + std::to_string(v + 1) + ". oszlop neve („" + header[v] +
                           "”) túl hosszú: " + std::to_string(header[v].size()) +
                           " bájt, legfeljebb " + std::to_string(maxNameBytes) + " lehet.";
            return result;
        }
    }
    result.table.names = header;
    result.table.columns.assign(header.size(), {});
    for (auto& column : result.table.columns) {
        // The subtraction cannot wrap, since an empty `records` has returned above.
        column.reserve(records.size() - 1);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        Record& record = records[r];
        // With a single column a blank line already has the one field it needs, so only wider
        // tables are padded.
        if (IsBlank(record) && header.size() > 1) {
            record.fields.assign(header.size(), std::string()); // a blank line: an empty case
        }
        // Checked before any cell of the record is stored, so that each record adds one value to
        // every column and the columns keep equal lengths.
        if (record.fields.size() != header.size()) {
            result.error = "A(z) " + std::to_string(record.line) + ". sorban " +
                           std::to_string(record.fields.size()) + " mező van, a fejlécben " +
                           std::to_string(header.size()) + ".";
            return result;
        }
        for (std::size_t v = 0; v < header.size(); ++v) {
            const auto value = ParseCellNumber(record.fields[v]);
            if (!value) {
                result.error = "A(z) " + std::to_string(record.line) + ". sor " +
                               std::to_string(v + 1) + ". oszlopában nem szám áll: „" +
                               record.fields[v] + "”.";
                return result;
            }
            result.table.columns[v].push_back(*value);
        }
    }
    result.ok = true;
    return result;
}

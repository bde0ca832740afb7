/*
 * Scans a sheet's XML once to find where added columns can start and which style their name cells
 * take. The .xlsx and .ods readers differ in how they number columns, but both report formatted
 * columns and forbidden ranges to a ColumnUse. Only after the whole input has been read without an
 * error is Gap asked for the result, since merges and cells met late can still move it. When a
 * reader returns false, the output may already hold a style but its gap is still 0.
 */
#include "WorkbookNewColumns.h"

#include "OdsNames.h"
#include "WorkbookNumbers.h"
#include "WorkbookXml.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Columns from here on are "the rest of the row" to the programs that write whole-row formats.
constexpr std::int64_t FarColumn = 1024;
constexpr std::int64_t MaxColumns = 16384;

// What the sheet says about its columns.
class ColumnUse {
public:
    // A run is ignored as a whole when it ends at column 1024 or beyond: one ending at 16384
    // changes nothing, one ending at 12 raises the mark to at least 12.
    void StyledUpTo(std::int64_t last) {
        if (last < FarColumn) {
            lastStyled_ = std::max(lastStyled_, last);
        }
    }
    // Both ends are included. A range whose end lies before its start is dropped.
    void Blocked(std::int64_t first, std::int64_t last) {
        if (first <= last) {
            blocked_.emplace_back(first, last);
        }
    }
    // The gap before the first column after `loaded` and the formatted ones that is free.
    std::int64_t Gap(std::int64_t loaded) const {
        std::int64_t column = std::max(loaded, lastStyled_) + 1;
        // The ranges are unsorted and may touch or overlap, so passes repeat until one moves
        // nothing. With 3 loaded columns, formats up to 5 and blocks 7 to 8 and 6 to 6, the column
        // goes from 6 to 7, then to 9, and the gap is 5.
        for (bool moved = true; moved && column <= MaxColumns;) {
            moved = false;
            for (const auto& [first, last] : blocked_) {
                if (first <= column && column <= last) {
                    column = last + 1;
                    moved = true;
                }
            }
        }
        // The gap counts from the column right after the loaded ones. It is also 0 when no free
        // column is found up to the sheet's last.
        return column > MaxColumns ? 0 : column - (loaded + 1);
    }

private:
    std::int64_t lastStyled_ = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> blocked_;
};

// Text that is empty, malformed or below 1 gives the fallback. The cap comes before the conversion
// because a double beyond the integer's range has no defined result; it also keeps sums of repeat
// counts small.
std::int64_t Number(QStringView text, std::int64_t fallback) {
    double n = 0;
    if (text.isEmpty() || !WorkbookParseNumber(text, n) || n < 1) {
        return fallback;
    }
    return static_cast<std::int64_t>(std::min(n, 1e9));
}

bool True(QStringView text) {
    return text == u"1" || text == u"true";
}

// "B3" or "AB12": the column; 0 when it is no reference.
std::int64_t ColumnOf(QStringView reference) {
    // Letters are digits of base 26 running from 1 to 26: AB12 gives 1, then 1 * 26 + 2 = 28, and
    // stops at the first digit. Leaving early above the last column also keeps a long run of
    // letters from overflowing.
    std::int64_t column = 0;
    for (const QChar c : reference) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') {
            column = column * 26 + (u - u'A' + 1);
        } else if (u >= u'a' && u <= u'z') {
            column = column * 26 + (u - u'a' + 1);
        } else {
            break;
        }
        if (column > MaxColumns) {
            return 0;
        }
    }
    return column;
}

// Matches only attributes without a namespace, so a prefixed attribute with the same local name is
// not mistaken for the sheet's own. The view returned points into the attributes, which must
// outlive it.
QStringView Plain(const QXmlStreamAttributes& attributes, QStringView name) {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.namespaceUri().isEmpty() && a.name() == name) {
            return a.value();
        }
    }
    return {};
}

} // namespace

bool XlsxNewColumns(QIODevice& sheet, std::int64_t loadedColumns, WorkbookNewColumns& out,
                    std::int64_t lastCellColumn) {
    out = WorkbookNewColumns{};
    QXmlStreamReader reader(&sheet);
    ColumnUse use;
    // The default of 0 has no effect here; a known last column stands in for cells that the XML
    // may leave out.
    use.StyledUpTo(lastCellColumn);
    std::int64_t row = 0;
    std::int64_t column = 0;
    while (WorkbookXmlMore(reader)) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"col") {
            const std::int64_t first = Number(Plain(attributes, u"min"), 0);
            // A missing end makes the range a single column.
            const std::int64_t last = Number(Plain(attributes, u"max"), first);
            const QStringView style = Plain(attributes, u"style");
            if (!style.isEmpty() && style != u"0") {
                use.StyledUpTo(last);
            }
            if (True(Plain(attributes, u"hidden"))) {
                use.Blocked(first, last);
            }
        } else if (name == u"row") {
            row = Number(Plain(attributes, u"r"), row + 1);
            column = 0;
        } else if (name == u"c") {
            const QStringView reference = Plain(attributes, u"r");
            const std::int64_t at = reference.isEmpty() ? 0 : ColumnOf(reference);
            // A cell without a usable reference follows the one before it, just as a row without a
            // number follows the previous row.
            column = at != 0 ? at : column + 1;
            const QStringView style = Plain(attributes, u"s");
            if (!style.isEmpty() && style != u"0") {
                use.StyledUpTo(column);
            }
            // The style is taken from the header cell over the last loaded variable, and stays
            // empty if the sheet has no such cell.
            if (row == 1 && column == loadedColumns) {
                out.nameStyle = style.toString().toStdString();
            }
        } else if (name == u"mergeCell") {
            const QStringView ref = Plain(attributes, u"ref");
            const qsizetype colon = ref.indexOf(u':');
            if (colon > 0) {
                // Only the columns of a merge count, whatever its rows: B2:D5 blocks columns 2 to
                // 4 entirely.
                use.Blocked(ColumnOf(ref.left(colon)), ColumnOf(ref.mid(colon + 1)));
            }
        }
    }
    if (reader.hasError()) {
        return false;
    }
    out.gap = use.Gap(loadedColumns);
    return true;
}

bool OdsNewColumns(QIODevice& content, std::int64_t loadedColumns, WorkbookNewColumns& out) {
    out = WorkbookNewColumns{};
    QXmlStreamReader reader(&content);
    ColumnUse use;
    int depth = 0;
    int tableDepth = 0; // of the first table while inside it
    bool tableDone = false;
    std::int64_t declared = 0; // columns declared so far
    std::int64_t row = 0;
    std::int64_t column = 0; // the last column of the row so far
    int cellDepth = 0;
    const QString tableNs = OdsTableNs.toString();
    while (WorkbookXmlMore(reader)) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // An element ends at the depth it was opened at, so the comparisons must come before
            // the decrement.
            if (tableDepth != 0 && depth == tableDepth) {
                tableDepth = 0;
                tableDone = true;
            }
            if (cellDepth == depth) {
                cellDepth = 0;
            }
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        // Elements of all namespaces are counted, ahead of the filter below, because every end
        // element lowers the depth again.
        ++depth;
        if (reader.namespaceUri() != OdsTableNs) {
            continue;
        }
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (tableDepth == 0) {
            // Once the first table has closed, tableDone keeps later sheets from being read as
            // part of it.
            if (!tableDone && name == u"table") {
                tableDepth = depth;
            }
            continue;
        }
        if (cellDepth != 0) {
            continue; // inside a cell: its text or a nested table
        }
        if (name == u"table-column") {
            const std::int64_t repeat =
                Number(attributes.value(tableNs, QStringLiteral("number-columns-repeated")), 1);
            const std::int64_t first = declared + 1;
            // One declaration may stand for several columns: after 3 declared columns, a repeat of
            // 2 covers 4 to 5.
            declared += repeat;
            const QStringView style =
                attributes.value(tableNs, QStringLiteral("default-cell-style-name"));
            if (!style.isEmpty() && style != u"Default") {
                use.StyledUpTo(declared);
            }
            const QStringView visibility = attributes.value(tableNs, QStringLiteral("visibility"));
            if (!visibility.isEmpty() && visibility != u"visible") {
                use.Blocked(first, declared);
            }
        } else if (name == u"table-row") {
            ++row; // repeated rows come after the first: row 1 is what matters here
            column = 0;
        } else if (name == u"table-cell" || name == u"covered-table-cell") {
            cellDepth = depth;
            const std::int64_t repeat =
                Number(attributes.value(tableNs, QStringLiteral("number-columns-repeated")), 1);
            const std::int64_t first = column + 1;
            column += repeat;
            const QStringView style = attributes.value(tableNs, QStringLiteral("style-name"));
            if (!style.isEmpty() && style != u"Default") {
                use.StyledUpTo(column);
            }
            if (name == u"covered-table-cell") {
                use.Blocked(first, column);
            }
            const std::int64_t spanned =
                Number(attributes.value(tableNs, QStringLiteral("number-columns-spanned")), 1);
            if (spanned > 1) {
                // The merge's first cell names its full width, so a span of 3 starting at column 2
                // blocks columns 2 to 4.
                use.Blocked(first, first + spanned - 1);
            }
            // A repeated cell covers a run of columns, so the last loaded column may lie inside
            // it: with 5 loaded, a run from 4 to 6 supplies the style.
            if (row == 1 && first <= loadedColumns && loadedColumns <= column) {
                out.nameStyle = style.toString().toStdString();
            }
        }
    }
    if (reader.hasError()) {
        return false;
    }
    out.gap = use.Gap(loadedColumns);
    return true;
}

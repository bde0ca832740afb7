/*
 * Reads the first table directly under the spreadsheet element into a grid, with row 1 as the
 * names and later rows as the values. Run walks down to that table and picks up the null date on
 * the way, Table steps through the rows, and Row gathers a row's cells through one shared
 * OdsCellReader before writing them once for each repetition. All of them move the same
 * forward-only XML reader, so each must leave it at the end of the element it was called for. A
 * failed scan can leave the grid partly filled.
 */
#include "OdsContentReader.h"

#include "OdsCell.h"
#include "OdsNames.h"
#include "WorkbookLimits.h"
#include "WorkbookNumbers.h"
#include "WorkbookXml.h"
#include "WorkbookXmlGuard.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

// These elements only group rows and may nest, so the table walk steps into them instead of
// skipping them.
bool OdsIsRowContainer(QStringView namespaceUri, QStringView localName) {
    return namespaceUri == OdsTableNs &&
           (localName == u"table-row-group" || localName == u"table-header-rows" ||
            localName == u"table-rows");
}

// On failure `nullDate` is left as it was, so a caller keeps its default. "1904-01-01" gives
// -24107, the days from 1970-01-01.
bool OdsParseNullDate(QStringView dateValue, double& nullDate) {
    double days = 0;
    if (!WorkbookParseIsoDateTime(dateValue, days)) {
        return false;
    }
    nullDate = days;
    return true;
}

namespace {

// TooManyCells becomes Limit, a status reported together with a text, so Row sets limit_ before it
// returns this result.
OdsScanStatus FromGrid(WorkbookGridStatus status) {
    switch (status) {
    case WorkbookGridStatus::Ok:
        return OdsScanStatus::Ok;
    case WorkbookGridStatus::TooLarge:
        return OdsScanStatus::TooLarge;
    case WorkbookGridStatus::TooManyCells:
        return OdsScanStatus::Limit;
    case WorkbookGridStatus::OutOfMemory:
        return OdsScanStatus::OutOfMemory;
    }
    return OdsScanStatus::Damaged;
}

// A run of equal neighbouring cells in one row. Columns count from 1: first 2 and count 3 cover
// columns 2, 3 and 4. The name is filled for row 1 only.
struct RowCell {
    std::int64_t first = 0;
    std::int64_t count = 0;
    double value = 0;
    QString name;
};

// Good for a single scan, as the reader can't go back. It keeps a reference to the scan and a
// pointer to the device, and both must outlive it.
class ContentScanner {
public:
    ContentScanner(QIODevice& content, OdsScan& scan)
        : reader_(&content)
        , scan_(scan) {}

    OdsScanStatus Run(QString& detail) {
        // document-content > body > spreadsheet > table
        int depth = 0;
        int bodyDepth = 0;
        int spreadsheetDepth = 0;
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            ++depth;
            const QStringView ns = reader_.namespaceUri();
            const QStringView name = reader_.name();
            if (depth == 1 && !(ns == OdsOfficeNs && name == u"document-content")) {
                detail = QStringLiteral("a content.xml nem OpenDocument-tartalom");
                return OdsScanStatus::Damaged;
            }
            if (depth == 2 && ns == OdsOfficeNs && name == u"body") {
                bodyDepth = depth;
            } else if (bodyDepth != 0 && depth == bodyDepth + 1 && ns == OdsOfficeNs &&
                       name == u"spreadsheet") {
                spreadsheetDepth = depth;
            } else if (spreadsheetDepth != 0 && depth == spreadsheetDepth + 2 && ns == OdsTableNs &&
                       name == u"null-date") {
                // The result can be ignored, because a date that doesn't parse leaves the default
                // in place. Only a null date that comes before the table takes effect, since cells
                // are converted as they are read.
                OdsParseNullDate(
                    reader_.attributes().value(OdsTableNs.toString(), QStringLiteral("date-value")),
                    nullDate_);
            } else if (spreadsheetDepth != 0 && depth == spreadsheetDepth + 1 && ns == OdsTableNs &&
                       name == u"table") {
                scan_.tableName = reader_.attributes()
                                      .value(OdsTableNs.toString(), QStringLiteral("name"))
                                      .toString();
                // Table reads past the table's end tag without changing `depth` here. That does no
                // harm, as every path from this point leaves the outer loop.
                const OdsScanStatus status = Table();
                if (status == OdsScanStatus::Limit) {
                    detail = limit_;
                    return status;
                }
                if (status != OdsScanStatus::Ok || reader_.hasError()) {
                    if (status == OdsScanStatus::Ok) {
                        // Leaves for the error report after the loop, which fills in the detail.
                        break;
                    }
                    return status;
                }
                // The rest is not data, but a file that cut off or broken there would load
                // and then fail at its first save: it is read through (and its CRC checked).
                while (WorkbookXmlMore(reader_)) {
                    reader_.readNext();
                }
                if (reader_.hasError()) {
                    break;
                }
                return OdsScanStatus::Ok;
            }
        }
        if (reader_.hasError()) {
            detail = WorkbookXmlErrorDetail(reader_);
            return OdsScanStatus::Damaged;
        }
        // The document was read to its end without an XML error, but held no table directly under
        // a spreadsheet element.
        return OdsScanStatus::NoTable;
    }

private:
    // Inside the table, through its end.
    OdsScanStatus Table() {
        std::int64_t row = 1;
        // Counts open row groups alone: rows and skipped elements use up their own end tags. An
        // end tag seen at depth 0 is therefore the table's.
        int depth = 0; // below the table
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (depth == 0) {
                    return OdsScanStatus::Ok;
                }
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            const QStringView ns = reader_.namespaceUri();
            const QStringView name = reader_.name();
            if (OdsIsRowContainer(ns, name)) {
                ++depth;
            } else if (ns == OdsTableNs && name == u"table-row") {
                const OdsScanStatus status = Row(row);
                if (status != OdsScanStatus::Ok) {
                    return status;
                }
            } else {
                reader_.skipCurrentElement();
            }
        }
        // The input ended before the table's end tag.
        return OdsScanStatus::Damaged;
    }

    // A row from its start element through its end; advances `row` past it.
    OdsScanStatus Row(std::int64_t& row) {
        double repeatValue = 1;
        const QStringView repeatText = reader_.attributes().value(
            OdsTableNs.toString(), QStringLiteral("number-rows-repeated"));
        if (!repeatText.isEmpty() &&
            (!WorkbookParseNumber(repeatText, repeatValue) || repeatValue < 1)) {
            repeatValue = 1;
        }
        // The cap keeps the cast in range and leaves the row sums below far from overflow.
        const auto repeat = static_cast<std::int64_t>(std::min(repeatValue, 1e9));
        cells_.clear();
        std::int64_t column = 1;
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            // Cells and skipped elements are read through their own end tags, so this one closes
            // the row.
            if (token == QXmlStreamReader::EndElement) {
                break;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            const QStringView ns = reader_.namespaceUri();
            const QStringView name = reader_.name();
            if (ns != OdsTableNs || (name != u"table-cell" && name != u"covered-table-cell")) {
                reader_.skipCurrentElement();
                continue;
            }
            ReadCell();
            // Text matters only in row 1, where it can become a name. Later rows use just the
            // number, so a long text there is no reason to stop.
            if (cell_.overlong && row == 1) {
                limit_ = WorkbookLimitText();
                return OdsScanStatus::Limit;
            }
            // Cells without content only move the column on. A long run of blank or merely styled
            // cells to the right thus never counts towards the table's size.
            if (cell_.content) {
                if (column > WorkbookMaxColumns) {
                    return OdsScanStatus::TooLarge;
                }
                cells_.push_back({column, std::min(cell_.repeat, WorkbookMaxColumns), cell_.value,
                                  row == 1 ? cell_.NameText() : QString()});
            }
            column += cell_.repeat;
        }
        if (!cells_.empty()) {
            // The whole repeated block is weighed before any of it is set.
            const RowCell& widest = *std::max_element(
                cells_.begin(), cells_.end(), [](const RowCell& a, const RowCell& b) {
                    return a.first + a.count < b.first + b.count;
                });
            // Takes the last column and last row of the block: row 5 repeated 3 times ends at row
            // 7. One row past the maximum is enough to show that a block is too tall, so larger
            // numbers are cut to that.
            const WorkbookGridStatus fits = scan_.grid.CanReach(
                widest.first + widest.count - 1, std::min(row + repeat - 1, WorkbookMaxRows + 1));
            if (fits != WorkbookGridStatus::Ok) {
                if (fits == WorkbookGridStatus::TooManyCells) {
                    limit_ = WorkbookLimitCells();
                }
                return FromGrid(fits);
            }
            for (std::int64_t r = row; r < row + repeat; ++r) {
                if (r > WorkbookMaxRows) {
                    return OdsScanStatus::TooLarge;
                }
                for (const RowCell& c : cells_) {
                    for (std::int64_t k = c.first; k < c.first + c.count; ++k) {
                        // A first row that repeats serves both purposes. Repeated 3 times, it
                        // gives the names in row 1 and its values in rows 2 and 3.
                        const WorkbookGridStatus status =
                            r == 1 ? scan_.grid.SetName(k, c.name.toStdString())
                                   : scan_.grid.SetValue(k, r, c.value);
                        if (status != WorkbookGridStatus::Ok) {
                            if (status == WorkbookGridStatus::TooManyCells) {
                                limit_ = WorkbookLimitCells();
                            }
                            return FromGrid(status);
                        }
                    }
                }
            }
        }
        // Reached for rows without content too. An empty row repeated a million times sets nothing
        // and only moves the row number, so data after it keeps its true position.
        row += repeat;
        return OdsScanStatus::Ok;
    }

    void ReadCell() {
        // The attributes must be taken while the reader still stands on the cell's start element,
        // since feeding the cell moves it on.
        cell_.Start(reader_.attributes());
        WorkbookXmlFeedCell(reader_, cell_);
        cell_.Finish(nullDate_);
    }

    QXmlStreamReader reader_;
    QString limit_; // the bound a Limit status went beyond
    OdsScan& scan_;
    // Reused for every cell so that its text buffers keep their storage. Its fields are valid only
    // until the next ReadCell.
    OdsCellReader cell_;
    // Holds unless Run finds a readable null date before the table.
    double nullDate_ = OdsDefaultNullDate();
    std::vector<RowCell> cells_;
};

} // namespace

OdsScanStatus OdsScanContent(QIODevice& content, OdsScan& scan, QString& detail) {
    // The guard stands between the device and the XML reader. A bound it reports outranks the
    // scanner's own status and replaces the detail, so the user learns of the limit even when the
    // scan ended with another result.
    WorkbookXmlGuard guard(content);
    const OdsScanStatus status = ContentScanner(guard, scan).Run(detail);
    if (!guard.Exceeded().isEmpty()) {
        detail = guard.Exceeded();
        return OdsScanStatus::Limit;
    }
    return status;
}

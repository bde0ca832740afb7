#include "XlsxSheetReader.h"

#include "XlsxCell.h"

#include "WorkbookNumbers.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

XlsxScanStatus FromGrid(WorkbookGridStatus status) {
    switch (status) {
    case WorkbookGridStatus::Ok:
        return XlsxScanStatus::Ok;
    case WorkbookGridStatus::TooLarge:
        return XlsxScanStatus::TooLarge;
    case WorkbookGridStatus::OutOfMemory:
        return XlsxScanStatus::OutOfMemory;
    }
    return XlsxScanStatus::Damaged;
}

void Include(XlsxSheetScan& scan, std::int64_t row, std::int64_t column) {
    if (scan.firstRow == 0) {
        scan.firstRow = scan.lastRow = row;
        scan.firstColumn = scan.lastColumn = column;
        return;
    }
    scan.firstRow = std::min(scan.firstRow, row);
    scan.lastRow = std::max(scan.lastRow, row);
    scan.firstColumn = std::min(scan.firstColumn, column);
    scan.lastColumn = std::max(scan.lastColumn, column);
}

// The rows of the sheet's size note "A1:D101", to size the columns once.
std::int64_t DimensionRows(QStringView ref) {
    const qsizetype colon = ref.indexOf(u':');
    std::int64_t column = 0, row = 0;
    return XlsxParseCellRef(colon < 0 ? ref : ref.mid(colon + 1), column, row) ? row : 0;
}

class SheetScanner {
public:
    SheetScanner(QIODevice& part, bool date1904, XlsxSheetScan& scan)
        : reader_(&part)
        , date1904_(date1904)
        , scan_(scan) {}

    XlsxScanStatus Run(QString& detail) {
        XlsxScanStatus status = XlsxScanStatus::Ok;
        int depth = 0;
        bool sawRoot = false;
        while (status == XlsxScanStatus::Ok && !reader_.atEnd()) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (depth == 1) {
                    sawRoot = reader_.name() == u"worksheet";
                    if (!sawRoot) {
                        detail = QStringLiteral("az első munkalap nem munkalap");
                        return XlsxScanStatus::Damaged;
                    }
                } else if (depth == 2 && reader_.name() == u"dimension") {
                    scan_.hasDimension = true;
                    const std::int64_t rows =
                        DimensionRows(reader_.attributes().value(QString(), QStringLiteral("ref")));
                    scan_.grid = WorkbookGrid(rows);
                } else if (depth == 2 && reader_.name() == u"sheetData") {
                    status = Rows();
                    --depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (reader_.hasError()) {
            detail = reader_.errorString();
            return XlsxScanStatus::Damaged;
        }
        if (status == XlsxScanStatus::Ok && !sawRoot) {
            detail = QStringLiteral("üres munkalap-rész");
            return XlsxScanStatus::Damaged;
        }
        return status;
    }

private:
    // Inside <sheetData>, up to its end.
    XlsxScanStatus Rows() {
        std::int64_t lastRow = 0;
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                return XlsxScanStatus::Ok;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            if (reader_.name() != u"row") {
                reader_.skipCurrentElement();
                continue;
            }
            std::int64_t row = lastRow + 1;
            const QStringView r = reader_.attributes().value(QString(), QStringLiteral("r"));
            if (!r.isEmpty()) {
                double parsed = 0;
                if (!WorkbookParseNumber(r, parsed) || parsed < 1 || parsed > WorkbookMaxRows) {
                    return XlsxScanStatus::Damaged;
                }
                row = static_cast<std::int64_t>(parsed);
            }
            if (row > WorkbookMaxRows) {
                return XlsxScanStatus::TooLarge;
            }
            lastRow = row;
            const XlsxScanStatus status = Cells(row);
            if (status != XlsxScanStatus::Ok) {
                return status;
            }
        }
        return XlsxScanStatus::Ok;
    }

    // Inside <row>, up to its end.
    XlsxScanStatus Cells(std::int64_t row) {
        std::int64_t lastColumn = 0;
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                return XlsxScanStatus::Ok;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            if (reader_.name() != u"c") {
                reader_.skipCurrentElement();
                continue;
            }
            ReadCell();
            const std::int64_t column = cell_.column != 0 ? cell_.column : lastColumn + 1;
            if (column > WorkbookMaxColumns) {
                return XlsxScanStatus::TooLarge;
            }
            lastColumn = column;
            Include(scan_, row, column);
            if (cell_.formula) {
                scan_.formulas.push_back({row, column, row == 1 ? StaEmptyCell : cell_.value});
            }
            if (!cell_.content) {
                continue;
            }
            WorkbookGridStatus status = WorkbookGridStatus::Ok;
            if (row == 1) {
                if (cell_.kind == XlsxCellKind::SharedString) {
                    scan_.headerStrings.emplace_back(column, cell_.sharedString);
                    status = scan_.grid.SetName(column, std::string());
                } else {
                    status = scan_.grid.SetName(column, cell_.NameText().toStdString());
                }
            } else {
                status = scan_.grid.SetValue(column, row, cell_.value);
            }
            if (status != WorkbookGridStatus::Ok) {
                return FromGrid(status);
            }
        }
        return XlsxScanStatus::Ok;
    }

    void ReadCell() {
        cell_.Start(reader_.attributes());
        int depth = 0;
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                const QStringView name = reader_.name();
                if (name == u"f") {
                    const QXmlStreamAttributes attributes = reader_.attributes();
                    cell_.StartChild(name, depth, &attributes);
                } else {
                    cell_.StartChild(name, depth, nullptr);
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == 0) {
                    break;
                }
                cell_.EndChild(depth);
                --depth;
            } else if (token == QXmlStreamReader::Characters) {
                cell_.Characters(reader_.text());
            }
        }
        cell_.Finish(date1904_);
    }

    QXmlStreamReader reader_;
    bool date1904_;
    XlsxSheetScan& scan_;
    XlsxCellReader cell_;
};

} // namespace

XlsxScanStatus XlsxScanSheet(QIODevice& part, bool date1904, XlsxSheetScan& scan, QString& detail) {
    return SheetScanner(part, date1904, scan).Run(detail);
}

bool XlsxReadSharedStrings(QIODevice& part, const std::vector<std::int64_t>& wanted,
                           std::map<std::int64_t, QString>& strings) {
    if (wanted.empty()) {
        return true;
    }
    QXmlStreamReader reader(&part);
    std::int64_t index = -1;
    std::size_t next = 0; // the next wanted index
    int depth = 0;
    int siDepth = 0;
    bool collect = false;
    bool inPhonetic = false;
    QString text;
    while (!reader.atEnd() && next < wanted.size()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.name();
            if (depth == 2 && name == u"si") {
                ++index;
                siDepth = depth;
                text.clear();
            } else if (siDepth != 0 && name == u"rPh") {
                inPhonetic = true;
            } else if (siDepth != 0 && name == u"t" && !inPhonetic) {
                collect = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.name();
            if (depth == siDepth && name == u"si") {
                siDepth = 0;
                while (next < wanted.size() && wanted[next] < index) {
                    ++next;
                }
                if (next < wanted.size() && wanted[next] == index) {
                    strings[index] = XlsxDecodeEscapes(text);
                    ++next;
                }
            } else if (name == u"rPh") {
                inPhonetic = false;
            } else if (name == u"t") {
                collect = false;
            }
            --depth;
        } else if (token == QXmlStreamReader::Characters && collect) {
            text.append(reader.text());
        }
    }
    return !reader.hasError();
}

/*
 * Streams a worksheet's XML once and turns it into a grid of numbers, the header names, the list
 * of formula cells and the box the cells cover. Control goes down one level at a time: Run handles
 * the top-level elements, Rows the contents of the sheet data, Cells one row, and each consumes
 * its element's end tag before it returns. When places are asked for, the same pass also turns the
 * reader's character offsets into byte offsets and checks them against the raw bytes; a mismatch
 * gives up the places but not the load. Header cells that refer to shared strings leave just an
 * index behind, which a separate pass over the string table resolves.
 */
#include "XlsxSheetReader.h"

#include "WorkbookXml.h"
#include "XlsxCell.h"

#include "WorkbookByteMap.h"
#include "WorkbookLimits.h"
#include "WorkbookNumbers.h"
#include "WorkbookXmlGuard.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// TooManyCells turns into Limit, so the caller has to set limit_ to name the bound. A status
// outside the four cases falls through to Damaged.
XlsxScanStatus FromGrid(WorkbookGridStatus status) {
    switch (status) {
    case WorkbookGridStatus::Ok:
        return XlsxScanStatus::Ok;
    case WorkbookGridStatus::TooLarge:
        return XlsxScanStatus::TooLarge;
    case WorkbookGridStatus::TooManyCells:
        return XlsxScanStatus::Limit;
    case WorkbookGridStatus::OutOfMemory:
        return XlsxScanStatus::OutOfMemory;
    }
    return XlsxScanStatus::Damaged;
}

void Include(XlsxSheetScan& scan, std::int64_t row, std::int64_t column) {
    // Rows count from 1, so a firstRow of 0 means no cell has been seen yet. B3 followed by A5
    // gives rows 3 to 5 and columns 1 to 2.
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
    // For "A1:D101" the part after the colon is "D101", which gives 101; a lone "A1" gives 1. A
    // note that does not parse gives 0.
    const qsizetype colon = ref.indexOf(u':');
    std::int64_t column = 0, row = 0;
    return XlsxParseCellRef(colon < 0 ? ref : ref.mid(colon + 1), column, row) ? row : 0;
}

// Scans one sheet and is used once: the constructor chooses the device, then Run reads it to the
// end or to the first bad status. The scan and the places belong to the caller and are filled as
// the reading goes, so after a failure they may be partly filled.
class SheetScanner {
public:
    SheetScanner(QIODevice& part, bool date1904, qint64 partSize, XlsxSheetScan& scan,
                 XlsxSheetPlaces* places)
        : date1904_(date1904)
        , partSize_(partSize)
        , scan_(scan)
        , places_(places) {
        // The reader is put on top of the byte map here, so that its character offsets can later
        // be mapped to bytes. From here on valid is only ever cleared: one place that cannot be
        // confirmed rules out the splice for the whole sheet.
        if (places_ != nullptr) {
            *places_ = XlsxSheetPlaces{};
            places_->valid = true;
            map_ = std::make_unique<WorkbookByteMap>(part);
            reader_.setDevice(map_.get());
        } else {
            reader_.setDevice(&part);
        }
    }

    XlsxScanStatus Run(QString& detail) {
        XlsxScanStatus status = XlsxScanStatus::Ok;
        // Counts the open elements. NoteDimension and Rows read past the end tags of their
        // elements, so the loop does not see those and takes the level back itself.
        int depth = 0;
        bool sawRoot = false;
        bool sawSheetData = false;
        while (status == XlsxScanStatus::Ok && WorkbookXmlMore(reader_)) {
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
                    // The row count comes from the document and sizes memory, hence the bound: a
                    // part of 1600 bytes gets at most 100 rows set aside, even if its note claims
                    // a million.
                    scan_.hasDimension = true;
                    // A row takes at least 16 bytes of XML: a note beyond that is not believed.
                    const std::int64_t rows = std::min<std::int64_t>(
                        DimensionRows(reader_.attributes().value(QString(), QStringLiteral("ref"))),
                        partSize_ / 16);
                    scan_.grid = WorkbookGrid(rows);
                    if (places_ != nullptr) {
                        // Failing to reserve costs the quick save, not the load.
                        try {
                            places_->rows.reserve(static_cast<std::size_t>(rows));
                        } catch (const std::bad_alloc&) {
                            Invalidate();
                        }
                    }
                    NoteDimension();
                    --depth;
                } else if (depth == 2 && reader_.name() == u"sheetData") {
                    sawSheetData = true;
                    status = Rows();
                    --depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
            // After a dimension or sheetData the token is still StartElement, but the reader
            // already stands behind the end tag, so the offset is the end of the whole element.
            // The next element's bytes are taken to begin there.
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) {
                elementEnd_ = reader_.characterOffset();
            }
        }
        if (status == XlsxScanStatus::Limit) {
            detail = limit_;
            return status;
        }
        // Rows and Cells return Ok when the XML breaks off inside them, so a parse error comes to
        // light here. Limit is handled before this, which keeps the name of the bound as the
        // detail.
        if (reader_.hasError()) {
            detail = WorkbookXmlErrorDetail(reader_);
            return XlsxScanStatus::Damaged;
        }
        if (status == XlsxScanStatus::Ok && !sawRoot) {
            detail = QStringLiteral("üres munkalap-rész");
            return XlsxScanStatus::Damaged;
        }
        if (!sawSheetData) {
            // Nowhere to splice rows into: the sheet is written whole instead.
            Invalidate();
        }
        return status;
    }

private:
    // Inside <sheetData>, up to its end.
    XlsxScanStatus Rows() {
        // Has to come before the first readNext, while the reader still holds the start tag's name
        // and attributes. It also sets elementEnd_ behind that tag, where the first row's place
        // begins.
        NoteSheetDataStart();
        std::int64_t lastRow = 0;
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            // Child elements are consumed whole below, so an end tag met here is that of sheetData
            // itself.
            if (token == QXmlStreamReader::EndElement) {
                NoteSheetDataEnd();
                return XlsxScanStatus::Ok;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            if (reader_.name() != u"row") {
                reader_.skipCurrentElement();
                elementEnd_ = reader_.characterOffset();
                continue;
            }
            // A row without a number follows the one before it: after row 5 comes row 6. A given
            // number replaces this guess, and one out of range is Damaged, while counting past the
            // last row is TooLarge.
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
            // Cells moves the reader on, so what NoteRow needs from the start tag is taken now:
            // the end of the previous element, the end of this tag, and copies of the name and
            // spans, whose views would not outlive the next token. Without places the strings are
            // not copied.
            const qint64 before = elementEnd_;
            const qint64 startEnd = reader_.characterOffset();
            const QString spans =
                places_ != nullptr
                    ? reader_.attributes().value(QString(), QStringLiteral("spans")).toString()
                    : QString();
            const QString name =
                places_ != nullptr ? reader_.qualifiedName().toString() : QString();
            std::int64_t lastColumn = 0;
            // A row without children keeps this value, so in <row></row> new cells go right behind
            // the start tag.
            qint64 cellsEnd = startEnd;
            const XlsxScanStatus status = Cells(row, lastColumn, cellsEnd);
            if (status != XlsxScanStatus::Ok) {
                return status;
            }
            // Cells has consumed the row's end tag, so this is both the end of this row and the
            // point before the next one.
            elementEnd_ = reader_.characterOffset();
            NoteRow(row, name, spans, lastColumn, before, startEnd, cellsEnd, elementEnd_);
        }
        return XlsxScanStatus::Ok;
    }

    // Inside <row>, up to its end: the highest column of its cells, and where the last ends.
    XlsxScanStatus Cells(std::int64_t row, std::int64_t& highestColumn, qint64& cellsEnd) {
        // The previous cell's column, from which a cell without a reference is counted; the
        // highest column is kept apart because cells may be out of order. After C and A, an
        // unnumbered cell is B, while the highest column stays 3.
        std::int64_t lastColumn = 0;
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                return XlsxScanStatus::Ok;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            if (reader_.name() != u"c") {
                reader_.skipCurrentElement();
                cellsEnd = reader_.characterOffset();
                continue;
            }
            ReadCell();
            cellsEnd = reader_.characterOffset();
            // An overlong cell ends the load instead of being cut short.
            if (cell_.overlong) {
                limit_ = WorkbookLimitText();
                return XlsxScanStatus::Limit;
            }
            const std::int64_t column = cell_.column != 0 ? cell_.column : lastColumn + 1;
            if (column > WorkbookMaxColumns) {
                return XlsxScanStatus::TooLarge;
            }
            lastColumn = column;
            highestColumn = std::max(highestColumn, column);
            // Counted before the content check, so a cell that is empty but formatted still widens
            // the box. The same goes for formulas: one without a stored result is listed too.
            Include(scan_, row, column);
            if (cell_.formula) {
                scan_.formulas.push_back({row, column, row == 1 ? StaEmptyCell : cell_.value});
            }
            if (!cell_.content) {
                continue;
            }
            WorkbookGridStatus status = WorkbookGridStatus::Ok;
            // Row 1 holds the variable names, the rows below it the values. A shared string is not
            // known yet at this point, so the column gets an empty name and its index goes to
            // headerStrings for XlsxReadSharedStrings.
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
                if (status == WorkbookGridStatus::TooManyCells) {
                    limit_ = WorkbookLimitCells();
                }
                return FromGrid(status);
            }
        }
        return XlsxScanStatus::Ok;
    }

    // The byte offset of a character offset, or -1 (and no more places) when it cannot be
    // mapped.
    qint64 Byte(qint64 characterOffset) {
        // Once the places are invalid, the map is no longer asked. Callers may therefore map
        // several offsets in a row and check valid once afterwards.
        if (places_ == nullptr || !places_->valid) {
            return -1;
        }
        const qint64 byte = map_->ByteOffset(characterOffset);
        if (byte < 0) {
            places_->valid = false;
        }
        return byte;
    }

    qint64 SkipSpace(qint64 byte) const {
        for (int c = map_->ByteAt(byte); c == ' ' || c == '\t' || c == '\n' || c == '\r';
             c = map_->ByteAt(++byte)) {
        }
        return byte;
    }

    // Whether [begin, end) is white space, then "<name" (or "</name"), ..., ">".
    bool TagAt(qint64 begin, qint64 end, const QString& name, bool endTag) {
        // Proves that the mapped offsets really enclose the tag the reader reported. The byte
        // behind the name must end it, so "<row r=" passes for row and "<rows" does not. A comment
        // between two elements also fails, as only white space may come before the tag.
        const QByteArray open =
            (endTag ? QByteArrayLiteral("</") : QByteArrayLiteral("<")) + name.toUtf8();
        const qint64 at = SkipSpace(begin);
        const int after = map_->ByteAt(at + open.size());
        return map_->BytesAre(at, open) && at + open.size() < end && map_->ByteAt(end - 1) == '>' &&
               (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' ||
                after == '\r');
    }

    void Invalidate() {
        if (places_ != nullptr) {
            places_->valid = false;
        }
    }

    void NoteDimension() {
        // The element is skipped on this path as well, because Run relies on it being consumed.
        if (places_ == nullptr || !places_->valid) {
            reader_.skipCurrentElement();
            return;
        }
        // Name, namespaces and attributes are copied before skipCurrentElement moves the reader
        // off the start tag. The range starts at the end of the previous tag, so it takes in the
        // white space before the element and, for the long form, its end tag.
        places_->dimensionName = reader_.qualifiedName().toString();
        places_->dimensionNamespaces = reader_.namespaceDeclarations();
        places_->dimensionAttributes = reader_.attributes();
        const qint64 begin = Byte(elementEnd_);
        reader_.skipCurrentElement();
        const qint64 end = Byte(reader_.characterOffset());
        if (begin < 0 || end < 0 || !TagAt(begin, end, places_->dimensionName, false)) {
            Invalidate();
            return;
        }
        places_->hasDimension = true;
        places_->dimensionBegin = begin;
        places_->dimensionEnd = end;
    }

    void NoteSheetDataStart() {
        sheetDataStart_ = reader_.characterOffset();
        // elementEnd_ is needed twice: its old value is where the bytes of sheetData begin, its
        // new one where the first row may begin.
        const qint64 before = elementEnd_;
        elementEnd_ = sheetDataStart_;
        if (places_ == nullptr || !places_->valid) {
            return;
        }
        places_->prefix = WorkbookXmlPrefix(reader_.qualifiedName()).toString();
        places_->sheetDataName = reader_.qualifiedName().toString();
        places_->sheetDataNamespaces = reader_.namespaceDeclarations();
        places_->sheetDataAttributes = reader_.attributes();
        places_->sheetDataBegin = Byte(before);
        places_->sheetDataEnd = Byte(sheetDataStart_);
        if (places_->valid &&
            !TagAt(places_->sheetDataBegin, places_->sheetDataEnd, places_->sheetDataName, false)) {
            Invalidate();
        }
    }

    void NoteSheetDataEnd() {
        if (places_ == nullptr || !places_->valid) {
            return;
        }
        // For <sheetData/> the reader reports the end without moving forward, so equal offsets
        // tell it from <sheetData></sheetData>. The long form has an end tag to insert rows
        // before; the short one has to be replaced whole.
        if (reader_.characterOffset() == sheetDataStart_) {
            places_->sheetDataEmpty = true;
            return;
        }
        places_->rowsEnd = Byte(elementEnd_);
        const qint64 end = Byte(reader_.characterOffset());
        if (places_->valid && !TagAt(places_->rowsEnd, end, places_->sheetDataName, true)) {
            Invalidate();
        }
    }

    // Where the value of the spans attribute is in the row's start tag [begin, end): found in
    // the bytes and checked against what the reader read, or the row cannot take cells.
    bool NoteSpans(XlsxRowPlace& place, const QString& spans, qint64 begin, qint64 end) {
        std::int64_t first = 0, last = 0;
        if (!XlsxParseSpans(spans, first, last)) {
            return false;
        }
        const QByteArray tag = map_->Bytes(begin, end);
        static const QRegularExpression pattern(
            QStringLiteral(R"re(\sspans\s*=\s*(["'])([^"'<>]*)\1)re"));
        // Latin-1 gives one character per byte, so positions in the text are byte positions. With
        // the tag <row r="2" spans="1:3"> at byte 200, the value is captured at 18 and spansBegin
        // becomes 218, with a length of 3.
        const QString text = QString::fromLatin1(tag);
        auto matches = pattern.globalMatch(text);
        if (!matches.hasNext()) {
            return false;
        }
        const QRegularExpressionMatch match = matches.next();
        // A second match makes it unclear which one is the attribute, and a value that differs
        // from the reader's, such as one written with character references, cannot be located for
        // certain. The length must also fit its 16-bit field.
        if (matches.hasNext() || match.captured(2) != spans || match.capturedLength(2) > 0xFFFF) {
            return false;
        }
        place.spansFirst = static_cast<std::uint16_t>(first);
        place.spansLast = static_cast<std::uint16_t>(last);
        place.spansBegin = begin + match.capturedStart(2);
        place.spansLength = static_cast<std::uint16_t>(match.capturedLength(2));
        return true;
    }

    void NoteRow(std::int64_t row, const QString& name, const QString& spans,
                 std::int64_t lastColumn, qint64 before, qint64 startEnd, qint64 cellsEnd,
                 qint64 end) {
        if (places_ == nullptr || !places_->valid) {
            return;
        }
        XlsxRowPlace place;
        place.row = static_cast<std::int32_t>(row);
        place.lastColumn = static_cast<std::uint16_t>(lastColumn);
        // Equal offsets mean <row/>, as with sheetData.
        place.closed = end == startEnd;
        place.before = Byte(before);
        const qint64 startByte = Byte(startEnd);
        place.cellsEnd = Byte(cellsEnd);
        const qint64 endByte = Byte(end);
        // A row that is not closed must have a start tag that does not end in "/>" and its end tag
        // right behind the last cell. Row numbers must rise strictly, because XlsxPlanSplice walks
        // them once from front to back; row 3 after row 5, or a second row 5, makes the places
        // invalid.
        if (!places_->valid || !TagAt(place.before, startByte, name, false) ||
            (!place.closed &&
             (map_->ByteAt(startByte - 2) == '/' || !TagAt(place.cellsEnd, endByte, name, true))) ||
            (!places_->rows.empty() && places_->rows.back().row >= row)) {
            Invalidate();
            return;
        }
        // Spans that cannot be found in the bytes could not be widened, so the row is marked as
        // one that takes no cells. The other places stay usable, and a save that adds nothing to
        // this row can still splice.
        if (!spans.isEmpty() && !place.closed &&
            !NoteSpans(place, spans, SkipSpace(place.before), startByte)) {
            place.closed = true;
        }
        // Running out of memory for the places gives their memory back and lets the load go on.
        try {
            places_->rows.push_back(place);
        } catch (const std::bad_alloc&) {
            Invalidate();
            places_->rows = {};
        }
    }

    void ReadCell() {
        // The attributes are read first because feeding the contents moves the reader on to the
        // end of the cell. The one cell_ is used again for each cell, so Cells takes its results
        // before the next call.
        cell_.Start(reader_.attributes());
        WorkbookXmlFeedCell(reader_, cell_);
        cell_.Finish(date1904_);
    }

    QXmlStreamReader reader_;
    QString limit_; // the bound a Limit status went beyond
    bool date1904_;
    qint64 partSize_;
    XlsxSheetScan& scan_;
    XlsxSheetPlaces* places_;
    std::unique_ptr<WorkbookByteMap> map_;
    XlsxCellReader cell_;
    qint64 elementEnd_ = 0; // character offset after the last element tag read
    qint64 sheetDataStart_ = 0;
};

} // namespace

XlsxScanStatus XlsxScanSheet(QIODevice& part, bool date1904, qint64 partSize, XlsxSheetScan& scan,
                             QString& detail, XlsxSheetPlaces* places) {
    WorkbookXmlGuard guard(part);
    const XlsxScanStatus status = SheetScanner(guard, date1904, partSize, scan, places).Run(detail);
    // The reader sees the sheet through the guard, so going beyond one of its bounds may look like
    // damaged XML to the scan. The guard's answer therefore replaces the scan's status and detail.
    if (!guard.Exceeded().isEmpty()) {
        detail = guard.Exceeded();
        return XlsxScanStatus::Limit;
    }
    return status;
}

// Walks the table and the sorted indices side by side and stops once the last wanted index is
// passed. An index beyond the end of the table gets no entry in strings, which is not a failure.
bool XlsxReadSharedStrings(QIODevice& part, const std::vector<std::int64_t>& wanted,
                           std::map<std::int64_t, QString>& strings, QString& exceeded) {
    if (wanted.empty()) {
        return true;
    }
    WorkbookXmlGuard guard(part);
    QXmlStreamReader reader(&guard);
    // Raised at each si start tag, so the first string gets index 0.
    std::int64_t index = -1;
    std::size_t next = 0; // the next wanted index
    int depth = 0;
    int siDepth = 0;
    bool collect = false;
    bool inPhonetic = false;
    QString text;
    while (WorkbookXmlMore(reader) && next < wanted.size()) {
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
                // Passes over repeated indices: with 2, 2, 5 wanted, string 2 is stored once, the
                // second 2 is dropped at index 3, and 5 is met in its turn.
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
            // The bound holds for unwanted strings too, since text is gathered before its index is
            // compared.
            if (text.size() + reader.text().size() > WorkbookMaxTextChars) {
                exceeded = WorkbookLimitText();
                return false;
            }
            text.append(reader.text());
        }
    }
    exceeded = guard.Exceeded();
    return !reader.hasError();
}

/*
 * Streams a worksheet's XML from one device to another and splices the target's changed cells into
 * it on the way. The copy's callback replaces the size note and takes over at sheetData; from
 * there SheetData walks the rows, Row the cells of one row, and Cell chooses between replaying the
 * original cell and writing the target's. They share one forward-only reader, so each must consume
 * its element through the end tag before returning. New rows and cells are written just before the
 * first existing one that comes after them, which keeps ascending input ascending.
 */
#include "XlsxSheetWriter.h"

#include "WorkbookNumbers.h"
#include "WorkbookStreamCopy.h"
#include "WorkbookXml.h"
#include "XlsxCell.h"
#include "XlsxCellXml.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The formatter returns the length it wrote, and exactly that many characters are taken. The
// largest reference an .xlsx sheet allows, XFD1048576, needs 10 of the 16 bytes.
QString CellRef(std::int64_t column, std::int64_t row) {
    char buffer[16];
    return QString::fromLatin1(buffer,
                               static_cast<qsizetype>(XlsxFormatCellRef(column, row, buffer)));
}

// Serves one Run: the reader cannot go back, and the held cell and the set of broken formulas
// belong to that pass. The edit and its target are kept by reference, so both must outlive the
// object, and the target pointer must not be null.
class SheetWriter {
public:
    SheetWriter(QIODevice& in, QIODevice& out, const XlsxSheetEdit& edit)
        : reader_(&in)
        , writer_(&out)
        , out_(writer_)
        , edit_(edit)
        , target_(*edit.target) {}

    bool Run(QString& detail) {
        const bool copied = WorkbookXmlCopyPart(
            reader_, writer_, out_,
            [this](int depth) {
                // Both elements handled here are direct children of the worksheet's root, so the
                // depth test keeps a deeper element of the same name out.
                if (depth == 2 && reader_.name() == u"dimension" && !edit_.dimension.isEmpty()) {
                    QXmlStreamAttributes attributes = reader_.attributes();
                    SetAttribute(attributes, u"ref", edit_.dimension);
                    out_.StartElement(reader_.qualifiedName(), reader_.namespaceDeclarations(),
                                      attributes);
                    // Just the start tag has been written and the reader has not moved, so the end
                    // tag is still left to the copy loop.
                    return WorkbookXmlStep::Started;
                }
                if (depth == 2 && reader_.name() == u"sheetData") {
                    sawSheetData_ = true;
                    // Made only here because the prefix for new elements is taken from sheetData's
                    // own name. NewRows, NewCells and WriteCell need it, so they may run only
                    // inside SheetData.
                    cells_ = std::make_unique<XlsxCellXml>(
                        out_, target_, WorkbookXmlPrefix(reader_.qualifiedName()));
                    out_.CopyCurrent(reader_);
                    SheetData();
                    return WorkbookXmlStep::Consumed;
                }
                return WorkbookXmlStep::Copy;
            },
            detail);
        if (copied && !sawSheetData_ && target_.Variables() > 0) {
            // The cells would have nowhere to go: saying so beats a save that drops them.
            detail = QStringLiteral("a munkalapnak nincs adatrésze (sheetData)");
            return false;
        }
        return copied;
    }

private:
    // Replaces the value in place, so the attribute keeps its position, or appends it when absent.
    // An attribute in a namespace is passed over even if its local name matches.
    static void SetAttribute(QXmlStreamAttributes& attributes, QStringView name,
                             const QString& value) {
        for (QXmlStreamAttribute& a : attributes) {
            if (a.namespaceUri().isEmpty() && a.name() == name) {
                a = QXmlStreamAttribute(a.qualifiedName().toString(), value);
                return;
            }
        }
        attributes.append(name.toString(), value);
    }

    // Inside <sheetData>, through its end.
    void SheetData() {
        std::int64_t nextRow = 1; // rows before this are written
        std::int64_t lastRow = 0;
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // Rows past the sheet's last one: if the sheet ends at row 40 and the target at
                // 101, rows 41 to 101 go in before the end tag. An empty sheetData gets them all
                // here.
                NewRows(nextRow, target_.LastRow());
                out_.EndElement();
                return;
            }
            if (token != QXmlStreamReader::StartElement) {
                out_.CopyCurrent(reader_);
                continue;
            }
            if (reader_.name() != u"row") {
                CopySubtree();
                continue;
            }
            // A row without a readable number follows the one before it: after row 7 it is row 8,
            // and the first is row 1.
            std::int64_t row = lastRow + 1;
            const QStringView r = reader_.attributes().value(QString(), QStringLiteral("r"));
            double parsed = 0;
            if (!r.isEmpty() && WorkbookParseNumber(r, parsed)) {
                row = static_cast<std::int64_t>(parsed);
            }
            lastRow = row;
            // Fills the gap before this row, but not past the target. With rows 2 and 5 in the
            // sheet and a target ending at row 4, reaching row 5 writes rows 3 and 4.
            NewRows(nextRow, std::min(row - 1, target_.LastRow()));
            // The maximum keeps a repeated or lower row number from moving nextRow back, which
            // would write rows a second time.
            nextRow = std::max(nextRow, row + 1);
            Row(row);
        }
    }

    // Copies the element the reader is on, with everything inside.
    void CopySubtree() {
        WorkbookXmlEachOfElement(reader_, [this] { out_.CopyCurrent(reader_); });
    }

    // A row the sheet has, from its start element through its end.
    void Row(std::int64_t row) {
        QXmlStreamAttributes attributes = reader_.attributes();
        const bool managed = row <= target_.LastRow();
        // Every row written carries its number, so that rows added before it cannot move it.
        SetAttribute(attributes, u"r", QString::number(row));
        std::int64_t first = 0, last = 0;
        const QStringView spans = attributes.value(QString(), QStringLiteral("spans"));
        // Widens the column note to cover the target's content: "2:4" with content in columns 1 to
        // 3 becomes "1:4". A note that does not parse is replaced by the content's columns, and a
        // row without one stays without.
        if (managed && !spans.isEmpty() && target_.ContentColumns(row, first, last)) {
            std::int64_t spanFirst = 0, spanLast = 0;
            if (XlsxParseSpans(spans, spanFirst, spanLast)) {
                first = std::min(first, spanFirst);
                last = std::max(last, spanLast);
            }
            SetAttribute(attributes, u"spans",
                         QString::number(first) + u':' + QString::number(last));
        }
        out_.StartElement(reader_.qualifiedName(), reader_.namespaceDeclarations(), attributes);

        std::int64_t nextColumn = 1;
        std::int64_t lastColumn = 0;
        // In a row below the target this is 0, so no column counts as managed and the ranges given
        // to NewCells are empty.
        const std::int64_t lastManaged = managed ? target_.LastColumn() : 0;
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                NewCells(row, nextColumn, lastManaged);
                out_.EndElement();
                return;
            }
            if (token != QXmlStreamReader::StartElement) {
                out_.CopyCurrent(reader_);
                continue;
            }
            if (reader_.name() != u"c") {
                // Cells must precede any other child of the row, so all remaining new ones are
                // written now. Moving nextColumn past lastManaged leaves nothing for later calls
                // to add.
                NewCells(row, nextColumn, lastManaged);
                nextColumn = lastManaged + 1;
                CopySubtree();
                continue;
            }
            HoldCell();
            const std::int64_t column = cell_.column != 0 ? cell_.column : lastColumn + 1;
            lastColumn = column;
            // With five managed columns and cells A and D in the row, reaching D writes columns 2
            // and 3, and the end tag adds column 5.
            NewCells(row, nextColumn, std::min(column - 1, lastManaged));
            nextColumn = std::max(nextColumn, column + 1);
            Cell(row, column, column <= lastManaged);
        }
    }

    // Reads the cell the reader is on into held_ and cell_.
    void HoldCell() {
        // The whole cell is read before any of it is written, because the choice in Cell depends
        // on the value and formula inside, which come after the start tag.
        WorkbookXmlHoldElement(reader_, out_.Names(), held_);
        cell_.Start(held_.front().attributes);
        WorkbookXmlFeedCell(held_, 0, held_.size(), cell_);
        cell_.Finish(edit_.date1904);
    }

    void Cell(std::int64_t row, std::int64_t column, bool managed) {
        bool unchanged = true;
        // Row 1 is compared as variable names, later rows as numbers, with an empty cell passed as
        // NaN. A cell outside the target counts as unchanged, yet may still lose its formula
        // below.
        if (managed) {
            unchanged = row == 1 ? target_.NameUnchanged(column)
                                 : target_.Unchanged(column, row,
                                                     cell_.content ? cell_.value : std::nan(""));
        }
        if (unchanged) {
            const bool dropFormula = cell_.sharedFormulaDependent &&
                                     brokenSharedFormulas_.contains(cell_.sharedFormulaIndex);
            WriteHeld(row, column, dropFormula);
            return;
        }
        if (cell_.sharedFormulaMaster) {
            // The cells that share this formula read it from here: they keep their values.
            brokenSharedFormulas_.insert(cell_.sharedFormulaIndex);
        }
        // The view points into held_, which must stay as it is until the cell is written. Passing
        // the style on keeps the old cell's formatting under the new value.
        const QStringView style = held_.front().attributes.value(QString(), QStringLiteral("s"));
        WriteCell(row, column, style);
    }

    // The held cell as it was, with its reference, optionally without its formula.
    void WriteHeld(std::int64_t row, std::int64_t column, bool dropFormula) {
        const WorkbookXmlToken& start = held_.front();
        // A cell without a reference takes its place from its neighbours, and cells added before
        // it would shift it, so it gets an explicit one.
        if (start.attributes.hasAttribute(QString(), QStringLiteral("r"))) {
            out_.Write(start);
        } else {
            QXmlStreamAttributes attributes = start.attributes;
            attributes.prepend(QXmlStreamAttribute(QStringLiteral("r"), CellRef(column, row)));
            out_.StartElement(start.qualifiedName, start.namespaces, attributes);
        }
        int depth = 0;
        int skipDepth = 0;
        for (std::size_t i = 1; i < held_.size(); ++i) {
            const WorkbookXmlToken& t = held_[i];
            if (t.type == QXmlStreamReader::StartElement) {
                ++depth;
                if (dropFormula && depth == 1 && skipDepth == 0 && t.localName == u"f") {
                    skipDepth = depth;
                }
            }
            // For a cell holding f and then v, f sets skipDepth to 1 and its content is left out.
            // Its end tag is tested here before skipDepth is cleared below, so it goes too, and v
            // is written.
            if (skipDepth == 0) {
                out_.Write(t);
            }
            if (t.type == QXmlStreamReader::EndElement) {
                if (depth == skipDepth) {
                    skipDepth = 0;
                }
                --depth;
            }
        }
    }

    void NewCells(std::int64_t row, std::int64_t first, std::int64_t last) {
        cells_->Cells(row, first, last);
    }
    void NewRows(std::int64_t first, std::int64_t last) { cells_->Rows(first, last); }
    void WriteCell(std::int64_t row, std::int64_t column, QStringView style) {
        cells_->Cell(row, column, style);
    }

    QXmlStreamReader reader_;
    QXmlStreamWriter writer_;
    // Built from writer_, so it must stay declared after it.
    WorkbookXmlOut out_;
    const XlsxSheetEdit& edit_;
    const WorkbookTarget& target_;
    std::unique_ptr<XlsxCellXml> cells_;
    std::vector<WorkbookXmlToken> held_;
    bool sawSheetData_ = false;
    XlsxCellReader cell_;
    QSet<QString> brokenSharedFormulas_;
};

} // namespace

bool XlsxWriteSheet(QIODevice& in, QIODevice& out, const XlsxSheetEdit& edit, QString& detail) {
    return SheetWriter(in, out, edit).Run(detail);
}

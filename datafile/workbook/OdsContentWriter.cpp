/*
 * Copies a spreadsheet's content.xml from one device to another and rewrites cells of its first
 * table where the target differs. Run drives the copy and hands that table to Table, which counts
 * declared columns and sends its rows through Row and RowCells. A row is held whole in held_
 * before it is written, because one repeated element may have to come out as several. nextRow_ and
 * declaredColumns_ record how far the table's own rows and columns reach, and from them NewRows
 * and DeclareColumns work out what has to be added. The reader moves forward only, so missing
 * columns, rows and cells are written at the moment their place in the stream is reached.
 */
#include "OdsContentWriter.h"

#include "OdsCell.h"
#include "OdsContentReader.h"
#include "OdsNames.h"
#include "WorkbookNumbers.h"
#include "WorkbookStaleFormulas.h"
#include "WorkbookStreamCopy.h"
#include "WorkbookXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A repeat count that is absent, unreadable or below 1 reads as 1, so an element stands for at
// least one row or column. Fractions are cut: 2.7 gives 2.
std::int64_t Repeat(const QXmlStreamAttributes& attributes, QStringView name) {
    double n = 1;
    const QStringView text = attributes.value(OdsTableNs.toString(), name.toString());
    if (text.isEmpty() || !WorkbookParseNumber(text, n) || n < 1) {
        return 1;
    }
    // The cap keeps the value within the integer's range and leaves room to add counts up: 1e12
    // becomes 1 000 000 000.
    return static_cast<std::int64_t>(std::min(n, 1e9));
}

// Attributes with table:<name> set to `count`, or left out when it is 1.
QXmlStreamAttributes WithRepeat(const QXmlStreamAttributes& attributes, QStringView name,
                                std::int64_t count) {
    QXmlStreamAttributes out;
    bool placed = false;
    for (const QXmlStreamAttribute& a : attributes) {
        // Matching goes by namespace, not prefix, and the replacement keeps the document's own
        // qualified name.
        if (a.namespaceUri() == OdsTableNs && a.name() == name) {
            // An attribute that is absent is not added. Row passes a count above 1 only when the
            // element's own repeat was larger than 1, so there the attribute exists.
            if (count > 1) {
                out.append(
                    QXmlStreamAttribute(a.qualifiedName().toString(), QString::number(count)));
            }
            placed = true;
        } else {
            out.append(a);
        }
    }
    Q_UNUSED(placed);
    return out;
}

// A cell's attributes that say what it holds; a rewritten cell drops them and keeps the rest
// (style, merged size, validation).
bool IsValueAttribute(const QXmlStreamAttribute& a) {
    const QStringView ns = a.namespaceUri();
    const QStringView name = a.name();
    if (ns == OdsOfficeNs) {
        return name == u"value-type" || name == u"value" || name == u"date-value" ||
               name == u"time-value" || name == u"boolean-value" || name == u"string-value" ||
               name == u"currency";
    }
    // The repeat goes because WriteNewCell writes one column per element: keeping a count of 5
    // would push the cells after it four columns to the right. The matrix spans go together with
    // the formula they describe.
    if (ns == OdsTableNs) {
        return name == u"formula" || name == u"number-columns-repeated" ||
               name == u"number-matrix-columns-spanned" || name == u"number-matrix-rows-spanned";
    }
    return ns == OdsCalcextNs && name == u"value-type";
}

// Serves a single Run: the reader, nextRow_ and declaredColumns_ move forward and are not reset.
// The target is held by reference and must outlive the object.
class ContentWriter {
public:
    // out_ is built on writer_, and members are initialised in declaration order, so writer_ has
    // to stay declared before out_.
    ContentWriter(QIODevice& in, QIODevice& out, const WorkbookTarget& target)
        : reader_(&in)
        , writer_(&out)
        , out_(writer_)
        , target_(target) {}

    // The callback gets an element with its depth, the root being 1, and answers Copy to have it
    // copied or Consumed when it has already written the element through its end. In a usual
    // document body is at depth 2, spreadsheet at 3 and the tables at 4. The stored depths stay 0
    // until their element is met, which keeps the deeper tests from matching too early.
    bool Run(QString& detail) {
        int bodyDepth = 0;
        int spreadsheetDepth = 0;
        bool tableDone = false;
        const bool copied = WorkbookXmlCopyPart(
            reader_, writer_, out_,
            [&](int depth) {
                const QStringView ns = reader_.namespaceUri();
                const QStringView name = reader_.name();
                if (depth == 1) {
                    RootNamespaces();
                } else if (depth == 2 && ns == OdsOfficeNs && name == u"body") {
                    bodyDepth = depth;
                } else if (bodyDepth != 0 && depth == bodyDepth + 1 && ns == OdsOfficeNs &&
                           name == u"spreadsheet") {
                    spreadsheetDepth = depth;
                } else if (spreadsheetDepth != 0 && depth == spreadsheetDepth + 2 &&
                           ns == OdsTableNs && name == u"null-date") {
                    // The element lies inside a child of the spreadsheet element, so two levels
                    // below it. Its date has to be known before the table arrives, because
                    // ReadHeldCell uses it when it finishes a cell; a document without the element
                    // keeps OdsDefaultNullDate().
                    OdsParseNullDate(reader_.attributes().value(OdsTableNs.toString(),
                                                                QStringLiteral("date-value")),
                                     nullDate_);
                } else if (!tableDone && spreadsheetDepth != 0 && depth == spreadsheetDepth + 1 &&
                           ns == OdsTableNs && name == u"table") {
                    // From here on another table no longer matches this branch, and formula cells
                    // start to match the next one.
                    tableDone = true;
                    // Taken now, because Table moves the reader off this element; the copy as a
                    // QString stays valid after that.
                    tablePrefix_ = WorkbookXmlPrefix(reader_.qualifiedName()).toString();
                    // The start tag is written here and the end tag by Table, which is why the
                    // step is reported as Consumed.
                    out_.CopyCurrent(reader_);
                    Table();
                    return WorkbookXmlStep::Consumed;
                } else if (tableDone && OdsIsFormulaCell(reader_)) {
                    // A later sheet's formula may read the cells this save changes.
                    OdsWriteFormulaWithoutResult(reader_, out_);
                    return WorkbookXmlStep::Consumed;
                }
                return WorkbookXmlStep::Copy;
            },
            detail);
        if (!copied) {
            return false;
        }
        // A document copied to its end without a first table still fails, since the target's data
        // was written nowhere.
        if (!tableDone) {
            detail = QStringLiteral("nincs munkalap");
            return false;
        }
        return true;
    }

private:
    // The prefixes the document binds at its root, for the elements written anew.
    void RootNamespaces() {
        for (const QXmlStreamNamespaceDeclaration& ns : reader_.namespaceDeclarations()) {
            if (ns.namespaceUri() == OdsOfficeNs) {
                officePrefix_ = ns.prefix().toString();
            } else if (ns.namespaceUri() == OdsTextNs) {
                textPrefix_ = ns.prefix().toString();
                // While this stays false, Paragraphs declares the text namespace itself on the
                // paragraphs it writes.
                textDeclared_ = true;
            } else if (ns.namespaceUri() == OdsCalcextNs) {
                calcextPrefix_ = ns.prefix().toString();
            }
        }
        // The prefix the root element itself uses has the last word, which matters when the office
        // namespace is bound to two prefixes.
        officePrefix_ = WorkbookXmlPrefix(reader_.qualifiedName()).toString();
    }

    // Column groups and header columns count as column elements too, so that Table steps into them
    // and counts the columns inside.
    bool IsColumnElement(QStringView ns, QStringView name) const {
        return ns == OdsTableNs &&
               (name == u"table-column" || name == u"table-columns" ||
                name == u"table-header-columns" || name == u"table-column-group");
    }

    // Inside the first table, through its end. `depth` counts row and column containers.
    void Table() {
        // Containers are the sole elements entered here; Row and CopySubtree consume theirs
        // through the end. An end element met at depth 0 is therefore the table's own.
        int depth = 0;
        bool rowsSeen = false;
        while (WorkbookXmlMore(reader_)) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (depth == 0) {
                    // A table without rows has not had its columns declared yet, so that happens
                    // here. Columns, then rows, then the end tag is the order the format needs.
                    DeclareColumns();
                    NewRows();
                    out_.EndElement();
                    return;
                }
                --depth;
                out_.CopyCurrent(reader_);
                continue;
            }
            if (token != QXmlStreamReader::StartElement) {
                out_.CopyCurrent(reader_);
                continue;
            }
            const QStringView ns = reader_.namespaceUri();
            const QStringView name = reader_.name();
            const bool rowElement = ns == OdsTableNs && name == u"table-row";
            const bool rowContainer = OdsIsRowContainer(ns, name);
            // Column declarations stand before the rows, so the first row or row container at the
            // top level is the last chance to add missing ones.
            if (depth == 0 && (rowElement || rowContainer)) {
                DeclareColumns();
                rowsSeen = true;
            }
            if (rowElement) {
                Row();
            } else if (rowContainer) {
                ++depth;
                out_.CopyCurrent(reader_);
            } else if (IsColumnElement(ns, name)) {
                if (name == u"table-column") {
                    // One element may declare many columns: a repeat of 3 followed by a plain one
                    // gives 4.
                    declaredColumns_ += Repeat(reader_.attributes(), u"number-columns-repeated");
                    CopySubtree();
                } else {
                    ++depth;
                    out_.CopyCurrent(reader_);
                }
            } else {
                // Something other than rows follows the rows, so the added rows go in front of it
                // to stay with the others. The call at the table's end then adds nothing, because
                // NewRows has moved nextRow_ past what it wrote.
                if (depth == 0 && rowsSeen) {
                    NewRows();
                }
                CopySubtree();
            }
        }
    }

    // Columns the table does not declare yet, for cells written beyond them.
    void DeclareColumns() {
        // Reached at a top-level row and again at the table's end; the flag keeps the columns from
        // being added twice.
        if (columnsDeclared_) {
            return;
        }
        columnsDeclared_ = true;
        // With 6 variables and 4 declared columns, one element with a repeat of 2 is added. A
        // table that declares more than it needs is left alone.
        const std::int64_t missing = target_.Variables() - declaredColumns_;
        if (missing <= 0) {
            return;
        }
        EmptyRepeated(u"table-column", missing);
        declaredColumns_ += missing;
    }

    // Leaves the reader at the element's end, so Table never sees the end tags of what is inside.
    void CopySubtree() {
        WorkbookXmlEachOfElement(reader_, [this] { out_.CopyCurrent(reader_); });
    }

    // Holds the row the reader is on, through its end, in held_.
    void HoldRow() { WorkbookXmlHoldElement(reader_, out_.Names(), held_); }

    // Splits a row element at the last row the target manages. With nextRow_ at 5, a repeat of 10
    // and LastRow() at 8, rows 5 to 8 are written one by one and compared with the target, and one
    // element with a repeat of 6 stands for rows 9 to 14. nextRow_ becomes 15.
    void Row() {
        HoldRow();
        const WorkbookXmlToken& start = held_.front();
        const std::int64_t repeat = Repeat(start.attributes, u"number-rows-repeated");
        const std::int64_t first = nextRow_;
        const std::int64_t last = first + repeat - 1;
        nextRow_ = last + 1;
        const std::int64_t lastManaged = target_.LastRow();
        // The whole element lies below the managed rows, so it goes out as it was, its repeat
        // included.
        if (first > lastManaged) {
            for (const WorkbookXmlToken& t : held_) {
                out_.Write(t);
            }
            return;
        }
        // A row written singly must lose its repeat, or it would stand for the whole run again.
        const QXmlStreamAttributes single =
            WithRepeat(start.attributes, u"number-rows-repeated", 1);
        for (std::int64_t row = first; row <= std::min(last, lastManaged); ++row) {
            out_.StartElement(start.qualifiedName, start.namespaces, single);
            RowCells(row);
            out_.EndElement();
        }
        if (last > lastManaged) {
            out_.StartElement(
                start.qualifiedName, start.namespaces,
                WithRepeat(start.attributes, u"number-rows-repeated", last - lastManaged));
            // Token 0 is the start tag, just written with the new count. The held tokens end with
            // the row's end tag, so no EndElement call follows.
            for (std::size_t i = 1; i < held_.size(); ++i) {
                out_.Write(held_[i]);
            }
        }
    }

    // Index just past the element that starts at held_[i].
    std::size_t SubtreeEnd(std::size_t i) const {
        // held_[i] must be a start element. If a cell's start tag is token 3 and its matching end
        // tag token 7, the result is 8; nested elements raise and lower the depth in between.
        int depth = 0;
        for (; i < held_.size(); ++i) {
            if (held_[i].type == QXmlStreamReader::StartElement) {
                ++depth;
            } else if (held_[i].type == QXmlStreamReader::EndElement && --depth == 0) {
                return i + 1;
            }
        }
        return held_.size();
    }

    // Leaves its result in cell_, where Unchanged and RowCells read it, so it has to run for a
    // cell before either looks at that cell.
    void ReadHeldCell(std::size_t begin, std::size_t end) {
        cell_.Start(held_[begin].attributes);
        WorkbookXmlFeedCell(held_, begin, end, cell_);
        cell_.Finish(nullDate_);
    }

    // Row 1 holds the variable names and is judged by the column alone. In the data rows the value
    // in cell_ is compared, and a cell without content counts as NaN.
    bool Unchanged(std::int64_t row, std::int64_t column) const {
        if (row == 1) {
            return target_.NameUnchanged(column);
        }
        return target_.Unchanged(column, row, cell_.content ? cell_.value : std::nan(""));
    }

    // The held cell [begin, end) as it was, standing for `count` columns.
    void WriteHeldCell(std::size_t begin, std::size_t end, std::int64_t count) {
        const WorkbookXmlToken& start = held_[begin];
        out_.StartElement(start.qualifiedName, start.namespaces,
                          WithRepeat(start.attributes, u"number-columns-repeated", count));
        // The range includes the cell's end tag, which closes the element opened above.
        for (std::size_t i = begin + 1; i < end; ++i) {
            out_.Write(held_[i]);
        }
    }

    // The cells of one row of the managed area from the held row.
    void RowCells(std::int64_t row) {
        // Walks tokens with i and sheet columns with column. Take a cell repeated 5 times from
        // column 2, with LastColumn() at 4 and a change in column 3: the held cell is written for
        // column 2, a new one for 3, the held one for 4, and the held one with a repeat of 2 for
        // columns 5 and 6.
        const std::int64_t lastManaged = target_.LastColumn();
        std::int64_t column = 1;
        std::size_t i = 1;
        // The last held token is the row's end tag, which Row writes itself.
        const std::size_t rowEnd = held_.size() - 1;
        while (i < rowEnd) {
            const WorkbookXmlToken& t = held_[i];
            if (t.type != QXmlStreamReader::StartElement) {
                out_.Write(t);
                ++i;
                continue;
            }
            const std::size_t end = SubtreeEnd(i);
            const bool isCell =
                t.namespaceUri == OdsTableNs &&
                (t.localName == u"table-cell" || t.localName == u"covered-table-cell");
            // Other children of the row pass through unchanged and take up no column.
            if (!isCell) {
                for (std::size_t k = i; k < end; ++k) {
                    out_.Write(held_[k]);
                }
                i = end;
                continue;
            }
            ReadHeldCell(i, end);
            const std::int64_t first = column;
            const std::int64_t last = column + cell_.repeat - 1;
            column = last + 1;
            std::int64_t c = first;
            while (c <= std::min(last, lastManaged)) {
                if (Unchanged(row, c)) {
                    // Neighbouring columns that stay as they were are gathered into one repeated
                    // element, so a long repeated cell is not written out column by column.
                    std::int64_t run = 1;
                    while (c + run <= std::min(last, lastManaged) && Unchanged(row, c + run)) {
                        ++run;
                    }
                    WriteHeldCell(i, end, run);
                    c += run;
                } else {
                    WriteNewCell(row, c, i, end);
                    ++c;
                }
            }
            // Columns beyond the managed ones keep the held cell, with the repeat cut to what is
            // left of it.
            if (last >= c) {
                WriteHeldCell(i, end, last - c + 1);
            }
            i = end;
        }
        // Cells the row lacks: empty ones up to each new value.
        std::int64_t first = 0, lastContent = 0;
        // In a row that ends at column 3 and has new content in column 6, the gap of two becomes
        // one empty cell with a repeat of 2, followed by the new cell. Blanks after the last
        // content are not written.
        if (target_.ContentColumns(row, first, lastContent) && lastContent >= column) {
            std::int64_t gap = 0;
            for (std::int64_t c = column; c <= lastContent; ++c) {
                if (!target_.HasContent(c, row)) {
                    ++gap;
                    continue;
                }
                EmptyCells(gap);
                gap = 0;
                WriteNewCell(row, c, 0, 0);
            }
        }
    }

    void EmptyCells(std::int64_t count) {
        if (count > 0) {
            EmptyRepeated(u"table-cell", count);
        }
    }

    // An empty table:table-column or table:table-cell standing for `count` (at least one) of them.
    void EmptyRepeated(QStringView localName, std::int64_t count) {
        out_.StartElement(WorkbookXmlQualified(tablePrefix_, localName));
        // A count of 1 is what a missing attribute means, so it is left out.
        if (count > 1) {
            out_.Attribute(WorkbookXmlQualified(tablePrefix_, u"number-columns-repeated"),
                           QString::number(count));
        }
        out_.EndElement();
    }

    // Rows the table lacks, up to the last with content.
    void NewRows() {
        // Looks backwards for the last row with content, so empty rows at the end are not added.
        // If nextRow_ is 4 and content stands in rows 4 and 6, three rows are written, the middle
        // one empty.
        const QString rowName = WorkbookXmlQualified(tablePrefix_, u"table-row");
        std::int64_t last = 0;
        for (std::int64_t row = target_.LastRow(); row >= nextRow_; --row) {
            if (target_.RowHasContent(row)) {
                last = row;
                break;
            }
        }
        for (std::int64_t row = nextRow_; row <= last; ++row) {
            out_.StartElement(rowName);
            std::int64_t first = 0, lastContent = 0;
            target_.ContentColumns(row, first, lastContent);
            std::int64_t gap = 0;
            for (std::int64_t c = 1; c <= lastContent; ++c) {
                if (!target_.HasContent(c, row)) {
                    ++gap;
                    continue;
                }
                EmptyCells(gap);
                gap = 0;
                WriteNewCell(row, c, 0, 0);
            }
            // An empty row between two filled ones still needs its element, or the rows below it
            // would move up.
            if (lastContent == 0) {
                EmptyCells(1);
            }
            out_.EndElement();
        }
        // last is 0 when no row was added; the maximum keeps nextRow_ from falling back.
        nextRow_ = std::max(nextRow_, last + 1);
    }

    // The wanted content of the cell at (row, column). When it replaces the held cell
    // [begin, end), that cell's element name, formatting and comments stay.
    void WriteNewCell(std::int64_t row, std::int64_t column, std::size_t begin, std::size_t end) {
        // Callers pass an empty range, 0 and 0, for a cell the table does not have yet.
        const bool replacing = end > begin;
        QXmlStreamAttributes attributes;
        if (replacing) {
            for (const QXmlStreamAttribute& a : held_[begin].attributes) {
                if (!IsValueAttribute(a)) {
                    attributes.append(a);
                }
            }
            out_.StartElement(held_[begin].qualifiedName, held_[begin].namespaces, attributes);
        } else {
            out_.StartElement(WorkbookXmlQualified(tablePrefix_, u"table-cell"));
        }
        // A header cell that brings its own style keeps it; the style for new names is used only
        // where none is set.
        if (row == 1 && target_.IsNewColumn(column) && !target_.NewNameStyle().empty() &&
            !WorkbookXmlHasAttribute(attributes, OdsTableNs, u"style-name")) {
            out_.Attribute(WorkbookXmlQualified(tablePrefix_, u"style-name"),
                           QString::fromStdString(target_.NewNameStyle()));
        }
        const QString valueType = WorkbookXmlQualified(officePrefix_, u"value-type");
        const QString calcextType = calcextPrefix_.isNull()
                                        ? QString()
                                        : WorkbookXmlQualified(calcextPrefix_, u"value-type");
        QString text;
        if (row == 1) {
            // Without content the cell gets neither a type nor text, which is how a value removed
            // in the program is cleared in the file.
            if (target_.HasContent(column, row)) {
                text = QString::fromStdString(target_.Name(column));
                out_.Attribute(valueType, u"string");
                if (!calcextType.isEmpty()) {
                    out_.Attribute(calcextType, u"string");
                }
            }
        } else if (target_.HasContent(column, row)) {
            const double value = target_.Value(column, row);
            if (std::isfinite(value)) {
                // The same text serves as the stored value and as the paragraph shown, so the two
                // cannot differ.
                text = WorkbookNumberText(value);
                out_.Attribute(valueType, u"float");
                out_.Attribute(WorkbookXmlQualified(officePrefix_, u"value"), text);
                if (!calcextType.isEmpty()) {
                    out_.Attribute(calcextType, u"float");
                }
            } else {
                // No spreadsheet number is infinite: the cell shows the overflow error text.
                text = QStringLiteral("#NUM!");
                out_.Attribute(valueType, u"string");
                if (!calcextType.isEmpty()) {
                    out_.Attribute(calcextType, u"string");
                }
            }
        }
        // All attributes have to be out by now, because a stream writer accepts none once a child
        // has been written.
        if (replacing) {
            KeepNonText(begin, end);
        }
        if (!text.isEmpty()) {
            Paragraphs(text);
        }
        out_.EndElement();
    }

    // Children of a replaced cell that are not its text: comments, frames.
    void KeepNonText(std::size_t begin, std::size_t end) {
        std::size_t i = begin + 1;
        // The bound leaves out the cell's own end tag, which WriteNewCell writes after the new
        // text.
        while (i + 1 < end) {
            const WorkbookXmlToken& t = held_[i];
            if (t.type != QXmlStreamReader::StartElement) {
                // Characters standing directly between the children are dropped, not copied.
                ++i;
                continue;
            }
            const std::size_t childEnd = SubtreeEnd(i);
            const bool text =
                t.namespaceUri == OdsTextNs &&
                (t.localName == u"p" || t.localName == u"h" || t.localName == u"list");
            if (!text) {
                for (std::size_t k = i; k < childEnd; ++k) {
                    out_.Write(held_[k]);
                }
            }
            i = childEnd;
        }
    }

    // Text as paragraphs: a paragraph per line, runs of spaces and tabs as their elements.
    void Paragraphs(const QString& text) {
        // A line such as "a", two spaces, "b" becomes the text "a" with one plain space, an s
        // element for the second space, and "b". Two spaces at the start of a line become one s
        // element with a count of 2. An empty line gives an empty paragraph.
        const QString p = WorkbookXmlQualified(textPrefix_, u"p");
        const QString s = WorkbookXmlQualified(textPrefix_, u"s");
        const QString c = WorkbookXmlQualified(textPrefix_, u"c");
        const QString tab = WorkbookXmlQualified(textPrefix_, u"tab");
        for (const QStringView line : QStringView(text).split(u'\n')) {
            out_.StartElement(p);
            if (!textDeclared_) {
                out_.Attribute(textPrefix_.isEmpty() ? QStringLiteral("xmlns")
                                                     : QStringLiteral("xmlns:") + textPrefix_,
                               OdsTextNs);
            }
            QString run;
            for (qsizetype k = 0; k < line.size(); ++k) {
                const QChar ch = line[k];
                if (ch == u'\t') {
                    // The text gathered so far has to go out before the element, or the tab would
                    // land in front of it.
                    Flush(run);
                    out_.StartElement(tab);
                    out_.EndElement();
                } else if (ch == u' ' && (k == 0 || line[k - 1] == u' ')) {
                    // A space that XML readers would fold away.
                    qsizetype n = 0;
                    while (k + n < line.size() && line[k + n] == u' ') {
                        ++n;
                    }
                    Flush(run);
                    out_.StartElement(s);
                    if (n > 1) {
                        out_.Attribute(c, QString::number(n));
                    }
                    out_.EndElement();
                    // The loop's own increment steps over the last space of the run.
                    k += n - 1;
                } else if (WorkbookXmlAllowed(ch.unicode()) || ch.isSurrogate()) {
                    // Surrogate halves are taken one at a time, so a character made of two stays
                    // whole. Other characters that XML does not allow are left out.
                    run.append(ch);
                }
            }
            Flush(run);
            out_.EndElement();
        }
    }

    void Flush(QString& run) {
        if (!run.isEmpty()) {
            out_.Text(run);
            run.clear();
        }
    }

    QXmlStreamReader reader_;
    QXmlStreamWriter writer_;
    WorkbookXmlOut out_;
    const WorkbookTarget& target_;
    double nullDate_ = OdsDefaultNullDate();
    QString officePrefix_ = QStringLiteral("office");
    QString textPrefix_ = QStringLiteral("text");
    // Stays null when the root does not bind the calcext namespace; WriteNewCell then writes no
    // calcext type.
    QString calcextPrefix_;
    QString tablePrefix_ = QStringLiteral("table");
    bool textDeclared_ = false;
    std::int64_t declaredColumns_ = 0;
    bool columnsDeclared_ = false;
    // Sheet number, counted from 1, of the first row not yet passed or added.
    std::int64_t nextRow_ = 1;
    // Tokens of the current row from start tag to end tag. The next HoldRow replaces them, so
    // references into it do not outlast the row.
    std::vector<WorkbookXmlToken> held_;
    OdsCellReader cell_;
};

} // namespace

bool OdsWriteContent(QIODevice& in, QIODevice& out, const WorkbookTarget& target, QString& detail) {
    return ContentWriter(in, out, target).Run(detail);
}

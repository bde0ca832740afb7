/*
 * Writes worksheet rows and cells as XML, asking a WorkbookTarget which cells have content and
 * what they hold. Rows calls Cells for each row with content, and Cells calls Cell for each column
 * with content. Cell can also be called directly with a style, to replace a cell and keep its
 * formatting. Row 1 holds the variable names as inline strings, and the rows below hold numbers.
 */
#include "XlsxCellXml.h"

#include "WorkbookNumbers.h"
#include "XlsxCell.h"

#include <cmath>

namespace {

// The text is built from the returned length, so the buffer needs no terminating null; the largest
// sheet reference, XFD1048576, has 10 characters.
QString CellRef(std::int64_t column, std::int64_t row) {
    char buffer[16];
    return QString::fromLatin1(buffer,
                               static_cast<qsizetype>(XlsxFormatCellRef(column, row, buffer)));
}

} // namespace

// Keeps references to `out` and `target`, so both must outlive this object. The prefix is copied,
// and the element names are qualified once here instead of for each cell.
XlsxCellXml::XlsxCellXml(WorkbookXmlOut& out, const WorkbookTarget& target, QStringView prefix)
    : out_(out)
    , target_(target)
    , prefix_(prefix.toString())
    , c_(WorkbookXmlQualified(prefix, u"c"))
    , v_(WorkbookXmlQualified(prefix, u"v"))
    , is_(WorkbookXmlQualified(prefix, u"is"))
    , t_(WorkbookXmlQualified(prefix, u"t"))
    , row_(WorkbookXmlQualified(prefix, u"row")) {}

void XlsxCellXml::Cell(std::int64_t row, std::int64_t column, QStringView style) {
    const bool content = target_.HasContent(column, row);
    // Declared outside the block below because `style` becomes a view of it and is used until the
    // attribute is written.
    QString nameStyle;
    // The name style goes only to names in new columns, and only where no format other than the
    // default 0 is set.
    if (row == 1 && content && (style.isEmpty() || style == u"0") && target_.IsNewColumn(column) &&
        !target_.NewNameStyle().empty()) {
        nameStyle = QString::fromStdString(target_.NewNameStyle());
        style = nameStyle;
    }
    if (!content && style.isEmpty()) {
        return;
    }
    QXmlStreamWriter& writer = out_.Writer();
    writer.writeStartElement(c_);
    out_.Attribute(u"r", CellRef(column, row));
    if (!style.isEmpty()) {
        out_.Attribute(u"s", style);
    }
    // An empty cell that has a style is still written, without a value, so that its formatting
    // survives.
    if (!content) {
        writer.writeEndElement();
        return;
    }
    if (row == 1) {
        const QString name = XlsxEncodeEscapes(QString::fromStdString(target_.Name(column)));
        out_.Attribute(u"t", u"inlineStr");
        writer.writeStartElement(is_);
        writer.writeStartElement(t_);
        // Without this attribute a reader may drop the spaces at either end of the name.
        if (name != name.trimmed()) {
            out_.Attribute(u"xml:space", u"preserve");
        }
        out_.Text(name);
        writer.writeEndElement();
        writer.writeEndElement();
    } else {
        const double value = target_.Value(column, row);
        // Decided before <v> is opened: the type is an attribute of the cell, and attributes
        // cannot be added once a child element has begun.
        if (std::isfinite(value)) {
            writer.writeStartElement(v_);
            writer.writeCharacters(WorkbookNumberText(value));
        } else {
            // No spreadsheet number is infinite: the cell shows the overflow error.
            out_.Attribute(u"t", u"e");
            writer.writeStartElement(v_);
            writer.writeCharacters(QStringLiteral("#NUM!"));
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void XlsxCellXml::Cells(std::int64_t row, std::int64_t first, std::int64_t last) {
    for (std::int64_t column = first; column <= last; ++column) {
        if (target_.HasContent(column, row)) {
            Cell(row, column, QStringView());
        }
    }
}

void XlsxCellXml::Rows(std::int64_t first, std::int64_t last) {
    for (std::int64_t row = first; row <= last; ++row) {
        // Skipped rows leave gaps in the sheet, which is why each written row carries its own
        // number.
        if (!target_.RowHasContent(row)) {
            continue;
        }
        out_.Writer().writeStartElement(row_);
        out_.Attribute(u"r", QString::number(row));
        Cells(row, 1, target_.Variables());
        out_.Writer().writeEndElement();
    }
}

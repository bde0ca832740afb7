/*
 * Saves a sheet by copying its loaded bytes and putting new cells and rows in between.
 * XlsxPlanSplice first makes sure that the loaded names and values are unchanged, then walks the
 * table's rows and the noted places together and hands out edits in rising byte order.
 * XlsxApplySplice passes it a visitor that carries out each edit at once, so the input is read
 * forward in one go and no list of edits is held. A plan can still fail after some edits were
 * made, in which case the output already holds part of a sheet.
 */
#include "XlsxSheetSplice.h"

#include "WorkbookStreamCopy.h"
#include "XlsxCellXml.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// The lowest column of a row whose content is new: beyond the loaded variables in the loaded
// rows (their own cells are unchanged), any column in rows after them. 0 for none.
std::int64_t FirstNewColumn(const WorkbookTarget& target, std::int64_t row,
                            std::int64_t loadedVariables, std::int64_t loadedCases) {
    // Row 1 holds the names and case 1 is in row 2, so loadedCases + 1 is the last loaded row.
    // With 3 variables and 100 cases, rows 1 to 101 are searched from column 4 and row 102 from
    // column 1.
    const std::int64_t from = row <= loadedCases + 1 ? loadedVariables + 1 : 1;
    for (std::int64_t column = from; column <= target.Variables(); ++column) {
        if (target.HasContent(column, row)) {
            return column;
        }
    }
    return 0;
}

bool Unchanged(const WorkbookSnapshot& snapshot, const WorkbookTarget& target) {
    for (std::size_t j = 0; j < snapshot.size(); ++j) {
        const auto column = static_cast<std::int64_t>(j) + 1;
        if (!target.NameUnchanged(column)) {
            return false;
        }
        const std::vector<double>& cells = snapshot[j];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Element 0 of a column is the first case, in row 2, hence the + 2. One differing
            // value is enough to rule out the splice, because copied bytes would bring the old
            // value back.
            if (!target.Unchanged(column, static_cast<std::int64_t>(i) + 2, cells[i])) {
                return false;
            }
        }
    }
    return true;
}

// Copies `count` bytes from in to out (out may be null: the bytes are skipped).
bool Copy(QIODevice& in, QIODevice* out, qint64 count) {
    // A short copy counts as a failure, since later offsets would no longer fit the input.
    return WorkbookCopyBytes(in, out, count) == count;
}

} // namespace

bool XlsxPlanSplice(const XlsxSheetPlaces& places, const WorkbookSnapshot& snapshot,
                    const WorkbookTarget& target, bool writeDimension,
                    const std::function<bool(const XlsxSpliceEdit&)>& visit) {
    if (!places.valid || !Unchanged(snapshot, target)) {
        return false;
    }
    const auto loadedVariables = static_cast<std::int64_t>(snapshot.size());
    const auto loadedCases =
        snapshot.empty() ? std::int64_t{0} : static_cast<std::int64_t>(snapshot.front().size());
    // The dimension's edit goes first because the element stands before the rows, and the visitor
    // cannot go back.
    if (writeDimension && places.hasDimension) {
        if (!visit({places.dimensionBegin, places.dimensionEnd - places.dimensionBegin,
                    XlsxSpliceEdit::Kind::Dimension, 0, 0})) {
            return false;
        }
    }
    auto place = places.rows.begin();
    // New rows without a place are gathered into one range until the next existing row, with 0 for
    // none. With rows 1, 2 and 5 in the sheet and new content in 3 and 4, one edit for rows 3 to 4
    // goes in front of row 5.
    std::int64_t pendingFirst = 0;
    std::int64_t pendingLast = 0;
    for (std::int64_t row = 1; row <= target.LastRow(); ++row) {
        while (place != places.rows.end() && place->row < row) {
            ++place;
        }
        const std::int64_t first = FirstNewColumn(target, row, loadedVariables, loadedCases);
        if (place != places.rows.end() && place->row == row) {
            if (pendingFirst != 0) {
                if (!visit({place->before, 0, XlsxSpliceEdit::Kind::Rows, pendingFirst,
                            pendingLast})) {
                    return false;
                }
                pendingFirst = 0;
            }
            if (first != 0) {
                // lastColumn counts empty cell elements as well. If a formatted blank stands in
                // column 4, new content for column 4 would give the row two such cells, so the
                // splice is refused; content from column 5 on can follow it.
                if (place->closed || place->lastColumn >= first) {
                    return false;
                }
                // The spans value lies in the start tag, before cellsEnd, so its edit has to come
                // before the cells. It is widened and not narrowed: "1:3" with content up to
                // column 5 becomes "1:5".
                if (place->spansLength != 0) {
                    std::int64_t from = 0, to = 0;
                    target.ContentColumns(row, from, to);
                    if (!visit({place->spansBegin, place->spansLength, XlsxSpliceEdit::Kind::Spans,
                                std::min<std::int64_t>(from, place->spansFirst),
                                std::max<std::int64_t>(to, place->spansLast)})) {
                        return false;
                    }
                }
                if (!visit({place->cellsEnd, 0, XlsxSpliceEdit::Kind::Cells, row, first})) {
                    return false;
                }
            }
        } else if (first != 0) {
            pendingFirst = pendingFirst == 0 ? row : pendingFirst;
            pendingLast = row;
        }
    }
    // Steps past a place on the table's last row, so that a place still left here lies below the
    // table.
    while (place != places.rows.end() && place->row <= target.LastRow()) {
        ++place;
    }
    if (pendingFirst != 0) {
        if (place != places.rows.end()) {
            // A row further down, formatted but empty: the new rows go before it.
            if (!visit({place->before, 0, XlsxSpliceEdit::Kind::Rows, pendingFirst, pendingLast})) {
                return false;
            }
        } else if (places.sheetDataEmpty) {
            if (!visit({places.sheetDataBegin, places.sheetDataEnd - places.sheetDataBegin,
                        XlsxSpliceEdit::Kind::SheetData, pendingFirst, pendingLast})) {
                return false;
            }
        } else {
            if (!visit(
                    {places.rowsEnd, 0, XlsxSpliceEdit::Kind::Rows, pendingFirst, pendingLast})) {
                return false;
            }
        }
    }
    return true;
}

// The input must stand at the start of the sheet's bytes and is read strictly forward.
bool XlsxApplySplice(QIODevice& in, QIODevice& out, const XlsxSheetPlaces& places,
                     const WorkbookSnapshot& snapshot, const WorkbookTarget& target,
                     const QString& dimension) {
    QXmlStreamWriter writer(&out);
    WorkbookXmlOut xml(writer);
    XlsxCellXml cells(xml, target, places.prefix);
    // Counts the input bytes used so far, copied or skipped, and is thus the input's read position
    // in terms of the noted offsets.
    qint64 position = 0;
    const auto apply = [&](const XlsxSpliceEdit& edit) {
        // An edit that starts before the current position overlaps an earlier one or is out of
        // order and cannot be carried out on a forward read.
        if (edit.offset < position || !Copy(in, &out, edit.offset - position)) {
            return false;
        }
        position = edit.offset;
        switch (edit.kind) {
        case XlsxSpliceEdit::Kind::Dimension: {
            QXmlStreamAttributes attributes;
            // The ref attribute alone gets the new value; the others and the namespace
            // declarations are written back as loaded.
            for (const QXmlStreamAttribute& a : places.dimensionAttributes) {
                if (a.namespaceUri().isEmpty() && a.name() == u"ref") {
                    attributes.append(a.qualifiedName().toString(), dimension);
                } else {
                    attributes.append(a);
                }
            }
            xml.StartElement(places.dimensionName, places.dimensionNamespaces, attributes);
            // Ending the element at once completes its tag before raw bytes follow it.
            writer.writeEndElement();
            break;
        }
        case XlsxSpliceEdit::Kind::Spans: {
            // For this kind row and first hold columns, so 1 and 5 give "1:5". The text goes
            // straight to the device because it lands inside a start tag that was copied as bytes
            // and that the writer does not know of.
            const QByteArray spans = QByteArray::number(static_cast<qlonglong>(edit.row)) + ':' +
                                     QByteArray::number(static_cast<qlonglong>(edit.first));
            if (out.write(spans) != spans.size()) {
                return false;
            }
            break;
        }
        case XlsxSpliceEdit::Kind::Cells:
            cells.Cells(edit.row, edit.first, target.Variables());
            break;
        case XlsxSpliceEdit::Kind::Rows:
            cells.Rows(edit.row, edit.first);
            break;
        case XlsxSpliceEdit::Kind::SheetData:
            xml.StartElement(places.sheetDataName, places.sheetDataNamespaces,
                             places.sheetDataAttributes);
            cells.Rows(edit.row, edit.first);
            writer.writeEndElement();
            break;
        }
        // Reads past the bytes the edit replaces; for pure insertions skip is 0 and nothing is
        // lost.
        if (!Copy(in, nullptr, edit.skip)) {
            return false;
        }
        position += edit.skip;
        return true;
    };
    // With an empty dimension no edit is planned for it, and the old element is copied along with
    // its surroundings.
    if (!XlsxPlanSplice(places, snapshot, target, !dimension.isEmpty(), apply)) {
        return false;
    }
    // The rest, to the end of the part.
    return WorkbookCopyBytes(in, &out) >= 0 && !writer.hasError();
}

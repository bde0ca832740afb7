/*
 * Finds the parts of an .xlsx package by following its relationships, and copies small XML parts
 * without their entries for the calculation chain. XlsxReadLayout goes from the content types and
 * package relationships to the workbook part, then through its sheet list and relationships to the
 * first worksheet and the parts around it. The order is fixed, because each step needs the part
 * found by the one before. The two drop functions share CopyWithout, a streaming copy that leaves
 * out the elements a predicate picks.
 */
#include "XlsxPackage.h"

#include "WorkbookXml.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Bounds the parts that are read whole into memory. Worksheets and shared strings, which can be
// far larger, are only located here.
constexpr qint64 SmallPartLimit = 16 * 1024 * 1024;

struct Relationship {
    QString id;
    QString type;
    QString target; // resolved to a package path
    // An external target is stored as written, not as a package path, so this must be checked
    // before looking the target up in the zip.
    bool external = false;
};

// Compares only the last segment of the type, because the transitional and strict forms of the
// standard differ in what precedes it. The slash keeps a longer segment with the same ending from
// matching.
bool TypeIs(const QString& type, QStringView kind) {
    return type.endsWith(u'/' + kind.toString());
}

// Keeps the trailing slash, so that a target can be appended directly: "xl/workbook.xml" gives
// "xl/", and a part at the root gives an empty text.
QString FolderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target, relative to the source part's folder or absolute, as a package path.
QString Resolve(const QString& sourcePart, const QString& target) {
    // Percent signs are decoded before the path is split. From "xl/workbook.xml", the target
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/a.xml" becomes
    // "xl/a.xml".
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QString path = decoded.startsWith(u'/') ? decoded.mid(1) : FolderOf(sourcePart) + decoded;
    QStringList out;
    for (const QString& segment : path.split(u'/')) {
        if (segment == u"..") {
            // A ".." at the root is ignored, so the result never points above the package.
            if (!out.isEmpty()) {
                out.removeLast();
            }
        } else if (!segment.isEmpty() && segment != u".") {
            out.append(segment);
        }
    }
    return out.join(u'/');
}

// Appends the relationships of a part to `rels`; an empty sourcePart stands for the package
// itself, whose file is "_rels/.rels". On a false return after malformed XML, `rels` may hold the
// entries read before the error.
bool ReadRelationships(WorkbookZipSource& zip, const QString& sourcePart,
                       QList<Relationship>& rels) {
    QByteArray bytes;
    if (!zip.ReadWhole(XlsxRelsPathOf(sourcePart), SmallPartLimit, bytes)) {
        return false;
    }
    QXmlStreamReader reader(bytes);
    while (WorkbookXmlMore(reader)) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == u"Relationship") {
            const QXmlStreamAttributes a = reader.attributes();
            Relationship r;
            r.id = a.value(QString(), QStringLiteral("Id")).toString();
            r.type = a.value(QString(), QStringLiteral("Type")).toString();
            r.external = a.value(QString(), QStringLiteral("TargetMode")) == u"External";
            const QString target = a.value(QString(), QStringLiteral("Target")).toString();
            r.target = r.external ? target : Resolve(sourcePart, target);
            rels.append(r);
        }
    }
    return !reader.hasError();
}

// The content type of a part: its Override, else the Default of its extension.
QString ContentTypeOf(const QByteArray& contentTypes, const QString& part) {
    QXmlStreamReader reader(contentTypes);
    QString byExtension;
    const QString extension = part.section(u'.', -1);
    while (WorkbookXmlMore(reader)) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"Override" &&
            a.value(QString(), QStringLiteral("PartName"))
                    .compare(QString(u'/' + part), Qt::CaseInsensitive) == 0) {
            // An Override settles the type at once, while a Default is only remembered, so their
            // order in the part does not matter. Part names are absolute here, hence the slash put
            // before `part`.
            return a.value(QString(), QStringLiteral("ContentType")).toString();
        }
        if (reader.name() == u"Default" && a.value(QString(), QStringLiteral("Extension"))
                                                   .compare(extension, Qt::CaseInsensitive) == 0) {
            byExtension = a.value(QString(), QStringLiteral("ContentType")).toString();
        }
    }
    return byExtension;
}

// Names the package's content for the error message, and is used only once the type has proved not
// to be a workbook.
QString ForeignKind(const QString& contentType) {
    if (contentType.contains(u"wordprocessingml")) {
        return QStringLiteral("Word-dokumentum (.docx)");
    }
    if (contentType.contains(u"presentationml")) {
        return QStringLiteral("PowerPoint-bemutató (.pptx)");
    }
    return QStringLiteral("nem munkafüzetet tartalmazó Office Open XML-csomag");
}

} // namespace

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash the index is -1, so
// left(0) and mid(0) still split the name correctly.
QString XlsxRelsPathOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

// Fills `layout` from scratch and returns the first obstacle met, with the fields found so far
// left in place. `foreign` is set only together with NotWorkbook.
XlsxLayoutStatus XlsxReadLayout(WorkbookZipSource& zip, XlsxLayout& layout, QString& foreign) {
    layout = XlsxLayout{};
    layout.contentTypesPart = zip.Find(QStringLiteral("[Content_Types].xml"));
    QByteArray contentTypes;
    if (layout.contentTypesPart.isEmpty() ||
        !zip.ReadWhole(layout.contentTypesPart, SmallPartLimit, contentTypes)) {
        return XlsxLayoutStatus::NotPackage;
    }
    QList<Relationship> packageRels;
    if (!ReadRelationships(zip, QString(), packageRels)) {
        return XlsxLayoutStatus::NotPackage;
    }
    for (const Relationship& r : packageRels) {
        // The first internal relationship of this type decides; if its part is not in the zip,
        // workbookPart stays empty and the file is not taken for a package.
        if (TypeIs(r.type, u"officeDocument") && !r.external) {
            layout.workbookPart = zip.Find(r.target);
            break;
        }
    }
    if (layout.workbookPart.isEmpty()) {
        return XlsxLayoutStatus::NotPackage;
    }
    const QString type = ContentTypeOf(contentTypes, layout.workbookPart);
    // Must come before the next test: the content type of a binary workbook also contains
    // "ms-excel.sheet" and would pass it.
    if (type.contains(u".binary.") || layout.workbookPart.endsWith(u".bin")) {
        return XlsxLayoutStatus::Binary;
    }
    if (!type.contains(u"spreadsheetml") && !type.contains(u"ms-excel.sheet") &&
        !type.contains(u"ms-excel.template")) {
        foreign = ForeignKind(type);
        return XlsxLayoutStatus::NotWorkbook;
    }
    layout.macroEnabled = type.contains(u"macroEnabled");
    layout.isTemplate = type.contains(u".template");

    QByteArray workbook;
    // From here on the file is known to be a workbook, so failures count as damage and no longer
    // as a foreign file.
    if (!zip.ReadWhole(layout.workbookPart, SmallPartLimit, workbook)) {
        return XlsxLayoutStatus::Damaged;
    }
    // The two lists run in parallel, in the order of the sheets in the workbook; an id and its
    // name are always appended together.
    QStringList sheetIds;
    QStringList sheetNames;
    QXmlStreamReader reader(workbook);
    while (WorkbookXmlMore(reader)) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (reader.name() == u"workbookPr") {
            const QStringView v = reader.attributes().value(QString(), QStringLiteral("date1904"));
            layout.date1904 = v == u"1" || v == u"true";
        } else if (reader.name() == u"sheet") {
            // r:id lives in the relationships namespace, transitional or strict.
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                if (a.name() == u"id" && a.namespaceUri().endsWith(u"relationships")) {
                    sheetIds.append(a.value().toString());
                    sheetNames.append(
                        reader.attributes().value(QString(), QStringLiteral("name")).toString());
                }
            }
        }
    }
    if (reader.hasError()) {
        return XlsxLayoutStatus::Damaged;
    }

    layout.workbookRelsPart = zip.Find(XlsxRelsPathOf(layout.workbookPart));
    QList<Relationship> rels;
    // Without the workbook's relationships the sheet ids cannot be turned into parts, so their
    // absence is damage.
    if (layout.workbookRelsPart.isEmpty() || !ReadRelationships(zip, layout.workbookPart, rels)) {
        return XlsxLayoutStatus::Damaged;
    }
    for (const Relationship& r : rels) {
        if (TypeIs(r.type, u"sharedStrings") && !r.external) {
            layout.sharedStringsPart = zip.Find(r.target);
        } else if (TypeIs(r.type, u"calcChain") && !r.external) {
            layout.calcChainPart = zip.Find(r.target);
        }
    }
    // Takes the first sheet whose relationship is a worksheet. A chart sheet has another type, so
    // its id matches nothing and the loop moves on to the next sheet.
    for (qsizetype i = 0; i < sheetIds.size() && layout.sheetPart.isEmpty(); ++i) {
        for (const Relationship& r : rels) {
            if (r.id == sheetIds[i] && TypeIs(r.type, u"worksheet") && !r.external) {
                layout.sheetPart = zip.Find(r.target);
                layout.sheetName = sheetNames[i];
                // A listed worksheet missing from the zip is damage; going on would quietly load a
                // different sheet.
                if (layout.sheetPart.isEmpty()) {
                    return XlsxLayoutStatus::Damaged;
                }
                break;
            }
        }
    }
    // Walks the relationships, not the sheet list, so a worksheet that the list does not name is
    // included too. Parts missing from the zip are passed over here.
    for (const Relationship& r : rels) {
        if (TypeIs(r.type, u"worksheet") && !r.external) {
            const QString part = zip.Find(r.target);
            if (!part.isEmpty() && part != layout.sheetPart) {
                layout.otherSheetParts.append(part);
            }
        }
    }
    return layout.sheetPart.isEmpty() ? XlsxLayoutStatus::NoWorksheet : XlsxLayoutStatus::Ok;
}

namespace {

// Copies a small XML part, leaving out the elements `drop` picks (with their content).
template <typename Drop>
bool CopyWithout(const QByteArray& xml, QIODevice& out, Drop drop) {
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&out);
    WorkbookXmlOut copy(writer);
    while (WorkbookXmlMore(reader)) {
        reader.readNext();
        if (reader.isStartElement() && drop(reader)) {
            // Reads up to the matching end tag, so neither tag nor anything between them reaches
            // the copy, and the next readNext goes on after the element.
            reader.skipCurrentElement();
            continue;
        }
        copy.CopyCurrent(reader);
    }
    // The writer's error also covers a failed write to `out`, so a truncated copy is not reported
    // as good.
    return !reader.hasError() && !writer.hasError();
}

} // namespace

// Leaves out the Override of the given part: "xl/calcChain.xml" matches the name
// "/xl/calcChain.xml" in any letter case. Default entries are kept, since they serve other parts
// as well.
bool XlsxDropCalcChainType(const QByteArray& contentTypes, const QString& calcChainPart,
                           QIODevice& out) {
    return CopyWithout(contentTypes, out, [&](const QXmlStreamReader& r) {
        return r.name() == u"Override" &&
               r.attributes()
                       .value(QString(), QStringLiteral("PartName"))
                       .compare(QString(u'/' + calcChainPart), Qt::CaseInsensitive) == 0;
    });
}

// Picks the relationship by the end of its type, so the part name is not needed and both forms of
// the standard match.
bool XlsxDropCalcChainRelationship(const QByteArray& rels, QIODevice& out) {
    return CopyWithout(rels, out, [](const QXmlStreamReader& r) {
        return r.name() == u"Relationship" && r.attributes()
                                                  .value(QString(), QStringLiteral("Type"))
                                                  .endsWith(QStringLiteral("/calcChain"));
    });
}

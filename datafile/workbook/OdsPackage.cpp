/*
 * Tells from a zip package's mimetype part whether it is an OpenDocument spreadsheet, and from its
 * manifest whether content.xml is encrypted. The kind is settled first, so a foreign document is
 * named without its manifest being read.
 */
#include "OdsPackage.h"

#include "OdsNames.h"
#include "WorkbookXml.h"

#include <QXmlStreamReader>

namespace {

constexpr QStringView ManifestNs = u"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Matches a part of the type, so template variants of a kind get the same name.
QString OtherKind(const QString& mimetype) {
    if (mimetype.contains(u"opendocument.text")) {
        return QStringLiteral("OpenDocument-szöveg (.odt)");
    }
    if (mimetype.contains(u"opendocument.presentation")) {
        return QStringLiteral("OpenDocument-bemutató (.odp)");
    }
    if (mimetype.contains(u"opendocument.graphics")) {
        return QStringLiteral("OpenDocument-rajz (.odg)");
    }
    return QStringLiteral("nem munkafüzetet tartalmazó OpenDocument-fájl");
}

} // namespace

OdsPackageStatus OdsCheckPackage(WorkbookZipSource& zip, QString& foreign) {
    QByteArray mimetype;
    const QString mimetypePart = zip.Find(QStringLiteral("mimetype"));
    // No mimetype part means another kind of package, not damage; the caller then goes on to try
    // .xlsx.
    if (mimetypePart.isEmpty()) {
        return OdsPackageStatus::NotOpenDocument;
    }
    // The part holds one short type name, so 256 bytes are enough, and a failed read counts as
    // damage.
    if (!zip.ReadWhole(mimetypePart, 256, mimetype)) {
        return OdsPackageStatus::Damaged;
    }
    const QString type = QString::fromLatin1(mimetype).trimmed();
    if (!type.startsWith(u"application/vnd.oasis.opendocument.")) {
        return OdsPackageStatus::NotOpenDocument;
    }
    if (type != u"application/vnd.oasis.opendocument.spreadsheet" &&
        type != u"application/vnd.oasis.opendocument.spreadsheet-template") {
        foreign = OtherKind(type);
        return OdsPackageStatus::OtherDocument;
    }
    QByteArray manifest;
    if (!zip.ReadWhole(QStringLiteral("META-INF/manifest.xml"), 16 * 1024 * 1024, manifest)) {
        return OdsPackageStatus::Damaged;
    }
    // <manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data ...>
    QXmlStreamReader reader(manifest);
    // The encryption element is nested in the entry it describes. The flag tells whether the open
    // entry is content.xml, so encryption of other parts does not count.
    bool inContentEntry = false;
    while (WorkbookXmlMore(reader)) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.namespaceUri() == ManifestNs) {
            if (reader.name() == u"file-entry") {
                inContentEntry =
                    reader.attributes().value(ManifestNs.toString(), QStringLiteral("full-path")) ==
                    QLatin1StringView(OdsContentPart);
            } else if (reader.name() == u"encryption-data" && inContentEntry) {
                return OdsPackageStatus::Encrypted;
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"file-entry") {
            inContentEntry = false;
        }
    }
    // An encrypted entry found before the fault has already been reported as Encrypted.
    if (reader.hasError()) {
        return OdsPackageStatus::Damaged;
    }
    return OdsPackageStatus::Spreadsheet;
}

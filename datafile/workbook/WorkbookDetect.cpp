/*
 * Sorts a file by its first bytes, then looks deeper only along the matching path. WorkbookDetect
 * rewinds the device and reads up to 4096 bytes. A ZIP signature leads to ProbeZip, which asks the
 * package readers what the archive holds; an OLE signature leads to ProbeCompoundFile, which
 * searches for stream names; a leading < leads to a search for XML namespaces in those same bytes.
 * What matches nothing stays Other, the default of WorkbookProbe.
 */
#include "WorkbookDetect.h"

#include "OdsPackage.h"
#include "WorkbookZip.h"
#include "XlsxPackage.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr unsigned char OleMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

WorkbookProbe Foreign(const QString& name) {
    return {WorkbookKind::Foreign, name.toStdString()};
}

WorkbookProbe Damaged(const QString& name) {
    return {WorkbookKind::Damaged, name.toStdString()};
}

// Low byte first: "Book" becomes 42 00 6F 00 6F 00 6B 00. This holds for ASCII input only, since
// the high byte is always zero.
QByteArray Utf16(const char* ascii) {
    QByteArray out;
    for (const char* p = ascii; *p != '\0'; ++p) {
        out.append(*p);
        out.append('\0');
    }
    return out;
}

// An OLE compound file names its streams in UTF-16 in its directory: the names tell an old
// workbook from a password-protected new one (whose package sits in "EncryptedPackage").
WorkbookProbe ProbeCompoundFile(QIODevice& device) {
    const QByteArray encrypted = Utf16("EncryptedPackage");
    const QByteArray workbook = Utf16("Workbook");
    const QByteArray book = Utf16("Book");
    const QByteArray word = Utf16("WordDocument");
    const QByteArray powerPoint = Utf16("PowerPoint Document");
    bool sawWorkbook = false;
    bool sawWord = false;
    bool sawPowerPoint = false;
    QByteArray tail;
    // Bounds the reading of a huge file; names beyond the first 64 MiB go unnoticed, and the
    // answer rests on what was seen until then.
    constexpr qint64 Limit = 64LL * 1024 * 1024;
    device.seek(0);
    for (qint64 read = 0; read < Limit;) {
        const QByteArray block = device.read(1024 * 1024);
        if (block.isEmpty()) {
            break;
        }
        read += block.size();
        const QByteArray window = tail + block;
        // This name decides at once, while the others are only noted until the loop ends, because
        // it may still turn up in a block after theirs.
        if (window.contains(encrypted)) {
            return Foreign(QStringLiteral("jelszóval védett Excel-munkafüzet"));
        }
        sawWorkbook = sawWorkbook || window.contains(workbook) || window.contains(book);
        sawWord = sawWord || window.contains(word);
        sawPowerPoint = sawPowerPoint || window.contains(powerPoint);
        // Carries the end over, so that a name cut by a block border is still found. The longest,
        // "PowerPoint Document", takes 38 bytes, so 64 are enough.
        tail = window.right(64);
    }
    if (sawWorkbook) {
        return Foreign(QStringLiteral("régi Excel-munkafüzet (.xls)"));
    }
    if (sawWord) {
        return Foreign(QStringLiteral("régi Word-dokumentum (.doc)"));
    }
    if (sawPowerPoint) {
        return Foreign(QStringLiteral("régi PowerPoint-bemutató (.ppt)"));
    }
    return Foreign(QStringLiteral("régi Office-fájl (OLE összetett dokumentum)"));
}

WorkbookProbe ProbeZip(QIODevice& device) {
    WorkbookZipSource zip;
    if (!zip.Open(device)) {
        // A refusal text gives the reason the archive was turned down, so it is passed on to the
        // user; without one the message is general.
        if (!zip.Refusal().isEmpty()) {
            return Damaged(QStringLiteral("munkafüzet, amely nem tölthető be: ") + zip.Refusal());
        }
        return Damaged(QStringLiteral("sérült vagy csonka ZIP-archívum"));
    }
    QString foreign;
    // The checks run in a chain: only NotOpenDocument goes on to the Excel check, and only
    // NotPackage goes on from there to the Numbers names. The other statuses return here, and
    // `foreign` is used only where a status reports another kind of document.
    switch (OdsCheckPackage(zip, foreign)) {
    case OdsPackageStatus::Spreadsheet:
        return {WorkbookKind::Ods, {}};
    case OdsPackageStatus::OtherDocument:
        return Foreign(foreign);
    case OdsPackageStatus::Encrypted:
        return Foreign(QStringLiteral("jelszóval védett OpenDocument-munkafüzet"));
    case OdsPackageStatus::Damaged:
        return Damaged(QStringLiteral("sérült OpenDocument-munkafüzet"));
    case OdsPackageStatus::NotOpenDocument:
        break;
    }
    XlsxLayout layout;
    switch (XlsxReadLayout(zip, layout, foreign)) {
    case XlsxLayoutStatus::Ok:
    case XlsxLayoutStatus::NoWorksheet: // loading says what is missing
        return {WorkbookKind::Xlsx, {}};
    case XlsxLayoutStatus::Damaged:
        return Damaged(QStringLiteral("sérült Excel-munkafüzet"));
    case XlsxLayoutStatus::NotWorkbook:
        return Foreign(foreign);
    case XlsxLayoutStatus::Binary:
        return Foreign(QStringLiteral("bináris Excel-munkafüzet (.xlsb)"));
    case XlsxLayoutStatus::NotPackage:
        break;
    }
    for (const QuaZipFileInfo64& e : zip.Entries()) {
        if (e.name.startsWith(u"Index/") || e.name == u"Index.zip") {
            return Foreign(QStringLiteral("Numbers-táblázat (.numbers)"));
        }
    }
    return Foreign(QStringLiteral("ZIP-archívum, nem munkafüzet"));
}

} // namespace

WorkbookProbe WorkbookDetect(QIODevice& device) {
    // A device that cannot seek to its start is reported as Other.
    if (!device.seek(0)) {
        return {};
    }
    const QByteArray start = device.read(4096);
    // The second signature is the end record, with which an archive without entries begins.
    if (start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06")) {
        return ProbeZip(device);
    }
    if (start.size() >= 8 && std::memcmp(start.constData(), OleMagic, 8) == 0) {
        return ProbeCompoundFile(device);
    }
    // XML spreadsheets that are one file rather than a package.
    QByteArray head = start;
    // A byte order mark would otherwise hide the leading < from the test below.
    if (head.startsWith("\xEF\xBB\xBF")) {
        head = head.mid(3);
    }
    if (head.startsWith("<?xml") || head.startsWith("<")) {
        if (head.contains("urn:oasis:names:tc:opendocument:xmlns:office:1.0") &&
            head.contains("opendocument.spreadsheet")) {
            return Foreign(QStringLiteral("egyfájlos OpenDocument-munkafüzet (.fods)"));
        }
        if (head.contains("urn:schemas-microsoft-com:office:spreadsheet")) {
            return Foreign(QStringLiteral("Excel 2003 XML-munkafüzet"));
        }
    }
    return {};
}

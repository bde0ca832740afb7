/*
 * Builds the smallest new workbook, with one empty sheet, in memory as a zip package. The
 * constants are the finished XML parts; some have a %1 that takes the sheet name or the creation
 * time. WorkbookNewPackage picks the set for the format and adds the parts one after another,
 * stopping at the first that fails. Part names, relationship ids and content types refer to each
 * other across the constants, so a change to one usually needs a change to another.
 */
#include "WorkbookTemplates.h"

#include "WorkbookZip.h"

#include <QBuffer>
#include <QDateTime>

namespace {

// The Override names are the package paths used in WorkbookNewPackage with a leading slash. A part
// added there needs its type here, or it falls back to the Default for its extension.
constexpr const char* XlsxContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>)";

// Targets are relative to the package root, and lead a reader to the workbook part and the two
// property parts.
constexpr const char* XlsxPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)";

// Both times use the same %1, and arg() replaces every occurrence of it, so created and modified
// are equal.
constexpr const char* XlsxCore =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dcterms:created xsi:type="dcterms:W3CDTF">%1</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">%1</dcterms:modified></cp:coreProperties>)";

constexpr const char* XlsxApp =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>meresszim</Application></Properties>)";

// The sheet's r:id must match the worksheet's Id in XlsxWorkbookRels, which gives the path of the
// sheet part.
constexpr const char* XlsxWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="%1" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// Targets here are relative to the xl folder, so worksheets/sheet1.xml means
// xl/worksheets/sheet1.xml in the package.
constexpr const char* XlsxWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// Formats refer to fonts, fills and borders by position from 0, and each count attribute states
// the number of entries that follow it. Adding or reordering entries means adjusting both.
constexpr const char* XlsxStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

constexpr const char* XlsxSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1"/><sheetData/></worksheet>)";

// The same media type stands in OdsManifest for the root entry "/"; the two have to agree.
constexpr const char* OdsMimetype = "application/vnd.oasis.opendocument.spreadsheet";

// Lists the content, style and meta parts with the root. The mimetype entry and the manifest
// itself are package files that need no entry here.
constexpr const char* OdsManifest =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/><manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/><manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/></manifest:manifest>)";

// The sheet has one column and one row with one empty cell, because an OpenDocument table may not
// be without rows or cells.
constexpr const char* OdsContent =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"><office:body><office:spreadsheet><table:table table:name="%1"><table:table-column/><table:table-row><table:table-cell/></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>)";

constexpr const char* OdsStyles =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" office:version="1.3"/>)";

constexpr const char* OdsMeta =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" office:version="1.3"><office:meta><meta:generator>meresszim</meta:generator><meta:creation-date>%1</meta:creation-date></office:meta></office:document-meta>)";

// Begin, write and End run in this order, and the first failure ends the chain, so End is not
// called after a short write. A write of fewer bytes than the content counts as a failure.
bool Add(WorkbookZipSink& sink, const char* name, const QByteArray& content, bool stored = false) {
    return sink.Begin(QString::fromLatin1(name), stored) &&
           sink.Entry().write(content) == content.size() && sink.End();
}

QByteArray Text(const char* text) {
    return QByteArray(text);
}

// The value goes in as it stands, without XML escaping, so it must not hold characters such as &
// or <. The template must have no other place marker than %1.
QByteArray Fill(const char* text, const QString& value) {
    return QString::fromUtf8(text).arg(value).toUtf8();
}

} // namespace

// Returns the bytes of the finished package, or an empty array when any step failed; a finished
// zip is never empty, so the two cannot be confused.
QByteArray WorkbookNewPackage(WorkbookFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    WorkbookZipSink sink(buffer);
    const QString sheet = QString::fromUtf8(WorkbookNewSheetName);
    // Each later step is joined to this result with &&, so nothing is added once opening or an
    // earlier part has failed.
    bool ok = sink.Open(false);
    if (format == WorkbookFormat::Xlsx) {
        // The time is taken in UTC, which makes the ISO text end in "Z", as in
        // 2024-03-01T12:30:00Z. The .ods branch takes local time, whose text has no zone suffix.
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        ok = ok && Add(sink, "[Content_Types].xml", Text(XlsxContentTypes)) &&
             Add(sink, "_rels/.rels", Text(XlsxPackageRels)) &&
             Add(sink, "docProps/core.xml", Fill(XlsxCore, now)) &&
             Add(sink, "docProps/app.xml", Text(XlsxApp)) &&
             Add(sink, "xl/workbook.xml", Fill(XlsxWorkbook, sheet)) &&
             Add(sink, "xl/_rels/workbook.xml.rels", Text(XlsxWorkbookRels)) &&
             Add(sink, "xl/styles.xml", Text(XlsxStyles)) &&
             Add(sink, "xl/worksheets/sheet1.xml", Text(XlsxSheet));
    } else {
        const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
        // "mimetype" first and stored, where readers look for it.
        ok = ok && Add(sink, "mimetype", Text(OdsMimetype), true) &&
             Add(sink, "META-INF/manifest.xml", Text(OdsManifest)) &&
             Add(sink, "content.xml", Fill(OdsContent, sheet)) &&
             Add(sink, "styles.xml", Text(OdsStyles)) && Add(sink, "meta.xml", Fill(OdsMeta, now));
    }
    // Close comes first in the expression so that it runs even after a failed part; with the
    // operands swapped, && would skip it. Its own failure also makes the package count as failed.
    ok = sink.Close() && ok;
    return ok ? bytes : QByteArray();
}

/*
 * Builds small spreadsheet packages, runs them through loading and saving, and takes the results
 * apart for comparison. The part builders return name and content pairs that WritePackage zips in
 * the given order; the load and save helpers wrap WorkbookLoad and WorkbookSave around Qt devices,
 * and ReadZip lists what a saved package contains. A LoadedWorkbook carries status, error,
 * document and table together, because a later save needs both the document and the table. Load
 * and save failures come back as a status or a text, while the zip helpers report theirs to
 * GoogleTest directly.
 */
#include "WorkbookTestSupport.h"

#include <QBuffer>
#include <QFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <zlib.h>

#include <algorithm>

// The slash is added here, so the directory given by the macro need not end in one.
std::string FixturePath(const std::string& name) {
    return std::string(MERESSZIM_FIXTURES) + "/" + name;
}

// If the file cannot be opened, only `error` is filled in and `status` keeps its default.
// Otherwise the open device is moved into WorkbookLoad, so this function no longer owns it
// afterwards.
LoadedWorkbook LoadWorkbook(const std::string& path) {
    LoadedWorkbook loaded;
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::ReadOnly)) {
        loaded.error = "cannot open " + path;
        return loaded;
    }
    loaded.status =
        WorkbookLoad(std::move(file), path, loaded.document, loaded.table, loaded.error);
    return loaded;
}

// Same as LoadWorkbook but from memory, with `label` passed where the path would go.
LoadedWorkbook LoadWorkbookBytes(const QByteArray& bytes, const std::string& label) {
    LoadedWorkbook loaded;
    auto buffer = std::make_unique<QBuffer>();
    // The data has to be set before the buffer is opened, since QBuffer ignores setData while it
    // is open.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    loaded.status =
        WorkbookLoad(std::move(buffer), label, loaded.document, loaded.table, loaded.error);
    return loaded;
}

// An existing file at `path` is emptied before anything is written. The local QFile closes on
// return, so a caller can read the saved file straight away.
StaStatus SaveWorkbook(WorkbookDocument& document, const DataTable& table, const std::string& path,
                       std::string& reason) {
    QFile out(QString::fromStdString(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reason = "cannot create " + path;
        return StaErrIo;
    }
    return WorkbookSave(document, table, out, reason);
}

// Needs a loaded workbook whose document and table are both set, as they are dereferenced
// unchecked. The "save: " prefix tells a failed save from a failed reload, since both come back in
// the same type.
LoadedWorkbook SaveAndReload(LoadedWorkbook& loaded, const std::string& path) {
    std::string reason;
    const StaStatus status = SaveWorkbook(*loaded.document, *loaded.table, path, reason);
    if (status != StaOk) {
        LoadedWorkbook failed;
        failed.status = status;
        failed.error = "save: " + reason;
        return failed;
    }
    return LoadWorkbook(path);
}

// The first column sets the number of cases, so each further column must be at least that long.
// Names may outnumber columns: {"a", "b"} with {{1, 2}} gives two variables and two cases, and
// only "a" has its cells set here.
std::unique_ptr<DataTable> MakeTable(const std::vector<std::string>& names,
                                     const std::vector<std::vector<double>>& columns) {
    auto table = std::make_unique<DataTable>(1024);
    const std::size_t cases = columns.empty() ? 0 : columns.front().size();
    table->InsertColumns(0, names.size());
    table->InsertCases(0, static_cast<std::int32_t>(cases));
    for (std::size_t v = 0; v < names.size(); ++v) {
        table->RenameColumn(v, names[v]);
        for (std::size_t c = 0; c < cases && v < columns.size(); ++c) {
            table->SetCell(v, static_cast<std::int32_t>(c), columns[v][c]);
        }
    }
    return table;
}

// Appends a variable without changing the number of cases. Surplus values are dropped, and cases
// without a value keep what InsertColumns gave them.
void AddVariable(DataTable& table, const std::string& name, const std::vector<double>& cells) {
    // Read before the insertion, when the old column count is the index of the new column.
    const std::size_t column = table.Columns().size();
    table.InsertColumns(column, 1);
    table.RenameColumn(column, name);
    for (std::size_t c = 0; c < cells.size() && c < static_cast<std::size_t>(table.CaseCount());
         ++c) {
        table.SetCell(column, static_cast<std::int32_t>(c), cells[c]);
    }
}

void AddCases(DataTable& table, const std::vector<std::vector<double>>& rows) {
    // The old case count is the index of the first new case, so it too is taken before inserting.
    // With two cases present, rows[0] goes to case index 2.
    const std::int32_t first = table.CaseCount();
    table.InsertCases(first, static_cast<std::int32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Values beyond the last variable are ignored, and a short row leaves its remaining cells
        // as InsertCases made them.
        for (std::size_t v = 0; v < rows[r].size() && v < table.Columns().size(); ++v) {
            table.SetCell(v, first + static_cast<std::int32_t>(r), rows[r][v]);
        }
    }
}

::testing::AssertionResult SameTable(const DataTable& expected, const DataTable& actual) {
    // Both dimensions are compared first, so the loops below can use the expected table's indexes
    // on the actual one. The result describes the first difference found, counting variables and
    // cases from 1.
    if (expected.Columns().size() != actual.Columns().size()) {
        return ::testing::AssertionFailure() << "variables: expected " << expected.Columns().size()
                                             << ", got " << actual.Columns().size();
    }
    if (expected.CaseCount() != actual.CaseCount()) {
        return ::testing::AssertionFailure()
               << "cases: expected " << expected.CaseCount() << ", got " << actual.CaseCount();
    }
    for (std::size_t v = 0; v < expected.Columns().size(); ++v) {
        const DataColumn& e = expected.Columns()[v];
        const DataColumn& a = actual.Columns()[v];
        if (e.name != a.name) {
            return ::testing::AssertionFailure() << "name of variable " << v + 1 << ": expected \""
                                                 << e.name << "\", got \"" << a.name << "\"";
        }
        for (std::int32_t c = 0; c < expected.CaseCount(); ++c) {
            // SameBits decides here instead of ==, under which a NaN would not even equal itself.
            if (!SameBits(e.cells[c], a.cells[c])) {
                return ::testing::AssertionFailure()
                       << "variable " << v + 1 << " (" << e.name << "), case " << c + 1
                       << ": expected " << e.cells[c] << ", got " << a.cells[c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Reads each entry twice, once as stored and once unpacked, so that tests can compare either form.
// A file that does not open as a zip records a test failure and gives an empty list.
std::vector<ZipEntry> ReadZip(const std::string& path) {
    std::vector<ZipEntry> entries;
    QuaZip zip(QString::fromStdString(path));
    if (!zip.open(QuaZip::mdUnzip)) {
        ADD_FAILURE() << "not a zip: " << path;
        return entries;
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        ZipEntry entry;
        entry.name = info.name;
        entry.crc = info.crc;
        {
            // The inner scope destroys this reader before the next one opens, because QuaZip
            // allows one open entry at a time on an archive. The final `true` asks for raw mode,
            // which delivers the compressed bytes and reports the compression method.
            QuaZipFile raw(&zip);
            int method = 0;
            int level = 0;
            raw.open(QIODevice::ReadOnly, &method, &level, true);
            entry.method = method;
            entry.raw = raw.readAll();
        }
        {
            QuaZipFile file(&zip);
            file.open(QIODevice::ReadOnly);
            entry.data = file.readAll();
            file.close();
            // The error is read after close because the checksum of the unpacked data is verified
            // on closing, so a damaged entry shows up only here.
            EXPECT_EQ(file.getZipError(), UNZ_OK) << entry.name.toStdString();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The pointer refers into the given vector and is valid only while that vector lives and is not
// changed. With duplicate names the first entry wins, and null means there is none.
const ZipEntry* FindEntry(const std::vector<ZipEntry>& entries, const QString& name) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ZipEntry& e) { return e.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

// A failed ASSERT leaves only this function, so the calling test runs on with an incomplete
// package and has to notice through its own checks.
void WritePackage(const std::string& path,
                  const std::vector<std::pair<QString, QByteArray>>& parts) {
    QuaZip zip(QString::fromStdString(path));
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    // Set before the first entry is opened, so that sizes and checksums go into the local headers
    // and no descriptor trails the data.
    zip.setDataDescriptorWritingEnabled(false);
    for (const auto& [name, content] : parts) {
        QuaZipFile file(&zip);
        // OpenDocument wants the mimetype entry uncompressed and first in the archive. Only the
        // compression is handled here; the position follows from the order of `parts`.
        const bool stored = name == u"mimetype";
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0,
                              stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION));
        file.write(content);
        file.close();
    }
    // Closing writes the central directory, so the error check is meaningful only after it.
    zip.close();
    ASSERT_EQ(zip.getZipError(), ZIP_OK);
}

std::vector<std::pair<QString, QByteArray>> XlsxParts(const QByteArray& sheet,
                                                      const QByteArray& sharedStrings,
                                                      const QByteArray& calcChain,
                                                      const QByteArray& workbookPr) {
    // The content types and relationships are left unclosed at first, so that optional parts can
    // add their declarations before the end tags are appended.
    QByteArray types =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    QByteArray rels =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    // An empty argument means the part does not exist. A part that does needs three things: a
    // content type, a relationship and the entry itself, which is added further down under the
    // same condition.
    if (!sharedStrings.isEmpty()) {
        types +=
            R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)";
        rels +=
            R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    }
    // The relationship ids are fixed, so this part gets rId3 even when there are no shared strings
    // and rId2 is unused.
    if (!calcChain.isEmpty()) {
        types +=
            R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)";
        rels +=
            R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)";
    }
    types += "</Types>";
    rels += "</Relationships>";
    // `workbookPr` goes in front of the sheet list, as the schema orders it, and adds nothing when
    // empty. The sheet list and the workbook close directly after one another, a text that callers
    // may search for to insert more.
    std::vector<std::pair<QString, QByteArray>> parts = {
        {"[Content_Types].xml", types},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
             workbookPr +
             R"(<sheets><sheet name="Adat" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    if (!sharedStrings.isEmpty()) {
        parts.emplace_back("xl/sharedStrings.xml", sharedStrings);
    }
    if (!calcChain.isEmpty()) {
        parts.emplace_back("xl/calcChain.xml", calcChain);
    }
    return parts;
}

// The mimetype comes first in the list because WritePackage keeps this order. `spreadsheet` is the
// markup of the tables alone and can use the office, table and text prefixes, the ones declared on
// the root element.
std::vector<std::pair<QString, QByteArray>> OdsParts(const QByteArray& spreadsheet) {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"META-INF/manifest.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)"},
        {"content.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"><office:body><office:spreadsheet>)" +
             spreadsheet + "</office:spreadsheet></office:body></office:document-content>"},
    };
}

// B2 owns the shared formula A2*2 for B2:B4, while B3 and B4 refer to it by si="0" and so mean
// A3*2 and A4*2. With X at 1, 2 and 3 the cached results are 2, 4 and 6. The dimension and the
// spans describe exactly these two columns.
QByteArray SharedFormulaSheet() {
    return
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:B4"/><sheetData><row r="1" spans="1:2"><c r="A1" t="inlineStr"><is><t>X</t></is></c><c r="B1" t="inlineStr"><is><t>Y</t></is></c></row><row r="2" spans="1:2"><c r="A2"><v>1</v></c><c r="B2"><f t="shared" ref="B2:B4" si="0">A2*2</f><v>2</v></c></row><row r="3" spans="1:2"><c r="A3"><v>2</v></c><c r="B3"><f t="shared" si="0"/><v>4</v></c></row><row r="4" spans="1:2"><c r="A4"><v>3</v></c><c r="B4"><f t="shared" si="0"/><v>6</v></c></row></sheetData></worksheet>)";
}
// Lists the same three formula cells as SharedFormulaSheet, B2 to B4. The two have to change
// together, since a calculation chain should name only cells that hold a formula.
QByteArray CalcChain() {
    return
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B2" i="1"/><c r="B3"/><c r="B4"/></calcChain>)";
}

// Loading workbooks: LibreOffice's files, the rules for odd cells, other writers' forms,
// recognising files of other formats, and damaged files.
#include "WorkbookDetect.h"
#include "WorkbookTestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stands for an empty cell in the expected columns. NaN is unequal even to itself, so tables are
// compared through SameTable and not cell by cell with ==.
const double E = std::numeric_limits<double>::quiet_NaN();

// What a fixture must load as. The values are held by column: columns[i] belongs to names[i], and
// the position inside it is the case.
struct FixtureCase {
    const char* file;
    std::string sheet;
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
};

class FixtureLoadTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureLoadTest, ReadsNamesValuesAndEmptyCells) {
    const FixtureCase& c = GetParam();
    const LoadedWorkbook loaded = LoadWorkbook(FixturePath(c.file));
    // Stops here on failure, because document and table are dereferenced next; a refused file has
    // neither.
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    EXPECT_EQ(loaded.document->SheetName(), c.sheet);
    EXPECT_TRUE(SameTable(*MakeTable(c.names, c.columns), *loaded.table));
}

// Each inner list is one variable over eight cases. The .xlsx and the .ods share these numbers, so
// both readers must yield the same values, down to 1e-300 and with the gap in the third case of
// X2.
const std::vector<std::vector<double>> TervColumns = {{-1, 0, 1, 0.5, 2.25, 123.456, -0.125, 1},
                                                      {210, 250.5, E, 300, 490, 211, 399.75, 2},
                                                      {0, 50, 100, 0.001, -7.5e-05, 99, 1e-300, 3}};
// Four variables of four cases, again shared by both formats.
const std::vector<std::vector<double>> FormazottColumns = {
    {1.5, -2.25, 0.125, 4}, {210, 305.5, 490, 250}, {10, 0, 100, -50}, {13, -4.5, 100.25, -42}};
// Date 2024-03-01 is serial day 45352; 12:30 is 12.5/24 of a day.
const std::vector<std::vector<double>> CellakColumns = {{1.5, E, E, 7, 1, 1},
                                                        {E, 3, E, 7, 2, 2},
                                                        {1, 0.25, 12.5, 7, 3, 3},
                                                        {45352, 12.5 / 24, E, 7, 4, 4}};

// cellak.xlsx is absent from this list because its time value is rounded in the file; it has a
// test of its own below.
INSTANTIATE_TEST_SUITE_P(
    LibreOffice, FixtureLoadTest,
    ::testing::Values(
        FixtureCase{"terv.xlsx", "terv", {"X1", "X2", "X3"}, TervColumns},
        FixtureCase{"terv.ods", "terv", {"X1", "X2", "X3"}, TervColumns},
        FixtureCase{"formazott.xlsx", "Terv", {"X1", "X2", "X3", "Y"}, FormazottColumns},
        FixtureCase{"formazott.ods", "Terv", {"X1", "X2", "X3", "Y"}, FormazottColumns},
        FixtureCase{"cellak.ods", "Cellák", {"Szöveg", "2024", "C  c", "D"}, CellakColumns}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        // A test name may hold only letters, digits and underscores, so terv.xlsx becomes
        // terv_xlsx. Keeping the extension also keeps it distinct from terv_ods.
        std::string name = info.param.file;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(FixtureLoadTest, CellKindsOfTheXlsxReadLikeTheOds) {
    // LibreOffice writes the time 12:30 into .xlsx with 15 significant digits.
    const LoadedWorkbook loaded = LoadWorkbook(FixturePath("cellak.xlsx"));
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    auto expected = MakeTable({"Szöveg", "2024", "C  c", "D"}, CellakColumns);
    // Guards the index 3 used on the next line.
    ASSERT_EQ(loaded.table->Columns().size(), 4u);
    // The time is checked alone with a tolerance and then copied into the expected table.
    // SameTable can thus compare everything else without allowing for the rounding.
    const double time = loaded.table->Columns()[3].cells[1];
    EXPECT_NEAR(time, 12.5 / 24, 1e-15);
    expected->SetCell(3, 1, time);
    EXPECT_TRUE(SameTable(*expected, *loaded.table));
}

// Forms LibreOffice does not write but other programs do.
TEST(OtherWritersTest, XlsxWithoutReferencesInlineAndRichTextEscapesDatesAndPrefixes) {
    TempFolder folder;
    const std::string path = folder.Path("other.xlsx");
    // The cells of the first two rows carry no references, so their columns follow from their
    // order. Phonetic text (rPh) is left out of a name, which makes the second one "Hőfok ". The
    // third row element says r="4", so the skipped row 3 becomes an empty case. Errors and text
    // below the header read as empty, and a formula gives its stored value.
    const QByteArray sheet =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row><x:c t="s"><x:v>1</x:v></x:c><x:c t="inlineStr"><x:is><x:r><x:t>Hő</x:t></x:r><x:r><x:t xml:space="preserve">fok </x:t></x:r><x:rPh><x:t>ho</x:t></x:rPh></x:is></x:c><x:c t="str"><x:f>"A"&amp;"B"</x:f><x:v>AB</x:v></x:c><x:c t="s"><x:v>0</x:v></x:c></x:row>
<x:row><x:c><x:v>1.25</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c t="d"><x:v>1904-01-03T12:00:00</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c></x:row>
<x:row r="4"><x:c r="B4"><x:f>A2*2</x:f><x:v>2.5</x:v></x:c><x:c r="D4" t="s"><x:v>0</x:v></x:c></x:row>
</x:sheetData></x:worksheet>)";
    // This part uses no namespace prefix while the sheet uses x:, and both must be understood.
    // _x000D_ stands for a carriage return, and the two runs join to "Nyomás".
    const QByteArray strings =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Sor_x000D_vég</t></si><si><r><t>Nyo</t></r><r><t>más</t></r></si></sst>)";
    // With date1904 set, 1904-01-01 is day 0, so 1904-01-03T12:00:00 in the sheet reads as 2.5.
    WritePackage(path, XlsxParts(sheet, strings, {}, "<workbookPr date1904=\"1\"/>"));
    const LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    // Columns again: the second one holds true as 1, then the skipped row, then the cached 2.5 of
    // B4.
    EXPECT_TRUE(SameTable(*MakeTable({"Nyomás", "Hőfok ", "AB", "Sor\rvég"},
                                     {{1.25, E, E}, {1, E, 2.5}, {2.5, E, E}, {E, E, E}}),
                          *loaded.table));
}

TEST(OtherWritersTest, OdsWithRowGroupsCoveredCellsParagraphsAndAnotherNullDate) {
    TempFolder folder;
    const std::string path = folder.Path("other.ods");
    // In the names, a tab element becomes a tab, a new paragraph or a line break becomes a
    // newline, string-value wins over the paragraph shown, and annotations are ignored. The third
    // name starts with three spaces: one typed and two from text:s. In the data, a covered cell
    // with a value still counts, while a float cell without a value is empty.
    const QByteArray spreadsheet =
        R"(<table:calculation-settings><table:null-date table:date-value="1904-01-01"/></table:calculation-settings>
<table:table table:name="Mérés"><table:table-column table:number-columns-repeated="3"/>
<table:table-header-rows><table:table-row>
 <table:table-cell office:value-type="string"><text:p>Első<text:tab/>név</text:p><text:p>két sor</text:p></table:table-cell>
 <table:table-cell office:value-type="string" office:string-value="Kész"><text:p>eltérő</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><office:annotation><text:p>megjegyzés</text:p></office:annotation><text:p> <text:s text:c="2"/>x<text:line-break/>y</text:p></table:table-cell>
</table:table-row></table:table-header-rows>
<table:table-row-group><table:table-rows><table:table-row>
 <table:table-cell office:value-type="date" office:date-value="1904-01-02"/>
 <table:covered-table-cell/>
 <table:covered-table-cell office:value-type="float" office:value="5"/>
</table:table-row>
<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="3"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float"/><table:table-cell office:value-type="boolean" office:boolean-value="false"/></table:table-row>
</table:table-rows></table:table-row-group>
</table:table>
<table:table table:name="Második"><table:table-row><table:table-cell office:value-type="float" office:value="99"/></table:table-row></table:table>)";
    WritePackage(path, OdsParts(spreadsheet));
    const LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    // The first of the two tables is the one loaded; the 99 in the second must not appear.
    EXPECT_EQ(loaded.document->SheetName(), "Mérés");
    // Five cases: the first data row, the empty row repeated three times, and the last row. The
    // empty rows stay because a value follows them. With 1904-01-01 as null date, 1904-01-02 is
    // day 1, and the boolean false reads as 0.
    EXPECT_TRUE(SameTable(*MakeTable({"Első\tnév\nkét sor", "Kész", "   x\ny"},
                                     {{1, E, E, E, E}, {E, E, E, E, 0}, {5, E, E, E, E}}),
                          *loaded.table));
}

TEST(OtherWritersTest, AnEmptySheetHasNoVariablesAndNoCases) {
    TempFolder folder;
    const std::string path = folder.Path("empty.xlsx");
    // C3 has a style but no value. It must not extend the used area, or the sheet would gain
    // columns from formatting alone.
    WritePackage(
        path,
        XlsxParts(
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="3"><c r="C3" s="1"/></row></sheetData></worksheet>)"));
    const LoadedWorkbook loaded = LoadWorkbook(path);
    // An empty sheet is a successful load with an empty table, not an error.
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    EXPECT_EQ(loaded.table->Columns().size(), 0u);
    EXPECT_EQ(loaded.table->CaseCount(), 0);
}

// A file and what probing it must report. The foreign text is expected for damaged files too, and
// is empty for the other kinds.
struct DetectCase {
    const char* name;
    std::string file; // a fixture, or made by the test
    WorkbookKind kind;
    std::string foreign;
};

// Builds just enough of an OLE file to be recognised by a stream name: 8 leading bytes and 1016
// zeros, so that the name starts at offset 1024, then 512 zeros behind it.
QByteArray OleFile(const char* streamName) {
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.append(QByteArray(1016, '\0'));
    // The name is stored as UTF-16LE, where an ASCII character is its own byte followed by a zero;
    // "WordDocument" takes 24 bytes. The argument must therefore be plain ASCII.
    for (const char* p = streamName; *p != '\0'; ++p) {
        bytes.append(*p);
        bytes.append('\0');
    }
    bytes.append(QByteArray(512, '\0'));
    return bytes;
}

class DetectTest : public ::testing::TestWithParam<DetectCase> {
protected:
    // Returns the path of the file to probe. Listed names are built in the test's own folder, and
    // other names are taken as fixtures. The edits below reach parts by index, so they depend on
    // the order in which XlsxParts and OdsParts list them.
    std::string Make(const std::string& what) {
        const std::string path = folder_.Path(what);
        if (what == "encrypted.xlsx") {
            WriteBytes(path, OleFile("EncryptedPackage").toStdString());
        } else if (what == "doc.xls") {
            WriteBytes(path, OleFile("WordDocument").toStdString());
        } else if (what == "word.docx") {
            auto parts = XlsxParts("<worksheet/>");
            // Only the content type of the main part changes. The rest is still a spreadsheet
            // package, so the declared type has to decide.
            parts[0].second.replace("spreadsheetml.sheet.main", "wordprocessingml.document.main");
            WritePackage(path, parts);
        } else if (what == "binary.xlsb") {
            auto parts = XlsxParts("<worksheet/>");
            // The new workbook name must agree in four places: the content types, the package
            // relationships, the part itself and the name of its own relationships part. A
            // mismatch would make the package inconsistent instead of a binary workbook.
            parts[0].second.replace("/xl/workbook.xml", "/xl/workbook.bin");
            parts[0].second.replace("openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                                    "ms-excel.sheet.binary.macroEnabled.main");
            parts[1].second.replace("xl/workbook.xml", "xl/workbook.bin");
            parts[2].first = "xl/workbook.bin";
            parts[3].first = "xl/_rels/workbook.bin.rels";
            WritePackage(path, parts);
        } else if (what == "table.numbers") {
            // The contents are dummies, so recognition can rest only on the entry names.
            WritePackage(path, {{"Index/Document.iwa", "x"}, {"Metadata/Properties.plist", "y"}});
        } else if (what == "text.odt") {
            auto parts = OdsParts("");
            // The first part holds the package's media type; changing it is enough to turn the
            // spreadsheet into a text document.
            parts[0].second = "application/vnd.oasis.opendocument.text";
            WritePackage(path, parts);
        } else if (what == "locked.ods") {
            auto parts = OdsParts("");
            // The self-closing manifest entry is opened up to hold an encryption-data child. The
            // content stays readable, so the manifest alone must reveal the protection.
            parts[1].second.replace(
                R"(manifest:full-path="content.xml" manifest:media-type="text/xml"/>)",
                R"(manifest:full-path="content.xml" manifest:media-type="text/xml"><manifest:encryption-data manifest:checksum-type="SHA1"/></manifest:file-entry>)");
            WritePackage(path, parts);
        } else if (what == "archive.zip") {
            WritePackage(path, {{"readme.txt", "hello"}});
        } else if (what == "cut.xlsx") {
            // A ZIP file keeps its central directory at the end, so the first 2000 bytes still
            // begin like an archive but have lost the directory.
            WriteBytes(path, ReadBytes(FixturePath("terv.xlsx")).substr(0, 2000));
        } else if (what == "empty.xlsx") {
            // A file of no bytes is expected to be of kind Other, not Damaged, in spite of its
            // extension.
            WriteBytes(path, "");
        } else {
            return FixturePath(what);
        }
        return path;
    }
    // A member rather than a local of Make, so that the folder outlives the call and the file is
    // still there when the test opens it.
    TempFolder folder_;
};

TEST_P(DetectTest, NamesWhatTheFileIs) {
    const DetectCase& c = GetParam();
    // A fixture name that does not exist shows up at the ASSERT below, since Make does not check
    // for it.
    QFile file(QString::fromStdString(Make(c.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const WorkbookProbe probe = WorkbookDetect(file);
    EXPECT_EQ(probe.kind, c.kind);
    EXPECT_EQ(probe.foreignName, c.foreign);
}

// The contents decide, not the extension: doc.xls must be named a Word document, and an empty
// .xlsx is no workbook at all.
INSTANTIATE_TEST_SUITE_P(
    Files, DetectTest,
    ::testing::Values(
        DetectCase{"Xlsx", "terv.xlsx", WorkbookKind::Xlsx, ""},
        DetectCase{"Ods", "terv.ods", WorkbookKind::Ods, ""},
        DetectCase{"OldExcel", "terv.xls", WorkbookKind::Foreign, "régi Excel-munkafüzet (.xls)"},
        DetectCase{"EncryptedOoxml", "encrypted.xlsx", WorkbookKind::Foreign,
                   "jelszóval védett Excel-munkafüzet"},
        DetectCase{"OldWord", "doc.xls", WorkbookKind::Foreign, "régi Word-dokumentum (.doc)"},
        DetectCase{"WordPackage", "word.docx", WorkbookKind::Foreign, "Word-dokumentum (.docx)"},
        DetectCase{"BinaryWorkbook", "binary.xlsb", WorkbookKind::Foreign,
                   "bináris Excel-munkafüzet (.xlsb)"},
        DetectCase{"Numbers", "table.numbers", WorkbookKind::Foreign,
                   "Numbers-táblázat (.numbers)"},
        DetectCase{"OpenDocumentText", "text.odt", WorkbookKind::Foreign,
                   "OpenDocument-szöveg (.odt)"},
        DetectCase{"EncryptedOds", "locked.ods", WorkbookKind::Foreign,
                   "jelszóval védett OpenDocument-munkafüzet"},
        DetectCase{"FlatOds", "cellak.fods", WorkbookKind::Foreign,
                   "egyfájlos OpenDocument-munkafüzet (.fods)"},
        DetectCase{"OtherZip", "archive.zip", WorkbookKind::Foreign,
                   "ZIP-archívum, nem munkafüzet"},
        DetectCase{"Truncated", "cut.xlsx", WorkbookKind::Damaged,
                   "sérült vagy csonka ZIP-archívum"},
        DetectCase{"Csv", "terv.csv", WorkbookKind::Other, ""},
        DetectCase{"EmptyFile", "empty.xlsx", WorkbookKind::Other, ""}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return info.param.name; });

// A file that must fail to load, given either as parts to be packed or as raw bytes. Unlike
// LimitCase it stores the parts themselves, so the lambdas in the list below are called at once,
// while the list is built.
struct FailureCase {
    const char* name;
    std::vector<std::pair<QString, QByteArray>> parts; // empty: the file holds `bytes`
    QByteArray bytes;
    StaStatus status;
    std::string message; // expected text after "A(z) „PATH” "
};

class LoadFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LoadFailureTest, SaysWhyInHungarian) {
    const FailureCase& c = GetParam();
    TempFolder folder;
    // The name is the same for every case, even for OpenDocument parts and for the old .xls bytes,
    // so the reader has to go by the contents.
    const std::string path = folder.Path("bad.xlsx");
    if (c.parts.empty()) {
        WriteBytes(path, c.bytes.toStdString());
    } else {
        WritePackage(path, c.parts);
    }
    const LoadedWorkbook loaded = LoadWorkbook(path);
    EXPECT_EQ(loaded.status, c.status);
    // The whole message is compared, path included, so any change of wording in the loader has to
    // be repeated in the cases below.
    EXPECT_EQ(loaded.error, "A(z) „" + path + "” " + c.message);
    // A failed load must hand out neither part of the result, even when the fault shows up halfway
    // through the sheet.
    EXPECT_FALSE(loaded.document);
    EXPECT_FALSE(loaded.table);
}

std::vector<std::pair<QString, QByteArray>> WithSheet(const QByteArray& sheet) {
    return XlsxParts(sheet);
}

// Damage is expected as StaErrIo, and a sheet that is merely too large as StaErrMemory. The two
// row cases mark the border: row 1048577 lies beyond the last possible row and means damage, while
// row 1048576 is valid but makes the used area too large.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailureTest,
    ::testing::Values(
        FailureCase{"NotXml",
                    WithSheet("<worksheet><sheetData><row><c><v>1</v></row></sheetData>"),
                    {},
                    StaErrIo,
                    "munkafüzet sérült (hibás XML, 1. sor), ezért nem nyitható meg."},
        FailureCase{
            "CutOffSheet",
            WithSheet(
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1)"),
            {},
            StaErrIo,
            "munkafüzet sérült (hibás XML, 1. sor), ezért nem nyitható meg."},
        FailureCase{
            "CutOffContent",
            [] {
                auto parts = OdsParts(
                    R"(<table:table table:name="T"><table:table-row><table:table-cell/></table:table-row></table:table>)");
                // Cuts 60 bytes off the end of the content part before packing. The archive itself
                // is intact, so the fault must be found by the XML reader.
                parts[2].second.chop(60);
                return parts;
            }(),
            {},
            StaErrIo,
            "munkafüzet sérült (hibás XML, 2. sor), ezért nem nyitható meg."},
        FailureCase{"OnlyChartSheets",
                    [] {
                        auto parts = XlsxParts("<worksheet/>");
                        // Only the relationship type changes and the target part stays, so the
                        // loader must tell a chart sheet by that type.
                        parts[3].second.replace("relationships/worksheet",
                                                "relationships/chartsheet");
                        return parts;
                    }(),
                    {},
                    StaErrIo,
                    "munkafüzetben nincs munkalap, csak diagramlap."},
        FailureCase{"MissingSheetPart",
                    [] {
                        auto parts = XlsxParts("<worksheet/>");
                        // Drops the last part, the worksheet. The workbook and its relationships
                        // still point to it, so the loader follows a reference that leads nowhere.
                        parts.pop_back();
                        return parts;
                    }(),
                    {},
                    StaErrIo,
                    "fájl sérült Excel-munkafüzet, ezért nem nyitható meg."},
        FailureCase{
            "MissingSharedString",
            WithSheet(
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>7</v></c></row></sheetData></worksheet>)"),
            {},
            StaErrIo,
            "munkafüzet sérült (hibás a közös szövegek táblája), ezért nem nyitható meg."},
        FailureCase{
            "BeyondTheLastRow",
            WithSheet(
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1048577"><c><v>1</v></c></row></sheetData></worksheet>)"),
            {},
            StaErrIo,
            "munkafüzet sérült, ezért nem nyitható meg."},
        FailureCase{
            "TooManyCases",
            WithSheet(
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1048576"><c r="XFD1048576"><v>1</v></c></row></sheetData></worksheet>)"),
            {},
            StaErrMemory,
            "munkafüzet nem tölthető be: az első munkalap használt területe több mint 25 000 000 "
            "cella (változók × esetek), ennyit ez a program nem tölt be."},
        FailureCase{"DamagedPartTheSheetDoesNotNeed",
                    {},
                    [] {
                        // The part's local header (30 bytes before its name) is broken: a
                        // save could not copy it.
                        QByteArray bytes =
                            QByteArray::fromStdString(ReadBytes(FixturePath("terv.xlsx")));
                        // The first occurrence of the name is in the local header, because the
                        // central directory comes after the entries. Going back 30 bytes lands on
                        // the first byte of that header's signature, while the directory still
                        // lists the part as before.
                        bytes[bytes.indexOf("docProps/core.xml") - 30] = 'X';
                        return bytes;
                    }(),
                    StaErrIo,
                    "munkafüzet sérült, ezért nem nyitható meg."},
        FailureCase{"PlainText", {}, "X1;X2\n1;2\n", StaErrIo, "fájl nem munkafüzet."},
        FailureCase{"OldExcel",
                    {},
                    QByteArray::fromStdString(ReadBytes(FixturePath("terv.xls"))),
                    StaErrIo,
                    "fájl régi Excel-munkafüzet (.xls), ezt a program nem olvassa. Mentse el "
                    ".xlsx, .ods vagy .csv formátumban."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace

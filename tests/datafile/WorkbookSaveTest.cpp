// Saving workbooks: what the program changed reads back bit for bit, and nothing else in the
// package changes.
#include "FileLock.h"
#include "SafeSave.h"
#include "WorkbookFdDevice.h"
#include "WorkbookTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cmath>
#include <functional>
#include <limits>

namespace {

// NaN is how a table holds an empty cell, so E in a list of values means a blank.
const double E = std::numeric_limits<double>::quiet_NaN();

// The part that holds the data rows, the one part the round trip test expects to be rewritten
// freely. An ODS file keeps its sheets together in content.xml; for XLSX the data is on the first
// sheet part of the fixtures.
QString DataPart(const std::string& file) {
    return QString::fromStdString(file).endsWith(".ods")
               ? QStringLiteral("content.xml")
               : QStringLiteral("xl/worksheets/sheet1.xml");
}

// Values whose text is long or unusual: they must read back bit for bit.
std::vector<double> Awkward(std::int32_t count) {
    const double pool[] = {1.0 / 3,
                           0.1 + 0.2,
                           -0.0,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -123456.78901234567,
                           1e-310,
                           2.5};
    std::vector<double> values;
    // The first eight values are the pool itself. Each further round multiplies it by one more, so
    // c = 8 gives 2/3 and c = 15 gives 2.5 * 2 = 5.
    for (std::int32_t c = 0; c < count; ++c) {
        values.push_back(pool[c % 8] * (c / 8 + 1));
    }
    return values;
}

// One change made to a loaded table before it is saved. The name becomes part of the test's name.
struct Edit {
    const char* name;
    std::size_t needsVariables; // not tried on files with fewer
    std::function<void(DataTable&)> apply;
};

// The round trip cases keep pointers to these elements, so the array has to live as long as the
// tests. Columns and cases are counted from 0 in SetCell, while DeleteCases takes the first and
// last case counted from 1: the last case is CaseCount() in one and CaseCount() - 1 in the other.
// AddCases takes one inner list per case, with a value for each variable.
const Edit Edits[] = {
    {"NoChange", 0, [](DataTable&) {}},
    {"AddsResultVariable", 0,
     [](DataTable& t) { AddVariable(t, "EREDMENY", Awkward(t.CaseCount())); }},
    {"AppendsCases", 0,
     [](DataTable& t) {
         AddCases(t, {std::vector<double>(t.Columns().size(), 1.0 / 7), Awkward(8)});
     }},
    {"AddsVariableAndCases", 0,
     [](DataTable& t) {
         // The variable goes in first, while CaseCount() is still the number of loaded cases; the
         // cases added after it have their own value lists.
         AddVariable(t, "EREDMENY", Awkward(t.CaseCount()));
         AddCases(t, {Awkward(5), {E, 4.25}});
     }},
    {"ChangesACell", 1, [](DataTable& t) { t.SetCell(0, 1, 0.1 + 0.2); }},
    {"FillsAnEmptyCell", 2, [](DataTable& t) { t.SetCell(1, 2, -5.5); }},
    {"ClearsACell", 1, [](DataTable& t) { t.SetCell(0, 0, E); }},
    {"RenamesAVariable", 2, [](DataTable& t) { t.RenameColumn(1, "Hőfok  [°C]"); }},
    {"OverwritesTheFourthColumn", 4, [](DataTable& t) { t.SetCell(3, 0, 99); }},
    {"DeletesTheLastCase", 0, [](DataTable& t) { t.DeleteCases(t.CaseCount(), t.CaseCount()); }},
};

struct RoundTripCase {
    std::string file;
    const Edit* edit;
};

// Pairs each fixture with the edits it is big enough for. The number beside a file is how many
// variables it has at least, and the test asserts this after loading.
std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    const std::pair<const char*, std::size_t> files[] = {
        {"terv.xlsx", 3},     {"terv.ods", 3},    {"formazott.xlsx", 4},
        {"formazott.ods", 4}, {"cellak.xlsx", 4}, {"cellak.ods", 4}};
    for (const auto& [file, variables] : files) {
        for (const Edit& edit : Edits) {
            // The files with 3 variables skip the edit of the fourth column and get 9 of the 10
            // edits, the four others get 10, which makes 58 cases.
            if (edit.needsVariables <= variables) {
                cases.push_back({file, &edit});
            }
        }
    }
    return cases;
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {
protected:
    TempFolder folder_;
};

// Loads a fixture, applies one edit, saves it under a new name and compares twice: first the
// reloaded table with the edited one, then the two packages entry by entry. The fixture itself is
// never written.
TEST_P(RoundTripTest, ReadsBackWhatWasSavedAndKeepsEveryOtherPart) {
    const RoundTripCase& c = GetParam();
    const std::string original = FixturePath(c.file);
    LoadedWorkbook loaded = LoadWorkbook(original);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    ASSERT_GE(loaded.table->Columns().size(), c.edit->needsVariables);
    // Taken before the edit, which may add a variable. It is also the index at which blank columns
    // can appear after the reload.
    const std::size_t loadedVariables = loaded.table->Columns().size();
    c.edit->apply(*loaded.table);
    const std::string saved = folder_.Path("saved-" + c.file);
    LoadedWorkbook reloaded = SaveAndReload(loaded, saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    // A new variable goes past the formatted columns (cellak has one): those read back as
    // unnamed empty variables.
    auto& columns = reloaded.table->Columns();
    // Each pass removes one blank column at the same index, so the following ones move down. With
    // 4 loaded variables, one formatted column and the result, the reload has 6 columns: index 4
    // is erased and EREDMENY moves from 5 to 4. The comparison of sizes comes first: it ends the
    // loop once the counts agree, so an empty variable that belongs to the table is kept.
    while (columns.size() > loaded.table->Columns().size() && columns.size() > loadedVariables &&
           columns[loadedVariables].name.empty() &&
           std::all_of(columns[loadedVariables].cells.begin(), columns[loadedVariables].cells.end(),
                       [](double v) { return std::isnan(v); })) {
        columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(loadedVariables));
    }
    EXPECT_TRUE(SameTable(*loaded.table, *reloaded.table));
    EXPECT_EQ(reloaded.document->SheetName(), loaded.document->SheetName());

    // Every part but the sheet is copied as it was stored, in the same order; where cells
    // changed, the other sheets' formulas keep their text and lose their cached results, and
    // the workbook asks for a calculation on load.
    const std::vector<ZipEntry> before = ReadZip(original);
    const std::vector<ZipEntry> after = ReadZip(saved);
    // Depends on the name in Edits: renaming that entry would loosen the checks below for an
    // unchanged table.
    const bool changed = std::string(c.edit->name) != "NoChange";
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        if (before[i].name == DataPart(c.file)) {
            continue;
        }
        const std::string name = before[i].name.toStdString();
        // A formula elsewhere may refer to a changed cell, so its stored result can be stale. The
        // formulas are counted, and none may still be followed directly by a cached value. ODS
        // files never get here, having no xl/worksheets/ parts.
        if (changed && name.starts_with("xl/worksheets/") && before[i].data.contains("<f")) {
            EXPECT_EQ(after[i].data.count("<f"), before[i].data.count("<f")) << name;
            EXPECT_FALSE(after[i].data.contains("</f><v>")) << name;
            continue;
        }
        // A workbook part that did not change falls through to the strict comparison below.
        if (changed && name == "xl/workbook.xml" && after[i].data != before[i].data) {
            EXPECT_TRUE(after[i].data.contains("fullCalcOnLoad=\"1\"")) << after[i].data.data();
            continue;
        }
        EXPECT_EQ(after[i].method, before[i].method) << before[i].name.toStdString();
        EXPECT_EQ(after[i].crc, before[i].crc) << before[i].name.toStdString();
        // The compressed bytes are compared as well. Unpacking an entry and packing it again would
        // keep its checksum but could change these.
        EXPECT_TRUE(after[i].raw == before[i].raw) << before[i].name.toStdString();
    }
    // The ODF package format wants the mimetype entry first and stored without compression (method
    // 0), so that the type can be recognised from the first bytes of the file.
    if (c.file.ends_with(".ods")) {
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after[0].name, "mimetype");
        EXPECT_EQ(after[0].method, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest, ::testing::ValuesIn(RoundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             // Test names may hold letters, digits and underscores, so the dot of
                             // the file name is replaced: terv.xlsx with NoChange becomes
                             // terv_xlsx_NoChange.
                             std::string name = info.param.file + "_" + info.param.edit->name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The cells of the sheet XML: "<c r=...>...</c>" or the ODS cells with their attributes.
QStringList XlsxCells(const QByteArray& sheet) {
    QStringList cells;
    // The self-closing form has to be tried first. The other alternative would take an empty cell
    // as an opening tag and run on to the end of the next cell. The space after "<c" keeps col and
    // cols out.
    const QRegularExpression cell(R"(<c [^>]*/>|<c [^>]*>.*?</c>)");
    for (auto it = cell.globalMatch(QString::fromUtf8(sheet)); it.hasNext();) {
        cells.append(it.next().captured(0));
    }
    return cells;
}

TEST(LosslessTest, AddingAVariableKeepsEveryXlsxCellAsItWasWritten) {
    TempFolder folder;
    for (const char* file : {"formazott.xlsx", "cellak.xlsx", "terv.xlsx"}) {
        LoadedWorkbook loaded = LoadWorkbook(FixturePath(file));
        ASSERT_EQ(loaded.status, StaOk) << loaded.error;
        AddVariable(*loaded.table, "EREDMENY", Awkward(loaded.table->CaseCount()));
        const std::string saved = folder.Path(file);
        std::string reason;
        ASSERT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaOk) << reason;
        const QByteArray before =
            FindEntry(ReadZip(FixturePath(file)), "xl/worksheets/sheet1.xml")->data;
        const QByteArray after = FindEntry(ReadZip(saved), "xl/worksheets/sheet1.xml")->data;
        const QStringList cells = XlsxCells(before);
        ASSERT_FALSE(cells.isEmpty());
        for (const QString& cell : cells) {
            // The whole text of the cell is looked for, with its reference, attributes and
            // content, so a value that was only reformatted fails too.
            EXPECT_TRUE(after.contains(cell.toUtf8())) << file << ": " << cell.toStdString();
        }
        // Guards against the opposite mistake, cells added beyond the new column.
        EXPECT_EQ(XlsxCells(after).size(),
                  cells.size() + loaded.table->CaseCount() + 1); // one cell a row, with the name
    }
}

TEST(LosslessTest, AChangedCellKeepsItsFormatAndFormulasStay) {
    TempFolder folder;
    for (const char* file : {"formazott.xlsx", "formazott.ods"}) {
        LoadedWorkbook loaded = LoadWorkbook(FixturePath(file));
        ASSERT_EQ(loaded.status, StaOk) << loaded.error;
        loaded.table->SetCell(0, 0, 7.125); // X1 of case 1, formatted "0.000"
        const std::string saved = folder.Path(file);
        std::string reason;
        ASSERT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaOk) << reason;
        const QString part = DataPart(file);
        const QString before = QString::fromUtf8(FindEntry(ReadZip(FixturePath(file)), part)->data);
        const QString after = QString::fromUtf8(FindEntry(ReadZip(saved), part)->data);
        if (QString(file).endsWith(".xlsx")) {
            // Case 0 is in row 2, because row 1 has the names. The group 1 is the style index and
            // group 2 the content. The raw string needs its own delimiter since the pattern
            // contains a closing parenthesis followed by a quote.
            const QRegularExpression a2(R"re(<c r="A2" s="(\d+)"[^>]*>(.*?)</c>)re");
            const auto old = a2.match(before);
            const auto now = a2.match(after);
            ASSERT_TRUE(old.hasMatch() && now.hasMatch()) << after.toStdString();
            EXPECT_EQ(now.captured(1), old.captured(1));
            EXPECT_EQ(now.captured(2), "<v>7.125</v>");
            // Counts formulas that have attributes. The one in the next check reads A2, the very
            // cell that was changed, and still has to keep its text.
            EXPECT_EQ(after.count("<f "), 4);
            EXPECT_TRUE(after.contains(R"(<f aca="false">A2*2+C2</f>)")) << after.toStdString();
        } else {
            // The cell's own attributes but its value stay (LibreOffice keeps the format of
            // this column on the column).
            const auto formatOf = [](const QString& xml, const QString& value) {
                const QRegularExpression cell("<table:table-cell([^>]*) office:value=\"" + value +
                                              "\"([^>]*)>");
                const auto match = cell.match(xml);
                return match.hasMatch() ? match.captured(1) + match.captured(2) : QString("none");
            };
            EXPECT_EQ(formatOf(after, "7.125"), formatOf(before, "1.5"));
            EXPECT_EQ(after.count("table:formula="), before.count("table:formula="));
            // The formula that reads the changed cell, in ODS notation.
            EXPECT_TRUE(after.contains("of:=[.A2]*2+[.C2]"));
            EXPECT_TRUE(after.contains("Ellenőrizni kell")); // the comment
            // The other sheet lives in the same content.xml, so rewriting the data sheet could
            // lose it.
            EXPECT_TRUE(after.contains(R"(table:name="Jegyzet")"));
        }
    }
}

// In a shared formula the text stands in the first cell, here B2, and the cells below refer to it
// by index. Overwriting B2 takes the text away from B3 and B4.
TEST(FormulaTest, OverwritingASharedFormulaKeepsTheOthersValuesAndDropsTheChain) {
    TempFolder folder;
    const std::string path = folder.Path("shared.xlsx");
    WritePackage(path, XlsxParts(SharedFormulaSheet(), {}, CalcChain()));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    EXPECT_TRUE(SameTable(*MakeTable({"X", "Y"}, {{1, 2, 3}, {2, 4, 6}}), *loaded.table));
    // Replaces the value in B2, the cell that holds the shared text.
    loaded.table->SetCell(1, 0, 100);
    const std::string saved = folder.Path("saved.xlsx");
    const LoadedWorkbook reloaded = SaveAndReload(loaded, saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    EXPECT_TRUE(SameTable(*MakeTable({"X", "Y"}, {{1, 2, 3}, {100, 4, 6}}), *reloaded.table));
    const std::vector<ZipEntry> entries = ReadZip(saved);
    // The chain lists the cells that have formulas and would name cells that no longer do. Its
    // content type and its relationship have to go with it, otherwise the package would point to a
    // part that is not there.
    EXPECT_EQ(FindEntry(entries, "xl/calcChain.xml"), nullptr);
    EXPECT_FALSE(FindEntry(entries, "[Content_Types].xml")->data.contains("calcChain"));
    EXPECT_FALSE(FindEntry(entries, "xl/_rels/workbook.xml.rels")->data.contains("calcChain"));
    const QByteArray sheet = FindEntry(entries, "xl/worksheets/sheet1.xml")->data;
    // No formula is left, neither in the overwritten cell nor in those that depended on its text.
    EXPECT_FALSE(sheet.contains("<f")) << sheet.toStdString();
    // B3 keeps its last computed result, 2 * 2 = 4, as a plain number.
    EXPECT_TRUE(sheet.contains(R"(<c r="B3"><v>4</v></c>)")) << sheet.toStdString();
}

// The counterpart of the test above: a new column touches no formula cell, so the chain stays byte
// for byte and the shared formula keeps its text and its range.
TEST(FormulaTest, AddingAVariableKeepsFormulasChainAndUpdatesSpans) {
    TempFolder folder;
    const std::string path = folder.Path("shared.xlsx");
    WritePackage(path, XlsxParts(SharedFormulaSheet(), {}, CalcChain()));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    AddVariable(*loaded.table, "EREDMENY", {0.5, 0.25, 0.125});
    const std::string saved = folder.Path("saved.xlsx");
    const LoadedWorkbook reloaded = SaveAndReload(loaded, saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    EXPECT_TRUE(SameTable(*loaded.table, *reloaded.table));
    const std::vector<ZipEntry> entries = ReadZip(saved);
    EXPECT_TRUE(FindEntry(entries, "xl/calcChain.xml")->data == CalcChain());
    const QByteArray sheet = FindEntry(entries, "xl/worksheets/sheet1.xml")->data;
    EXPECT_TRUE(sheet.contains(R"(<f t="shared" ref="B2:B4" si="0">A2*2</f>)"));
    // The name row and three cases make four rows, each now reaching the third column.
    EXPECT_EQ(sheet.count(R"(spans="1:3")"), 4) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(R"(<dimension ref="A1:C4"/>)")) << sheet.toStdString();
}

// Rows must stand in ascending order in the sheet data. Row 10 is formatted but empty, so it is no
// case; the new cases become rows 3 and 4 and have to be inserted before it instead of being
// appended at the end.
TEST(SpliceTest, NewCasesGoBeforeAFormattedRowFurtherDown) {
    TempFolder folder;
    const std::string path = folder.Path("styled.xlsx");
    WritePackage(
        path,
        XlsxParts(
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:B10"/><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>X1</t></is></c><c r="B1" t="inlineStr"><is><t>X2</t></is></c></row>
<row r="2"><c r="A2"><v>1</v></c><c r="B2"><v>2</v></c></row>
<row r="10" s="1" customFormat="1"><c r="B10" s="1"/></row>
</sheetData></worksheet>)"));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    AddCases(*loaded.table, {{3, 4}, {5, 6}});
    const std::string saved = folder.Path("saved.xlsx");
    const LoadedWorkbook reloaded = SaveAndReload(loaded, saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    // Three cases are expected: the formatted row must not come back as a case, nor may the gap
    // between row 4 and row 10.
    EXPECT_TRUE(SameTable(*loaded.table, *reloaded.table));
    const QByteArray sheet = FindEntry(ReadZip(saved), "xl/worksheets/sheet1.xml")->data;
    EXPECT_LT(sheet.indexOf(R"(<row r="4">)"), sheet.indexOf(R"(<row r="10")"));
    // The formatted row stays as it was written.
    EXPECT_TRUE(sheet.contains(R"(<row r="10" s="1" customFormat="1"><c r="B10" s="1"/></row>)"));
}

TEST(SpliceTest, AddingAVariableLeavesEveryOtherByteAndGrowsTheSpans) {
    TempFolder folder;
    const std::string path = folder.Path("spans.xlsx");
    // The sheet is written in ways a general XML writer would even out: single and double quotes
    // mixed, spaces around an equals sign, a trailing zero in 1.50, the digit 2 as a character
    // reference, and line breaks between tags. Any of these changing shows that more was rewritten
    // than needed.
    const QByteArray before =
        "<?xml version='1.0' encoding='UTF-8'?>\n<worksheet "
        "xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>\n  <sheetData>\n"
        "    <row r='1' spans = \"1:2\" ><c r='A1' t='inlineStr'><is><t>X1</t></is></c><c "
        "r='B1' t='inlineStr'><is><t>X2</t></is></c></row>\n"
        "    <row r='2' spans='1:2'><c r='A2'><v>1.50</v></c><c r='B2'><v>&#50;</v></c>\n    "
        "</row>\n  </sheetData>\n</worksheet>\n";
    WritePackage(path, XlsxParts(before));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    AddVariable(*loaded.table, "EREDMENY", {0.5});
    const std::string saved = folder.Path("saved.xlsx");
    std::string reason;
    ASSERT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaOk) << reason;
    // The expected sheet is the input with four replacements, and everything outside them has to
    // match byte for byte. Each spans value grows from 1:2 to 1:3 and keeps its own quotes and
    // spacing.
    QByteArray expected = before;
    expected.replace("spans = \"1:2\"", "spans = \"1:3\"");
    expected.replace("spans='1:2'", "spans='1:3'");
    expected.replace(
        "<is><t>X2</t></is></c>",
        "<is><t>X2</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>EREDMENY</t></is></c>");
    // The new cell follows the last cell directly, before the line break that precedes the end of
    // the row.
    expected.replace("<v>&#50;</v></c>", "<v>&#50;</v></c><c r=\"C2\"><v>0.5</v></c>");
    EXPECT_EQ(FindEntry(ReadZip(saved), "xl/worksheets/sheet1.xml")->data.toStdString(),
              expected.toStdString());
}

// A worksheet without <sheetData> reads as an empty table; the cells of a log started in it
// have nowhere to go, and the save fails instead of writing a sheet without them.
TEST(SpliceTest, ASheetWithoutSheetDataRefusesCellsItCannotPlace) {
    TempFolder folder;
    const std::string path = folder.Path("nodata.xlsx");
    WritePackage(path, XlsxParts("<?xml version='1.0' encoding='UTF-8'?>\n<worksheet "
                                 "xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/"
                                 "main'><dimension ref='A1:F10'/></worksheet>"));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    // The dimension claims A1:F10, but without cells it creates no variables.
    ASSERT_TRUE(loaded.table->Columns().empty());
    // There are no cases, so the name alone needs a cell, and that is enough to make the save
    // fail.
    AddVariable(*loaded.table, "EREDMENY", {});
    const std::string saved = folder.Path("saved.xlsx");
    std::string reason;
    EXPECT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaErrIo);
    EXPECT_FALSE(reason.empty());
}

// Without an r attribute a row or cell takes its place from its order, so the empty second cell is
// B2 and the 3 after it is C2. The table read back shows that filling B2 and adding a row moved
// none of the neighbours.
TEST(SpliceTest, RowsAndCellsWithoutReferencesGetThemWhenCellsGoBetween) {
    TempFolder folder;
    const std::string path = folder.Path("bare.xlsx");
    WritePackage(
        path,
        XlsxParts(
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row><c t="inlineStr"><is><t>A</t></is></c><c t="inlineStr"><is><t>B</t></is></c><c t="inlineStr"><is><t>C</t></is></c></row><row><c><v>1</v></c><c/><c><v>3</v></c></row></sheetData></worksheet>)"));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    loaded.table->SetCell(1, 0, 2); // B2, between two cells without references
    AddCases(*loaded.table, {{4, 5, 6}});
    const std::string saved = folder.Path("saved.xlsx");
    const LoadedWorkbook reloaded = SaveAndReload(loaded, saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    // MakeTable takes one list per variable, unlike AddCases, so the added case 4, 5, 6 appears as
    // the last value of each list.
    EXPECT_TRUE(SameTable(*MakeTable({"A", "B", "C"}, {{1, 4}, {2, 5}, {3, 6}}), *reloaded.table));
}

struct NameCase {
    const char* name;
    std::string text;
};

// Each name is tried in both formats, which makes 2 * 7 = 14 tests.
class NameTest : public ::testing::TestWithParam<std::tuple<WorkbookFormat, NameCase>> {};

TEST_P(NameTest, NamesTheProgramSetsReadBackAsTheyWere) {
    const auto& [format, c] = GetParam();
    // The document is created new and not loaded, so the saved sheet comes entirely from the
    // program's own writer.
    std::unique_ptr<WorkbookDocument> document = WorkbookCreate(format);
    ASSERT_TRUE(document);
    auto table = MakeTable({"X1", c.text}, {{1}, {2}});
    TempFolder folder;
    const std::string path = folder.Path(format == WorkbookFormat::Xlsx ? "n.xlsx" : "n.ods");
    std::string reason;
    ASSERT_EQ(SaveWorkbook(*document, *table, path, reason), StaOk) << reason;
    const LoadedWorkbook reloaded = LoadWorkbook(path);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    EXPECT_TRUE(SameTable(*table, *reloaded.table));
}

// Each text breaks a careless writer or reader in its own way. Markup needs escaping. Spaces at
// the ends or doubled, tabs and line breaks are collapsed unless they are marked. XLSX readers
// decode _x0041_ as the letter A, so it has to be escaped itself. 2024 must stay a name and not
// become a number, and the emoji takes two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Texts, NameTest,
    ::testing::Combine(::testing::Values(WorkbookFormat::Xlsx, WorkbookFormat::Ods),
                       ::testing::Values(NameCase{"Hungarian", "Hőmérséklet űrtartalom"},
                                         NameCase{"Markup", "a<b & c>\"d\" 'e'"},
                                         NameCase{"SpacesAroundAndTwice", "  két  szóköz "},
                                         NameCase{"TabAndLineBreak", "egy\tkettő\nhárom"},
                                         NameCase{"LooksLikeAnEscape", "_x0041_"},
                                         NameCase{"Number", "2024"}, NameCase{"Emoji", "mérés 😀"})),
    [](const auto& info) {
        // The format is put in front so that the same text gives two different test names.
        return std::string(std::get<0>(info.param) == WorkbookFormat::Xlsx ? "Xlsx_" : "Ods_") +
               std::get<1>(info.param).name;
    });

class NewWorkbookTest : public ::testing::TestWithParam<WorkbookFormat> {
protected:
    // The suffix follows the tested format.
    std::string Path(const char* stem) const {
        return folder_.Path(std::string(stem) +
                            (GetParam() == WorkbookFormat::Xlsx ? ".xlsx" : ".ods"));
    }
    TempFolder folder_;
};

// A measurement log: the file is saved after every record, with the trailing empty case
// that the log keeps while open; closing removes it.
TEST_P(NewWorkbookTest, AMeasurementLogSavedAfterEveryRecord) {
    std::unique_ptr<WorkbookDocument> document = WorkbookCreate(GetParam());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->SheetName(), "Munka1");
    // One case with four empty cells, the row waiting for the first record. It is part of the
    // table but must not be read back from the file.
    auto table = MakeTable({"X1", "X2", "X3", "EREDMENY"}, {{E}, {E}, {E}, {E}});
    const std::string path = Path("naplo");
    std::string reason;
    ASSERT_EQ(SaveWorkbook(*document, *table, path, reason), StaOk) << reason;
    // Holds the records without the waiting row, and so is what each reload has to give.
    auto expected = MakeTable({"X1", "X2", "X3", "EREDMENY"}, {});
    EXPECT_TRUE(SameTable(*expected, *LoadWorkbook(path).table));
    for (int record = 0; record < 3; ++record) {
        // Each record fills the waiting case, and a new empty one is then added after it. The
        // table thus has one case more than expected at every save in this loop.
        const std::int32_t last = table->CaseCount() - 1;
        // The first record is 10, 250.5, 1/3 and 0. The zero is a measured value and has to come
        // back as 0, not as an empty cell.
        const std::vector<double> values = {10.0 + record, 250.5, 1.0 / (record + 3), 0.1 * record};
        for (std::size_t v = 0; v < values.size(); ++v) {
            table->SetCell(v, last, values[v]);
        }
        table->InsertCases(table->CaseCount(), 1);
        AddCases(*expected, {values});
        // The same document is saved again and again to the same path, so each save must work from
        // what the previous one left.
        ASSERT_EQ(SaveWorkbook(*document, *table, path, reason), StaOk) << reason;
        const LoadedWorkbook reloaded = LoadWorkbook(path);
        ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
        EXPECT_TRUE(SameTable(*expected, *reloaded.table)) << "after record " << record + 1;
    }
    // Closing the log removes the waiting case. The file has to read back the same as before.
    table->DeleteCases(table->CaseCount(), table->CaseCount());
    ASSERT_EQ(SaveWorkbook(*document, *table, path, reason), StaOk) << reason;
    EXPECT_TRUE(SameTable(*expected, *LoadWorkbook(path).table));
    if (GetParam() == WorkbookFormat::Ods) {
        const std::vector<ZipEntry> entries = ReadZip(path);
        EXPECT_EQ(entries.front().name, "mimetype");
        EXPECT_EQ(entries.front().method, 0);
    }
}

// The file formats have no number for infinity, so the cell gets a spreadsheet error, which is
// read as empty. The value next to it must survive.
TEST_P(NewWorkbookTest, InfinityIsWrittenAsAnErrorAndReadsBackEmpty) {
    std::unique_ptr<WorkbookDocument> document = WorkbookCreate(GetParam());
    const double inf = std::numeric_limits<double>::infinity();
    auto table = MakeTable({"X"}, {{inf, -inf, 1}});
    const std::string path = Path("inf");
    std::string reason;
    ASSERT_EQ(SaveWorkbook(*document, *table, path, reason), StaOk) << reason;
    const LoadedWorkbook reloaded = LoadWorkbook(path);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    EXPECT_TRUE(SameTable(*MakeTable({"X"}, {{E, E, 1}}), *reloaded.table));
    // The part is taken by its position in a newly created package, the eighth entry for XLSX and
    // the third for ODS. Adding or reordering parts in the writer changes these numbers.
    const QByteArray sheet =
        ReadZip(path)[GetParam() == WorkbookFormat::Xlsx ? 7 : 2].data; // the data part
    EXPECT_EQ(sheet.count("#NUM!"), 2);
}

TEST_P(NewWorkbookTest, TablesLargerThanASheetAreRefused) {
    std::unique_ptr<WorkbookDocument> document = WorkbookCreate(GetParam());
    DataTable wide(1024);
    // One column more than a sheet has.
    wide.InsertColumns(0, 16385);
    std::string reason;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(WorkbookSave(*document, wide, out, reason), StaErrRange);
    EXPECT_EQ(reason, "egy munkalap legfeljebb 16 384 oszlopot és a nevekkel együtt 1 048 576 "
                      "sort tárolhat");
    DataTable tall(1024);
    tall.InsertColumns(0, 1);
    // The names take a row too, so 1048576 cases need 1048577 rows, one too many.
    tall.InsertCases(0, 1048576);
    EXPECT_EQ(WorkbookSave(*document, tall, out, reason), StaErrRange);
    // Leaves 1048575 cases, which together with the names fill the sheet exactly.
    tall.DeleteCases(1048576, 1048576);
    // Puts a value in the last case, index 1048574, so that the last row really has to be written
    // and is not dropped as an empty case at the end.
    tall.SetCell(0, 1048574, 1);
    EXPECT_EQ(WorkbookSave(*document, tall, out, reason), StaOk) << reason;
}

#ifndef _WIN32 // /dev/full
TEST_P(NewWorkbookTest, AFullDiskIsReportedWithItsReason) {
    std::unique_ptr<WorkbookDocument> document = WorkbookCreate(GetParam());
    auto table = MakeTable({"X"}, {Awkward(1000)});
    // Each write to this device fails as if the disk were full, which tests the error path without
    // filling a real one.
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0) {
        GTEST_SKIP() << "/dev/full is not available";
    }
    WorkbookFdDevice out(fd);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    std::string reason;
    EXPECT_EQ(WorkbookSave(*document, *table, out, reason), StaErrIo);
    EXPECT_EQ(reason, "betelt a lemez");
    // The device does not close the descriptor it was given, so the test does.
    close(fd);
}
#endif

INSTANTIATE_TEST_SUITE_P(Formats, NewWorkbookTest,
                         ::testing::Values(WorkbookFormat::Xlsx, WorkbookFormat::Ods),
                         [](const auto& info) {
                             return info.param == WorkbookFormat::Xlsx ? "Xlsx" : "Ods";
                         });

TEST(SourceTest, ASaveRefusesWhenTheLoadedFileChangedBehindIt) {
    const QByteArray original = QByteArray::fromStdString(ReadBytes(FixturePath("terv.xlsx")));
    auto buffer = std::make_unique<QBuffer>();
    // Ownership goes to WorkbookLoad below, and this pointer is kept to change the content
    // afterwards. It stays usable because the document holds on to its source.
    QBuffer* source = buffer.get();
    buffer->setData(original);
    buffer->open(QIODevice::ReadOnly);
    std::unique_ptr<WorkbookDocument> document;
    std::unique_ptr<DataTable> table;
    std::string error;
    ASSERT_EQ(WorkbookLoad(std::move(buffer), "terv.xlsx", document, table, error), StaOk);
    // QBuffer ignores setData while it is open, so it has to be closed first and reopened for the
    // save.
    source->close();
    // Another complete workbook takes the place of the first. The source is therefore still
    // readable, and the save has to notice that it is not the one that was loaded: copying parts
    // from it would mix two files.
    source->setData(QByteArray::fromStdString(ReadBytes(FixturePath("formazott.xlsx"))));
    source->open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(WorkbookSave(*document, *table, out, error), StaErrIo);
    EXPECT_EQ(error, "a munkafüzet a betöltése óta megváltozott a lemezen");
}

#ifndef _WIN32 // POSIX descriptors; on Windows the backend keeps the package in memory
// The descriptors belong to the caller from beginning to end: the document reads through one, the
// save writes through the other, and neither may be closed on the way.
TEST(SourceTest, LoadsAndSavesThroughTheCallersDescriptors) {
    TempFolder folder;
    const std::string copy = folder.Path("terv.xlsx");
    WriteBytes(copy, ReadBytes(FixturePath("terv.xlsx")));
    const int in = open(copy.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    auto device = std::make_unique<WorkbookFdDevice>(in);
    ASSERT_TRUE(device->open(QIODevice::ReadOnly));
    std::unique_ptr<WorkbookDocument> document;
    std::unique_ptr<DataTable> table;
    std::string error;
    ASSERT_EQ(WorkbookLoad(std::move(device), copy, document, table, error), StaOk) << error;
    AddVariable(*table, "EREDMENY", Awkward(table->CaseCount()));
    const std::string saved = folder.Path("new.xlsx");
    // O_EXCL makes the open fail if the file is there already, so the save starts from an empty
    // file.
    const int outFd = open(saved.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(outFd, 0);
    {
        // The block ends the device before its descriptor is closed below.
        WorkbookFdDevice out(outFd);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(WorkbookSave(*document, *table, out, error), StaOk) << error;
    }
    close(outFd);
    // The source was read again for the save and both descriptors are still the caller's.
    EXPECT_EQ(fcntl(in, F_GETFD), 0);
    // The document owns the device that reads from this descriptor, so it goes first. The close
    // then returns 0 only if nothing has closed the descriptor before.
    document.reset();
    EXPECT_EQ(close(in), 0);
    EXPECT_TRUE(SameTable(*table, *LoadWorkbook(saved).table));
}

// The way Workbook.h tells a data-file backend to work: the document reads through its own
// duplicate of the lock's descriptor, which outlives the descriptors SafeSave's commits close.
TEST(SourceTest, SavesAgainAfterTheFileWasReplacedUnderTheLock) {
    for (const std::string file : {"terv.xlsx", "terv.ods"}) {
        SCOPED_TRACE(file);
        TempFolder folder;
        const std::string path = folder.Path(file);
        WriteBytes(path, ReadBytes(FixturePath(file)));
        FileLock lock;
        FileResult r = lock.Acquire(path, FileLockMode::Exclusive);
        ASSERT_TRUE(r.Ok()) << r.message;
        // The duplicate refers to the same open file as the lock's descriptor but is closed on its
        // own. After a commit has replaced the file at the path, it still reaches the content that
        // was loaded.
        const int sourceFd = dup(lock.Descriptor());
        ASSERT_GE(sourceFd, 0);
        auto source = std::make_unique<WorkbookFdDevice>(sourceFd);
        ASSERT_TRUE(source->open(QIODevice::ReadOnly));
        std::unique_ptr<WorkbookDocument> document;
        std::unique_ptr<DataTable> table;
        std::string error;
        ASSERT_EQ(WorkbookLoad(std::move(source), path, document, table, error), StaOk) << error;

        // One save would not be enough: the second runs after the path already has a new file,
        // while the document still reads its unchanged parts through the duplicate. It also
        // changes a different thing, a loaded cell instead of an added variable.
        for (int save = 0; save < 2; ++save) {
            if (save == 0) {
                AddVariable(*table, "EREDMENY", Awkward(table->CaseCount()));
            } else {
                table->SetCell(0, 0, 42);
            }
            // Each pass takes a new SafeSave, which writes to its own descriptor until Commit puts
            // the result in place.
            SafeSave safe;
            r = safe.BeginReplacing(lock);
            ASSERT_TRUE(r.Ok()) << r.message;
            {
                // The device is gone before Commit, which takes over the descriptor it wrote to.
                WorkbookFdDevice out(safe.Descriptor());
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                ASSERT_EQ(WorkbookSave(*document, *table, out, error), StaOk) << error;
            }
            r = safe.Commit();
            ASSERT_TRUE(r.Ok()) << r.message;
            // Read by path, so this sees the file that was just put in place and not the one
            // behind the duplicate.
            const LoadedWorkbook reloaded = LoadWorkbook(path);
            ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
            EXPECT_TRUE(SameTable(*table, *reloaded.table));
        }
        // Same order as above: first the document with its device, then the descriptor. A close
        // that succeeds shows that the two commits left the duplicate open.
        document.reset();
        EXPECT_EQ(close(sourceFd), 0);
    }
}
#endif

} // namespace

// Where a run's result column lands in a workbook and how its name looks: after the last used
// or formatted column, never in a hidden column or under a merged cell, with the style of the
// header row's last cell.
#include "WorkbookTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One sheet variant. The XML fragments are spliced into the sheet that Sheet() builds, and an
// empty fragment adds nothing, so the plain case is just the columns A and B with one data row.
struct PlacementCase {
    const char* name;
    QByteArray cols;       // before <sheetData>
    QByteArray rowOneMore; // after the names in row 1
    QByteArray after;      // after </sheetData>
    // A single letter. The test subtracts 'A' from its first character to get the zero-based index
    // of the column after the reload, so "E" becomes 4.
    const char* column;    // where EREDMENY goes
    const char* style;     // the s its name cell takes, empty for none
};

// The two name cells have different styles, 1 and 2, so a style copied from the first name instead
// of the last one shows up in the comparison. The fragments go where the worksheet schema wants
// them: cols before sheetData, mergeCells after it.
QByteArray Sheet(const PlacementCase& c) {
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
           c.cols +
           R"(<sheetData><row r="1"><c r="A1" s="1" t="inlineStr"><is><t>X1</t></is></c>)"
           R"(<c r="B1" s="2" t="inlineStr"><is><t>X2</t></is></c>)" +
           c.rowOneMore +
           R"(</row><row r="2"><c r="A2"><v>1</v></c><c r="B2"><v>2</v></c></row></sheetData>)" +
           c.after + "</worksheet>";
}

class XlsxNewColumnTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(XlsxNewColumnTest, GoesAfterTheUsedAndFormattedColumnsWithTheHeadersStyle) {
    const PlacementCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.Path("terv.xlsx");
    WritePackage(path, XlsxParts(Sheet(c)));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    ASSERT_EQ(loaded.table->Columns().size(), 2u);
    // One value, because the sheet has one data row.
    AddVariable(*loaded.table, "EREDMENY", {10.5});
    const std::string saved = folder.Path("saved.xlsx");
    std::string reason;
    ASSERT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaOk) << reason;
    const std::string sheet =
        FindEntry(ReadZip(saved), "xl/worksheets/sheet1.xml")->data.toStdString();
    // An empty style means that no s attribute is expected, not an empty one.
    const std::string style = *c.style ? std::string(" s=\"") + c.style + "\"" : std::string();
    EXPECT_NE(sheet.find(std::string("<c r=\"") + c.column + "1\"" + style +
                         " t=\"inlineStr\"><is><t>EREDMENY</t></is></c>"),
              std::string::npos)
        << sheet;
    // The value cell is expected without an s attribute: the style of the header goes to the name
    // and not to the data below it.
    EXPECT_NE(sheet.find(std::string("<c r=\"") + c.column + "2\"><v>10.5</v></c>"),
              std::string::npos)
        << sheet;

    const LoadedWorkbook reloaded = LoadWorkbook(saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    const auto& columns = reloaded.table->Columns();
    // The reloaded table ends with the result, so for "E" the index is 4 and five columns are
    // expected.
    const std::size_t at = static_cast<std::size_t>(c.column[0] - 'A');
    ASSERT_EQ(columns.size(), at + 1);
    EXPECT_EQ(columns[at].name, "EREDMENY");
    EXPECT_EQ(columns[at].cells, (std::vector<double>{10.5}));
    // The columns jumped over still exist on the sheet and read back unnamed with an empty cell.
    // With "C" the index is 2 and the loop has nothing to check.
    for (std::size_t v = 2; v < at; ++v) {
        EXPECT_EQ(columns[v].name, "");
        EXPECT_TRUE(std::isnan(columns[v].cells[0]));
    }
}

// The styled cell D1 holds no value but still pushes the result to E, which takes style 2 from B1
// and not 3 from D1. The merge C5:D6 lies below the data and still rules out C and D. A column
// format running to 16384, the last column, would leave no room after it, so it is not counted and
// C is used. An empty C1 with style 0 is filled in place and gets style 2.
INSTANTIATE_TEST_SUITE_P(
    Sheets, XlsxNewColumnTest,
    ::testing::Values(
        PlacementCase{"NextColumnWithTheLastNamesStyle", {}, {}, {}, "C", "2"},
        PlacementCase{"AfterAFormattedEmptyCell", {}, R"(<c r="D1" s="3"/>)", {}, "E", "2"},
        PlacementCase{"AfterAFormattedColumn",
                      R"(<cols><col min="3" max="3" style="3"/></cols>)",
                      {},
                      {},
                      "D",
                      "2"},
        PlacementCase{"PastHiddenColumns",
                      R"(<cols><col min="3" max="4" width="0" hidden="1"/></cols>)",
                      {},
                      {},
                      "E",
                      "2"},
        PlacementCase{"PastAMergedRange",
                      {},
                      {},
                      R"(<mergeCells count="1"><mergeCell ref="C5:D6"/></mergeCells>)",
                      "E",
                      "2"},
        PlacementCase{"AWholeRowFormatIsNoFormattedColumn",
                      R"(<cols><col min="3" max="16384" style="3"/></cols>)",
                      {},
                      {},
                      "C",
                      "2"},
        PlacementCase{"IntoAnEmptyUnformattedCell", {}, R"(<c r="C1" s="0"/>)", {}, "C", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdsNewColumnTest, SkipsAHiddenColumnAndTakesTheHeadersStyle) {
    TempFolder folder;
    const std::string path = folder.Path("terv.ods");
    // The column list describes 2 + 1 + 1021 = 1024 columns, of which the third is collapsed. In
    // the rows, C to the end is one repeated cell of 1022, so a value in D lands inside that run
    // and the run cannot stay as it is.
    WritePackage(
        path,
        OdsParts(
            R"(<table:table table:name="Adat"><table:table-column table:number-columns-repeated="2"/>)"
            R"(<table:table-column table:visibility="collapse"/><table:table-column table:number-columns-repeated="1021"/>)"
            R"(<table:table-row><table:table-cell table:style-name="fejlec" office:value-type="string"><text:p>X1</text:p></table:table-cell>)"
            R"(<table:table-cell table:style-name="fejlec" office:value-type="string"><text:p>X2</text:p></table:table-cell>)"
            R"(<table:table-cell table:number-columns-repeated="1022"/></table:table-row>)"
            R"(<table:table-row><table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell>)"
            R"(<table:table-cell office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell>)"
            R"(<table:table-cell table:number-columns-repeated="1022"/></table:table-row></table:table>)"));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    AddVariable(*loaded.table, "EREDMENY", {10.5});
    const std::string saved = folder.Path("saved.ods");
    std::string reason;
    ASSERT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaOk) << reason;
    const std::string content = FindEntry(ReadZip(saved), "content.xml")->data.toStdString();
    // The name must carry the style of X2, the last cell of the header row.
    EXPECT_NE(content.find(R"(<table:table-cell table:style-name="fejlec" )"
                           R"(office:value-type="string"><text:p>EREDMENY</text:p>)"),
              std::string::npos)
        << content;
    const LoadedWorkbook reloaded = LoadWorkbook(saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    const auto& columns = reloaded.table->Columns();
    // X1, X2, the hidden column read as an unnamed variable, then the result at index 3.
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[2].name, "");
    EXPECT_EQ(columns[3].name, "EREDMENY");
    EXPECT_EQ(columns[3].cells, (std::vector<double>{10.5}));
}

} // namespace

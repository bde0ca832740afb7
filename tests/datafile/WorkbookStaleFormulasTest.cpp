// A save that changes cells leaves no stale formula result on the other sheets: their formula
// cells lose the cached result and keep the formula, the workbook asks for a calculation on
// load, and the data sheet keeps its own results (the program reads them as values).
#include "WorkbookTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Row 1 holds the names X1 and X2, and rows 2 and 3 are the two cases. X2 is computed, so its
// cells come from the cached results: 1*2 = 2 and 3*2 = 6. Column C is free, which is where an
// added variable lands.
const QByteArray DataSheet =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>X1</t></is></c><c r="B1" t="inlineStr"><is><t>X2</t></is></c></row>)"
    R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2"><f>A2*2</f><v>2</v></c></row>)"
    R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f>A3*2</f><v>6</v></c></row>)"
    R"(</sheetData></worksheet>)";

// Each formula cell stores its cached result in another way: A1 as a string, C1 as an error, D1 as
// the owner of a shared formula and E1 as a user of it through si="0". B1 has no formula, so its 5
// is data and has to survive. A1 averages Adat!C2:C3, the cells that the added variable fills.
const QByteArray MeanSheet =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1" t="str"><f>AVERAGE(Adat!C2:C3)</f><v>999</v></c>)"
    R"(<c r="B1" s="0"><v>5</v></c><c r="C1" t="e"><f>1/0</f><v>#DIV/0!</v></c>)"
    R"(<c r="D1"><f t="shared" ref="D1:E1" si="0">A1+1</f><v>1000</v></c>)"
    R"(<c r="E1"><f t="shared" si="0"/><v>6</v></c></row></sheetData></worksheet>)";

const QByteArray PlainSheet =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1"><v>5</v></c></row></sheetData></worksheet>)";

// XlsxParts with a second worksheet "Atlag"; `afterSheets` follows <sheets> in the workbook.
std::vector<std::pair<QString, QByteArray>>
TwoSheets(const QByteArray& data, const QByteArray& second, const QByteArray& afterSheets) {
    // The edits below hang on the exact closing tags that XlsxParts writes. QByteArray::replace
    // changes nothing when its pattern is absent, so a change of that text there would drop the
    // second sheet without an error here.
    auto parts = XlsxParts(data);
    for (auto& [name, bytes] : parts) {
        if (name == "[Content_Types].xml") {
            bytes.replace(
                "</Types>",
                R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)");
        } else if (name == "xl/_rels/workbook.xml.rels") {
            // rId9 stays clear of rId1 to rId3, which XlsxParts uses itself, and must equal the
            // r:id of the sheet element added to the workbook part.
            bytes.replace(
                "</Relationships>",
                R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/></Relationships>)");
        } else if (name == "xl/workbook.xml") {
            // Matching both closing tags together puts the new sheet inside the list and
            // `afterSheets` between the list and the end of the workbook.
            bytes.replace("</sheets></workbook>",
                          R"(<sheet name="Atlag" sheetId="2" r:id="rId9"/></sheets>)" +
                              afterSheets + "</workbook>");
        }
    }
    // Appended only after the loop, because growing the vector could invalidate the references the
    // loop holds.
    parts.emplace_back("xl/worksheets/sheet2.xml", second);
    return parts;
}

// Package entries as first written and as saved, plus the saved file loaded again. When the first
// load fails, `after` and `reloaded` keep their defaults, so tests check `reloaded.status` before
// they use the table.
struct SavedXlsx {
    std::vector<ZipEntry> before;
    std::vector<ZipEntry> after;
    LoadedWorkbook reloaded;
};

// Loads the package, adds the result variable (what a run does), saves and reloads.
SavedXlsx RunOn(const TempFolder& folder,
                const std::vector<std::pair<QString, QByteArray>>& parts) {
    SavedXlsx out;
    const std::string path = folder.Path("terv.xlsx");
    WritePackage(path, parts);
    out.before = ReadZip(path);
    LoadedWorkbook loaded = LoadWorkbook(path);
    // ASSERT_EQ needs a function that returns void, so the check is an EXPECT_EQ followed by an
    // explicit return. That return keeps the code below from dereferencing the table of a failed
    // load.
    EXPECT_EQ(loaded.status, StaOk) << loaded.error;
    if (loaded.status != StaOk) {
        return out;
    }
    // One value for each of the two cases. As the third column they belong to C2:C3, so the true
    // mean on the second sheet becomes 11, not the cached 999.
    AddVariable(*loaded.table, "EREDMENY", {10.5, 11.5});
    const std::string saved = folder.Path("saved.xlsx");
    std::string reason;
    EXPECT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaOk) << reason;
    out.after = ReadZip(saved);
    out.reloaded = LoadWorkbook(saved);
    return out;
}

// Returns a copy, so it can be called on a temporary entry list. The text for an absent part fails
// the searches for expected markup and shows up in their messages.
std::string Part(const std::vector<ZipEntry>& entries, const char* name) {
    const ZipEntry* entry = FindEntry(entries, QString::fromLatin1(name));
    return entry == nullptr ? std::string("(missing)") : entry->data.toStdString();
}

TEST(StaleFormulasTest, OtherSheetsLoseCachedResultsAndKeepTheirFormulas) {
    TempFolder folder;
    const SavedXlsx run = RunOn(folder, TwoSheets(DataSheet, MeanSheet, {}));
    ASSERT_EQ(run.reloaded.status, StaOk) << run.reloaded.error;
    const std::string mean = Part(run.after, "xl/worksheets/sheet2.xml");
    // The t="str" attribute goes along with the value, since it described the type of the removed
    // result.
    EXPECT_NE(mean.find(R"(<c r="A1"><f>AVERAGE(Adat!C2:C3)</f></c>)"), std::string::npos) << mean;
    EXPECT_NE(mean.find(R"(<c r="C1"><f>1/0</f></c>)"), std::string::npos) << mean;
    // The owner must keep its ref and si attributes: E1 has no formula text of its own and finds
    // it through si="0".
    EXPECT_NE(mean.find(R"(<c r="D1"><f t="shared" ref="D1:E1" si="0">A1+1</f></c>)"),
              std::string::npos)
        << mean;
    EXPECT_NE(mean.find(R"(<c r="E1"><f t="shared" si="0"/></c>)"), std::string::npos) << mean;
    EXPECT_NE(mean.find(R"(<c r="B1" s="0"><v>5</v></c>)"), std::string::npos) << mean;
    // The 6 is searched for with its tags, because a bare 6 also occurs in the namespace address.
    for (const char* stale : {"999", "#DIV/0!", "1000", "<v>6</v>", "t=\"str\"", "t=\"e\""}) {
        EXPECT_EQ(mean.find(stale), std::string::npos) << stale << " in " << mean;
    }
    // The data sheet's formulas keep their results: they are the values read back.
    const std::string data = Part(run.after, "xl/worksheets/sheet1.xml");
    EXPECT_NE(data.find("<f>A2*2</f><v>2</v>"), std::string::npos) << data;
    const auto& columns = run.reloaded.table->Columns();
    // Stops the test before the indexed reads below if the added column did not come back.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[1].cells, (std::vector<double>{2, 6}));
    EXPECT_EQ(columns[2].cells, (std::vector<double>{10.5, 11.5}));
}

// `name` becomes part of the test name, so it must be unique and made of characters that
// GoogleTest accepts there.
struct CalcPrCase {
    const char* name;
    QByteArray afterSheets;
    const char* expected; // in the saved workbook part
};

class FullCalcOnLoadTest : public ::testing::TestWithParam<CalcPrCase> {};

TEST_P(FullCalcOnLoadTest, TheWorkbookAsksForACalculationOnLoad) {
    TempFolder folder;
    const SavedXlsx run = RunOn(folder, TwoSheets(DataSheet, MeanSheet, GetParam().afterSheets));
    ASSERT_EQ(run.reloaded.status, StaOk) << run.reloaded.error;
    const std::string workbook = Part(run.after, "xl/workbook.xml");
    EXPECT_NE(workbook.find(GetParam().expected), std::string::npos) << workbook;
    // The first mention of calcPr must be the one inside the last opening tag, where the +1 steps
    // over the "<". A second element moves rfind further on, and with no element at all npos + 1
    // wraps to 0, so both cases fail.
    EXPECT_EQ(workbook.find("calcPr"), workbook.rfind("<calcPr") + 1) << "one calcPr: " << workbook;
}

// The cases cover an existing calcPr whose flag turns from 0 to 1 while calcId stays, a missing
// one that has to go between definedNames and extLst as the schema orders them, and a workbook
// with nothing after its sheets.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, FullCalcOnLoadTest,
    ::testing::Values(
        CalcPrCase{"CalcPrKeepsItsOtherSettings", R"(<calcPr calcId="191029" fullCalcOnLoad="0"/>)",
                   R"(<calcPr calcId="191029" fullCalcOnLoad="1"/>)"},
        CalcPrCase{"AddedBeforeTheElementsThatFollowIt", R"(<definedNames/><extLst/>)",
                   R"(<definedNames/><calcPr fullCalcOnLoad="1"/><extLst/>)"},
        CalcPrCase{"AddedAtTheEnd", {}, R"(</sheets><calcPr fullCalcOnLoad="1"/></workbook>)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StaleFormulasTest, AWorkbookWithoutFormulasKeepsEveryOtherPartByteForByte) {
    TempFolder folder;
    QByteArray data = DataSheet;
    // Removing only the formula elements leaves 2 and 6 as plain constants, so neither sheet has a
    // formula.
    data.replace("<f>A2*2</f>", "").replace("<f>A3*2</f>", "");
    const SavedXlsx run = RunOn(folder, TwoSheets(data, PlainSheet, {}));
    ASSERT_EQ(run.reloaded.status, StaOk) << run.reloaded.error;
    // The data sheet is not compared, since the run adds a column to it. Comparing `raw` checks
    // the stored, still compressed bytes, which is stricter than comparing the unpacked XML.
    for (const char* name : {"xl/workbook.xml", "xl/worksheets/sheet2.xml"}) {
        const ZipEntry* before = FindEntry(run.before, QString::fromLatin1(name));
        const ZipEntry* after = FindEntry(run.after, QString::fromLatin1(name));
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->raw, before->raw) << name;
    }
}

// An ODS cell holds its result twice, in the office:value attributes and in a text:p child. Both
// have to go from the second table, while the annotation, which has a text:p of its own, stays.
TEST(StaleFormulasTest, OdsLaterTablesLoseCachedResultsKeepingFormulaAndComment) {
    TempFolder folder;
    const std::string path = folder.Path("terv.ods");
    WritePackage(
        path,
        OdsParts(
            R"(<table:table table:name="Adat"><table:table-row>)"
            R"(<table:table-cell office:value-type="string"><text:p>X1</text:p></table:table-cell>)"
            R"(</table:table-row><table:table-row>)"
            R"(<table:table-cell table:formula="of:=1+1" office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell>)"
            R"(</table:table-row></table:table>)"
            R"(<table:table table:name="Atlag"><table:table-row>)"
            R"x(<table:table-cell table:formula="of:=AVERAGE([.B2:.B3])" office:value-type="float" office:value="999">)x"
            R"(<office:annotation><text:p>megjegyzés</text:p></office:annotation><text:p>999</text:p></table:table-cell>)"
            R"(<table:table-cell office:value-type="float" office:value="5"><text:p>5</text:p></table:table-cell>)"
            R"(</table:table-row></table:table>)"));
    LoadedWorkbook loaded = LoadWorkbook(path);
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    AddVariable(*loaded.table, "EREDMENY", {10.5});
    const std::string saved = folder.Path("saved.ods");
    std::string reason;
    ASSERT_EQ(SaveWorkbook(*loaded.document, *loaded.table, saved, reason), StaOk) << reason;
    const std::string content = Part(ReadZip(saved), "content.xml");
    // The x delimiter is needed because the formula contains a parenthesis followed by a quote,
    // which would end a plain raw string early.
    EXPECT_NE(content.find(R"x(<table:table-cell table:formula="of:=AVERAGE([.B2:.B3])">)x"
                           R"(<office:annotation><text:p>megjegyzés</text:p></office:annotation>)"
                           R"(</table:table-cell>)"),
              std::string::npos)
        << content;
    // The input has 999 both as attribute and as text, so one search covers both places. The
    // constant 5 and the first table's result 2 must remain.
    EXPECT_EQ(content.find("999"), std::string::npos) << content;
    EXPECT_NE(content.find(R"(office:value="5")"), std::string::npos) << content;
    EXPECT_NE(content.find(R"(office:value="2")"), std::string::npos) << content;
    const LoadedWorkbook reloaded = LoadWorkbook(saved);
    ASSERT_EQ(reloaded.status, StaOk) << reloaded.error;
    EXPECT_EQ(reloaded.table->Columns()[0].cells, (std::vector<double>{2}));
}

} // namespace

// Small packages that ask for much: each bound of WorkbookLimits.h refuses its file before the
// memory or the time is spent, with a message that names the bound; packages whose entries
// share a name are refused.
#include "WorkbookTestSupport.h"

#include <QFile>

namespace {

// Sets the sizes that the central directory states for `name`, as a crafted archive would.
void StateSizes(const std::string& path, const QString& name, quint32 stored, quint32 inflated) {
    // Only the central directory records change here; the local headers and the packed data stay
    // as written. A failed ASSERT leaves this function only, and the calling test goes on.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QByteArray wanted = name.toUtf8();
    bool found = false;
    // The four signature bytes may also turn up inside packed data, so a hit counts only once the
    // name behind it matches. The search resumes just past each signature.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0;
         at = bytes.indexOf("PK\x01\x02", at + 4)) {
        // The name length is a little-endian 16-bit number at offset 28, and the name follows the
        // 46 fixed bytes. The casts to quint8 keep a byte above 0x7F from sign-extending where
        // char is signed.
        const auto nameLength =
            static_cast<quint8>(bytes[at + 28]) | static_cast<quint8>(bytes[at + 29]) << 8;
        if (bytes.mid(at + 46, nameLength) != wanted) {
            continue;
        }
        // Both sizes are 32-bit and little-endian, the stored one at offset 20 and the inflated
        // one at 24. For 2000 (0x7D0) the loop writes D0 07 00 00.
        for (int i = 0; i < 4; ++i) {
            bytes[at + 20 + i] = static_cast<char>(stored >> (8 * i));
            bytes[at + 24 + i] = static_cast<char>(inflated >> (8 * i));
        }
        found = true;
    }
    // Without this check a name that matches no entry would leave the package unaltered, and the
    // case would no longer test its bound.
    ASSERT_TRUE(found);
    // readAll left the position at the end, so writing without the seek would append a second
    // copy. The length is unchanged, so the write covers the old bytes exactly.
    file.seek(0);
    file.write(bytes);
}

QByteArray Repeated(const char* text, int times) {
    QByteArray bytes;
    for (int i = 0; i < times; ++i) {
        bytes += text;
    }
    return bytes;
}

// One package and the refusal expected for it. The members are plain pointers, so the table below
// can be filled with lambdas that capture nothing.
struct LimitCase {
    const char* name;
    const char* extension;
    // Being a function, this builds the package when its test runs, not when the table of cases is
    // set up.
    std::vector<std::pair<QString, QByteArray>> (*parts)();
    void (*craft)(const std::string& path); // after writing, or null
    const char* words;                      // in the message
};

class WorkbookLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WorkbookLimits, RefuseTheFileNamingTheBound) {
    TempFolder folder;
    const std::string path = folder.Path(std::string("kicsi.") + GetParam().extension);
    WritePackage(path, GetParam().parts());
    // Crafting needs the finished archive, because it patches bytes of the written file.
    if (GetParam().craft != nullptr) {
        GetParam().craft(path);
    }
    const LoadedWorkbook loaded = LoadWorkbook(path);
    // The exact status is left open; what counts is that loading fails, hands out no table and
    // gives the right reason.
    EXPECT_NE(loaded.status, StaOk);
    EXPECT_EQ(loaded.table, nullptr);
    EXPECT_NE(loaded.error.find("nem tölthető be"), std::string::npos) << loaded.error;
    // This ties the refusal to the intended bound; without it a case would also pass when the file
    // is refused for some other reason.
    EXPECT_NE(loaded.error.find(GetParam().words), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, WorkbookLimits,
    ::testing::Values(
        // 16 384 named columns and one value in row 180 000: 2.9 billion cells.
        LimitCase{
            "XlsxWideAndLong", "xlsx",
            [] {
                // Only three cells are stored, so the count must come from the extent: XFD is
                // column 16 384 (24 × 676 + 6 × 26 + 4), and the last row is 180 000.
                return XlsxParts(
                    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="XFD1" t="inlineStr"><is><t>z</t></is></c></row>
<row r="180000"><c r="A180000"><v>1</v></c></row></sheetData></worksheet>)");
            },
            nullptr, "25 000 000 cella"},
        // A row of 16 384 cells repeated 1 048 575 times.
        LimitCase{"OdsRepeatedRow", "ods",
                  [] {
                      // A single cell element stands for about 17 billion cells, so the product of
                      // the two repeat counts has to be judged before anything is expanded.
                      return OdsParts(R"(<table:table table:name="T">
<table:table-row table:number-rows-repeated="1048575"><table:table-cell table:number-columns-repeated="16384" office:value-type="float" office:value="1"/></table:table-row>
</table:table>)");
                  },
                  nullptr, "25 000 000 cella"},
        // 2 000 cells repeated in 100 000 rows: 200 million cells.
        LimitCase{"OdsManyRepeatedCells", "ods",
                  [] {
                      // Eight times the bound, with both repeat counts smaller than in the case
                      // above.
                      return OdsParts(R"(<table:table table:name="T">
<table:table-row table:number-rows-repeated="100000"><table:table-cell table:number-columns-repeated="2000" office:value-type="float" office:value="1"/></table:table-row>
</table:table>)");
                  },
                  nullptr, "25 000 000 cella"},
        // One value of 300 000 digits (the reader would hold it whole).
        LimitCase{"XlsxLongValue", "xlsx",
                  [] {
                      // The sheet has a single cell, so the bound on cells cannot be what refuses
                      // it.
                      return XlsxParts("<worksheet xmlns=\"http://schemas.openxmlformats.org/"
                                       "spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c "
                                       "r=\"A1\"><v>" +
                                       QByteArray(300'000, '7') +
                                       "</v></c></row></sheetData></worksheet>");
                  },
                  nullptr, "XML-szöveg"},
        LimitCase{"XlsxDeepNesting", "xlsx",
                  [] {
                      // The tags are balanced, so the XML is well formed and only its depth is at
                      // fault. They stand outside sheetData, so the bound has to hold there too.
                      return XlsxParts("<worksheet xmlns=\"http://schemas.openxmlformats.org/"
                                       "spreadsheetml/2006/main\"><sheetData/><extLst>" +
                                       Repeated("<x>", 300) + Repeated("</x>", 300) +
                                       "</extLst></worksheet>");
                  },
                  nullptr, "szintnél mélyebben"},
        // Space runs of 1 000 in a header cell: 40 000 characters from 1 KB.
        LimitCase{
            "OdsSpaceRuns", "ods",
            [] {
                // 40 × 1 000 is above 32 767, though no single run is; the length must be added up
                // across the runs.
                return OdsParts(
                    R"(<table:table table:name="T"><table:table-row><table:table-cell office:value-type="string"><text:p>)" +
                    Repeated(R"(<text:s text:c="1000"/>)", 40) +
                    R"(</text:p></table:table-cell></table:table-row></table:table>)");
            },
            nullptr, "32 767 karakter"},
        LimitCase{
            "XlsxSharedStringTooLong", "xlsx",
            [] {
                // 4 000 runs of 10 characters make one string of 40 000. The cell itself holds
                // only the index 0, so the bound has to apply to the shared table.
                return XlsxParts(
                    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)",
                    "<sst xmlns=\"http://schemas.openxmlformats.org/"
                    "spreadsheetml/2006/main\"><si>" +
                        Repeated("<r><t>0123456789</t></r>", 4000) + "</si></sst>");
            },
            nullptr, "32 767 karakter"},
        LimitCase{"ManyEntries", "xlsx",
                  [] {
                      auto parts = XlsxParts("<worksheet/>");
                      // The added parts alone exceed 10 000, and their names all differ, so the
                      // rule on duplicate names stays out of play.
                      for (int i = 0; i < 10'001; ++i) {
                          parts.emplace_back(QStringLiteral("customXml/item%1.xml").arg(i), "<a/>");
                      }
                      return parts;
                  },
                  nullptr, "10 000 részből"},
        LimitCase{"PartInflatesTooMuch", "xlsx", [] { return XlsxParts("<worksheet/>"); },
                  [](const std::string& path) {
                      // 600u << 20 is 600 MiB, above the 512 MiB allowed to one part. The stated
                      // ratio is extreme as well, yet the message must name the size.
                      StateSizes(path, "xl/worksheets/sheet1.xml", 2000, 600u << 20);
                  },
                  "512 MiB"},
        LimitCase{"PartRatio", "ods", [] { return OdsParts("<table:table table:name=\"T\"/>"); },
                  [](const std::string& path) { StateSizes(path, "content.xml", 1000, 10u << 20); },
                  "tömörítve"},
        LimitCase{"PackageInflatesTooMuch", "xlsx",
                  [] {
                      auto parts = XlsxParts("<worksheet/>");
                      for (int i = 0; i < 3; ++i) {
                          parts.emplace_back(QStringLiteral("customXml/item%1.xml").arg(i), "<a/>");
                      }
                      return parts;
                  },
                  [](const std::string& path) {
                      // Each part states 400 MiB, under the 512 MiB for one part, at a mild ratio
                      // of 4 to 1. Only their sum of 1 200 MiB is too much.
                      for (int i = 0; i < 3; ++i) {
                          StateSizes(path, QStringLiteral("customXml/item%1.xml").arg(i),
                                     100u << 20, 400u << 20);
                      }
                  },
                  "együtt nagyobbak"},
        // Two entries of one name: a save would splice into the other copy.
        LimitCase{
            "DuplicateSheet", "xlsx",
            [] {
                auto parts = XlsxParts(
                    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)");
                // Both copies are well-formed XML, so the shared name is what must cause the
                // refusal.
                parts.emplace_back("xl/worksheets/sheet1.xml", "<worksheet/>");
                return parts;
            },
            nullptr, "két rész neve azonos"},
        LimitCase{"DuplicateInCase", "ods",
                  [] {
                      auto parts = OdsParts("<table:table table:name=\"T\"/>");
                      // This differs from content.xml only in the case of its first letter, and
                      // must still count as the same name.
                      parts.emplace_back("Content.xml", "<a/>");
                      return parts;
                  },
                  nullptr, "két rész neve azonos"}),
    [](const auto& info) { return std::string(info.param.name); });

// Just within the bounds: a header of 32 767 characters and 5 000 × 5 000 cells repeated load.
TEST(WorkbookLimitsWithin, LoadWhatTheBoundsAllow) {
    TempFolder folder;
    const std::string path = folder.Path("hatar.ods");
    // 32 × 1 000 + 767 gives 32 767 characters. The 5 000 × 5 000 cells are exactly 25 000 000, so
    // the header row must not be counted: with it the product would be 25 005 000.
    WritePackage(
        path,
        OdsParts(
            R"(<table:table table:name="T"><table:table-row><table:table-cell office:value-type="string"><text:p>)" +
            Repeated(R"(<text:s text:c="1000"/>)", 32) + QByteArray(767, 'x') +
            R"(</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="5000"><table:table-cell table:number-columns-repeated="5000" office:value-type="float" office:value="1"/></table:table-row>
</table:table>)"));
    const LoadedWorkbook loaded = LoadWorkbook(path);
    // ASSERT rather than EXPECT, because the lines below dereference the table.
    ASSERT_EQ(loaded.status, StaOk) << loaded.error;
    EXPECT_EQ(loaded.table->Columns().size(), 5000u);
    EXPECT_EQ(loaded.table->CaseCount(), 5000);
    EXPECT_EQ(loaded.table->Columns()[0].name.size(), 32'767u);
}

} // namespace

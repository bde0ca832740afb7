// CSV as spreadsheets, other tools and our own writer write it: read into names and cells,
// written new in a dialect, and written again over itself keeping what did not change.
#include "CsvNumberText.h"
#include "CsvReader.h"
#include "CsvWriter.h"
#include "TextEcho.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A cell without a value is NaN in the table. NaN equals nothing, itself included, so expected
// cells are tested with isnan rather than compared.
constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

using Columns = std::vector<std::vector<double>>;

// The input is gone when this returns, so the result serves only for looking at the table and the
// dialect. The rewrite tests keep their own input, because RewriteCsv takes it a second time.
CsvReadResult Read(const std::string& bytes) {
    CsvMemoryInput input(bytes);
    return ReadCsv(input);
}

// Names in column order, so that one comparison checks the count, the order and the text together.
std::vector<std::string> Names(const DataTable& table) {
    std::vector<std::string> names;
    for (const DataColumn& column : table.Columns()) {
        names.push_back(column.name);
    }
    return names;
}

// Comparing bits tells -0.0 from 0.0, which == calls equal. memcpy is the well-defined way to look
// at a double as an integer.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Expected values are listed by column, so want[v][c] is case c of column v. The size checks come
// first because the loops index both sides by want. A failed ASSERT leaves only this helper; the
// calling test goes on.
void ExpectCells(const DataTable& table, const Columns& want) {
    ASSERT_EQ(table.Columns().size(), want.size());
    for (std::size_t v = 0; v < want.size(); ++v) {
        const std::vector<double>& got = table.Columns()[v].cells;
        ASSERT_EQ(got.size(), want[v].size()) << "column " << v;
        for (std::size_t c = 0; c < want[v].size(); ++c) {
            if (std::isnan(want[v][c])) {
                EXPECT_TRUE(std::isnan(got[c])) << "column " << v << " case " << c;
            } else {
                EXPECT_EQ(Bits(got[c]), Bits(want[v][c])) << "column " << v << " case " << c;
            }
        }
    }
}

// A table as the library builds one, for the writer.
std::unique_ptr<DataTable> MakeTable(const std::vector<std::string>& names, const Columns& cells) {
    auto table = std::make_unique<DataTable>(1024);
    // Columns and cases have to exist before SetCell can address them. The number of cases comes
    // from the first column, so all columns in cells must be equally long, and there must be one
    // for each name. {{}} gives one column with no cases.
    table->InsertColumns(0, names.size());
    table->InsertCases(0, static_cast<std::int32_t>(cells.empty() ? 0 : cells.front().size()));
    for (std::size_t v = 0; v < names.size(); ++v) {
        table->RenameColumn(v, names[v]);
        for (std::size_t c = 0; c < cells[v].size(); ++c) {
            table->SetCell(v, static_cast<std::int32_t>(c), cells[v][c]);
        }
    }
    return table;
}

// An ASSERT cannot be used in a function that returns a value, so a failed write is recorded here
// and the test continues with whatever text came out.
std::string WriteNew(const DataTable& table, const CsvDialect& dialect) {
    CsvStringOutput out;
    std::string error;
    EXPECT_TRUE(WriteNewCsv(table, dialect, out, error)) << error;
    return out.text;
}

// One input and what must be read from it. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores and must be unique in its list. Columns are listed
// downwards: the lines "1.5,2" and "-3,4e2" are {1.5, -3} and {2, 400}.
struct DialectCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
    Columns columns;
    char separator;
    bool decimalComma;
    CsvEncoding encoding;
    const char* lineEnd;
};

class CsvDialectTest : public ::testing::TestWithParam<DialectCase> {};

// The status is asserted before the table is touched, since a refused input has no table. The
// encoding must be reported as guessed for the windows-1250 row and for no other.
TEST_P(CsvDialectTest, ReadsNamesCellsAndDialect) {
    const DialectCase& row = GetParam();
    const CsvReadResult result = Read(row.bytes);
    ASSERT_EQ(result.status, StaOk) << result.error;
    EXPECT_EQ(Names(*result.table), row.names);
    ExpectCells(*result.table, row.columns);
    const CsvDialect& dialect = result.original.dialect;
    EXPECT_EQ(dialect.separator, row.separator);
    EXPECT_EQ(dialect.decimalComma, row.decimalComma);
    EXPECT_EQ(dialect.encoding, row.encoding);
    EXPECT_EQ(dialect.lineEnd, row.lineEnd);
    EXPECT_EQ(result.encodingGuessed, row.encoding == CsvEncoding::Windows1250);
}

// A blank line between data lines is a case of empty cells, but blank lines at the end are no
// cases. With a single column, "1,5" is one number and not two fields, and the separator is
// reported as a semicolon. Semicolon files report a decimal comma even when all their numbers are
// whole, while a comma-separated file does so here only because of its quoted "1,5". The literal
// "H\xF5" is split from "fok" because a hex escape would take the f as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Dialects, CsvDialectTest,
    ::testing::Values(
        DialectCase{"CommaAndPoint",
                    "a,b\n1.5,2\n-3,4e2\n",
                    {"a", "b"},
                    {{1.5, -3}, {2, 400}},
                    ',',
                    false,
                    CsvEncoding::Utf8,
                    "\n"},
        DialectCase{"SemicolonAndDecimalComma",
                    "a;b\r\n1,5;2\r\n-3,25;0,1\r\n",
                    {"a", "b"},
                    {{1.5, -3.25}, {2, 0.1}},
                    ';',
                    true,
                    CsvEncoding::Utf8,
                    "\r\n"},
        DialectCase{
            "Tab", "a\tb\n1,5\t2\n", {"a", "b"}, {{1.5}, {2}}, '\t', true, CsvEncoding::Utf8, "\n"},
        DialectCase{"QuotedDecimalCommaWithCommaSeparator",
                    "a,b\n\"1,5\",2\n",
                    {"a", "b"},
                    {{1.5}, {2}},
                    ',',
                    true,
                    CsvEncoding::Utf8,
                    "\n"},
        DialectCase{"QuotedNamesWithSeparatorQuoteAndNewline",
                    "\"x;y\";\"say \"\"hi\"\"\";\"two\r\nlines\"\n1;2;3\n",
                    {"x;y", "say \"hi\"", "two\r\nlines"},
                    {{1}, {2}, {3}},
                    ';',
                    true,
                    CsvEncoding::Utf8,
                    "\n"},
        DialectCase{"Utf8Bom",
                    "\xEF\xBB\xBFHőfok;Idő\n1;2\n",
                    {"Hőfok", "Idő"},
                    {{1}, {2}},
                    ';',
                    true,
                    CsvEncoding::Utf8WithBom,
                    "\n"},
        DialectCase{"Windows1250Names",
                    "H\xF5"
                    "fok;\xC1tlag;\xDB"
                    "r\r\n1;2;3\r\n",
                    {"Hőfok", "Átlag", "Űr"},
                    {{1}, {2}, {3}},
                    ';',
                    true,
                    CsvEncoding::Windows1250,
                    "\r\n"},
        DialectCase{"OldMacLineEnds",
                    "a;b\r1;2\r3;4\r",
                    {"a", "b"},
                    {{1, 3}, {2, 4}},
                    ';',
                    true,
                    CsvEncoding::Utf8,
                    "\r"},
        DialectCase{"EmptyCellsAndBlankLine",
                    "a;b;c\n;2;\n\n1;;3\n",
                    {"a", "b", "c"},
                    {{Empty, Empty, 1}, {2, Empty, Empty}, {Empty, Empty, 3}},
                    ';',
                    true,
                    CsvEncoding::Utf8,
                    "\n"},
        DialectCase{"TrailingBlankLinesAreNoCases",
                    "a,b\n1,2\n\n\r\n",
                    {"a", "b"},
                    {{1}, {2}},
                    ',',
                    false,
                    CsvEncoding::Utf8,
                    "\n"},
        DialectCase{"OneColumnWithDecimalComma",
                    "x\n1,5\n\n2\n",
                    {"x"},
                    {{1.5, Empty, 2}},
                    ';',
                    true,
                    CsvEncoding::Utf8,
                    "\n"},
        DialectCase{"BlanksAroundNumbersAndPlusSign",
                    "a;b\n 1,5 ;+2\n",
                    {"a", "b"},
                    {{1.5}, {2}},
                    ';',
                    true,
                    CsvEncoding::Utf8,
                    "\n"},
        DialectCase{
            "Infinities",
            "a,b\ninf,-inf\n",
            {"a", "b"},
            {{std::numeric_limits<double>::infinity()}, {-std::numeric_limits<double>::infinity()}},
            ',',
            false,
            CsvEncoding::Utf8,
            "\n"},
        DialectCase{
            "HeaderOnly", "a;b\n", {"a", "b"}, {{}, {}}, ';', true, CsvEncoding::Utf8, "\n"},
        DialectCase{"NoFinalLineBreak",
                    "a,b\n1,2",
                    {"a", "b"},
                    {{1}, {2}},
                    ',',
                    false,
                    CsvEncoding::Utf8,
                    "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a part of the message is compared, the part that names the place or the reason, so the
// wording around it may change.
struct BadCase {
    const char* name;
    std::string bytes;
    const char* messagePart;
};

class CsvRefusalTest : public ::testing::TestWithParam<BadCase> {};

// A refused input must give no table at all, not a partly filled one.
TEST_P(CsvRefusalTest, FailsWithAMessageThatSaysWhere) {
    const CsvReadResult result = Read(GetParam().bytes);
    EXPECT_NE(result.status, StaOk);
    EXPECT_EQ(result.table, nullptr);
    EXPECT_NE(result.error.find(GetParam().messagePart), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvRefusalTest,
    ::testing::Values(
        BadCase{"TooLongField", "a;b\n1;" + std::string(70000, 'x') + "\n",
                "2. sor 2. oszlopában álló mező túl hosszú: legfeljebb 65536 bájt lehet"},
        BadCase{"TooLargeIsOutOfRange", "a;b\n1;1e400\n",
                "2. sor 2. oszlopában álló szám („1e400”) kívül esik a tárolható tartományon"},
        BadCase{"TooSmallIsOutOfRange", "a;b\n1;-1e-400\n", "(„-1e-400”) kívül esik"},
        BadCase{"LineCountsQuotedLineBreaks", "\"a\nb\";c\n1;2\n3;1e999\n", "4. sor 2. oszlopában"},
        BadCase{"LineCountsLoneCarriageReturns", "a;b\r1;2\r3;1e999\r", "3. sor 2. oszlopában"},
        BadCase{"TooFewFields", "a;b;c\n1;2\n", "2. sorban 2 mező van, a fejlécben 3"},
        BadCase{"UnclosedQuote", "a;b\n1;\"2\n", "2. sorban kezdődő idézőjeles mező"},
        BadCase{"NulInAName", std::string("a;b\0c\n1;2\n", 11),
                "2. oszlop nevében NUL (0) bájt áll („b\\x00c”)"},
        BadCase{"OneBadByteInUtf8", "Hőfok;b\n1;2\n\xF5;3\n",
                "UTF-8 kódolású, de a(z) 3. sorában érvénytelen bájt (0xF5)"},
        BadCase{"BomButNotUtf8",
                "\xEF\xBB\xBF"
                "a;b\xF5\n1;2\n",
                "érvénytelen bájt (0xF5)"},
        BadCase{"Utf16",
                "\xFF\xFE"
                "a\0;\0b\0",
                "UTF-16"},
        // 600 windows-1250 letters are 1200 bytes once read: the name could not be written.
        BadCase{"NameTooLongOnceDecoded", "a;" + std::string(600, '\xE1') + "\n1;2\n",
                "2. oszlop neve"},
        BadCase{"Empty", "", "üres"}, BadCase{"OnlyBlankLines", "\n\r\n\n", "üres"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text in a field reads as an empty cell, as a workbook's text cell does: a column of remarks
// does not make the file unreadable, and a factor that is text fails the range test instead.
struct TextCase {
    // The cells are given by column, with Empty where the field holds text.
    const char* name;
    std::string bytes;
    Columns cells;
};

class CsvTextCellTest : public ::testing::TestWithParam<TextCase> {};

// The status must stay StaOk: text costs only its own cell, and the numbers beside it are still
// read.
TEST_P(CsvTextCellTest, ReadsAsAnEmptyCell) {
    const CsvReadResult result = Read(GetParam().bytes);
    ASSERT_EQ(result.status, StaOk) << result.error;
    ExpectCells(*result.table, GetParam().cells);
}

// "1.234,5" is not taken for 1234.5: a number with both a point and a comma counts as text.
// "1,2,3" before a semicolon is likewise one field of text, not three numbers. The word NaN also
// ends as an empty cell. The quoted remark has a semicolon inside, which must not start a third
// field.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvTextCellTest,
    ::testing::Values(TextCase{"RemarkColumn",
                               "X1;Megjegyzés\n1;jó mérés\n2;\"ismételt; hibás\"\n",
                               {{1, 2}, {Empty, Empty}}},
                      TextCase{"TextFactor", "a;b\n1;2\n3;x1\n", {{1, 3}, {2, Empty}}},
                      TextCase{"NanWord", "a;b\n1; NaN\n", {{1}, {Empty}}},
                      TextCase{"DigitGrouping", "a\n1.234,5\n", {{Empty}}},
                      TextCase{"TwoDecimalCommas", "a;b\n1,2,3;1\n", {{Empty}, {1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is the length in bytes of the character at the offset, or 0 if no valid one starts
// there. C0 AF would be an overlong "/", ED A0 80 would give the surrogate U+D800, and F4 90 80 80
// would give U+110000, one past the last code point. A lone 0x80 is a continuation byte without a
// lead byte.
TEST(TextEncoding, OneValidCharacterOrNone) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"a", 1},
        {"\xC5\x91", 2},         // ő
        {"\xE2\x82\xAC", 3},     // €
        {"\xF0\x9F\x98\x80", 4}, // an emoji
        {"\xC5", 0},             // cut short
        {"\xC0\xAF", 0},         // overlong
        {"\xE0\x80\x80", 0},     // overlong
        {"\xED\xA0\x80", 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0}, // past U+10FFFF
        {"\xF5\x80\x80\x80", 0}, // no lead byte
        {"\xFF", 0},
        {"\x80", 0},
    };
    for (const auto& [bytes, length] : cases) {
        EXPECT_EQ(Utf8CharacterLength(bytes, 0), length) << EchoText(bytes);
    }
}

// The second name is refused for its length, and the message quotes it. The echo keeps 40
// characters, an escaped one counting once: ESC, the three of "[2J" and 36 of the x's, then the
// ellipsis. The raw ESC byte must not get through, as a terminal would obey it, and the message
// stays under 200 bytes for a name of about 2000.
TEST(CsvMessages, EchoedFieldsAreEscapedAndCut) {
    const CsvReadResult result = Read("a;\x1B[2J" + std::string(2000, 'x') + "\n1;2\n");
    ASSERT_NE(result.status, StaOk);
    EXPECT_EQ(result.error.find('\x1B'), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("„\\x1B[2J" + std::string(36, 'x') + "…”"), std::string::npos)
        << result.error;
    EXPECT_LT(result.error.size(), 200u);
}

// C2 85 is a valid character, the control U+0085, so it is shown by code point, while FF belongs
// to no character and is shown as a byte. The limit counts characters, not bytes: two of "á" are
// four bytes and both are kept whole.
TEST(CsvMessages, EchoShowsControlsAndInvalidBytesAndKeepsLetters) {
    EXPECT_EQ(EchoText("Hőfok\t\r\n\x7F\xC2\x85\xFF"), "Hőfok\\t\\r\\n\\x7F\\u{0085}\\xFF");
    EXPECT_EQ(EchoText("ááá", 2), "áá…");
}

// Every double comes back bit for bit, in both dialects of a new file.
TEST(CsvRoundTrip, DoublesComeBackBitExact) {
    // Values that lose something if written carelessly: 0.1 and a third have no exact binary form,
    // -0.0 has only its sign, the largest and smallest doubles sit at the edges of the range, and
    // 5e-324 * 3 is subnormal. Empty has to come back as an empty cell.
    const std::vector<double> values = {0.1,
                                        1e-300,
                                        -0.0,
                                        123456789.123456789,
                                        1.0 / 3.0,
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::max(),
                                        -std::numeric_limits<double>::infinity(),
                                        Empty,
                                        5e-324 * 3,
                                        2.5};
    // The second name holds both dialects' separators and a quote, and the third is empty, so the
    // header has to survive along with the numbers.
    const auto table = MakeTable({"Hőfok", "a,b;\"c\"", ""}, {values, values, values});
    for (const CsvDialect& dialect : {CsvPlainDialect(), CsvSpreadsheetHuDialect()}) {
        // Puts the separator into any failure message, which tells the two dialects apart.
        SCOPED_TRACE(dialect.separator);
        const CsvReadResult back = Read(WriteNew(*table, dialect));
        ASSERT_EQ(back.status, StaOk) << back.error;
        EXPECT_EQ(Names(*back.table), Names(*table));
        ExpectCells(*back.table, {values, values, values});
    }
}

// Tables the writer once wrote so that the reader took them for something else.
struct RoundTripCase {
    // Names and cells are both the input and the expected result, as nothing may change on the way
    // through the file.
    const char* name;
    std::vector<std::string> names;
    Columns cells;
};

class CsvTableRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Each table goes through both dialects, since a name that is harmless in one may hold the
// separator of the other.
TEST_P(CsvTableRoundTrip, ComesBackWithTheSameNamesAndCases) {
    const auto table = MakeTable(GetParam().names, GetParam().cells);
    for (const CsvDialect& dialect : {CsvPlainDialect(), CsvSpreadsheetHuDialect()}) {
        SCOPED_TRACE(dialect.separator);
        const CsvReadResult back = Read(WriteNew(*table, dialect));
        ASSERT_EQ(back.status, StaOk) << back.error;
        EXPECT_EQ(Names(*back.table), Names(*table));
        ExpectCells(*back.table, GetParam().cells);
    }
}

// Each table has a form that could be misread. A semicolon or tab in a name could be taken for the
// separator, and a name starting with EF BB BF could lose it as the file's byte order mark. In a
// single column an empty cell written as a blank line would be lost at the end, so {1.5, Empty,
// Empty} would come back as one case. A single empty name with no cases would leave only a blank
// line, which the reader refuses as empty.
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvTableRoundTrip,
    ::testing::Values(RoundTripCase{"OtherSeparatorInAName", {"a;b", "c"}, {{1}, {2}}},
                      RoundTripCase{"TabInAName", {"a\tb", "c", "d"}, {{1}, {2}, {3}}},
                      RoundTripCase{"NameStartingWithAByteOrderMark", {"\xEF\xBB\xBFx"}, {{1}}},
                      RoundTripCase{"OneColumnEndingInEmptyCells", {"egy"}, {{1.5, Empty, Empty}}},
                      RoundTripCase{"OneColumnWithAnEmptyName", {""}, {{}}},
                      RoundTripCase{"EmptyLastCase", {"a", "b"}, {{1, Empty}, {2, Empty}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second case is Empty, 1e21, 3 and becomes ",1e+21,3": an empty cell is no characters at all.
// The name "a;b" is quoted even where the comma separates, and a quote inside a name is doubled.
// The spreadsheet dialect differs by its byte order mark, semicolons, decimal commas and CR LF.
TEST(CsvWriter, WritesShortestNumbersEmptyCellsAndQuotesOnlyWhenNeeded) {
    const auto table = MakeTable({"x", "a;b", "q\""}, {{0.1, Empty}, {-0.0, 1e21}, {2.5, 3}});
    EXPECT_EQ(WriteNew(*table, CsvPlainDialect()), "x,\"a;b\",\"q\"\"\"\n0.1,-0,2.5\n,1e+21,3\n");
    EXPECT_EQ(WriteNew(*table, CsvSpreadsheetHuDialect()),
              "\xEF\xBB\xBFx;\"a;b\";\"q\"\"\"\r\n0,1;-0;2,5\r\n;1e+21;3\r\n");
}

// In the spreadsheet dialect a name that a spreadsheet would run as a formula goes out as
// text; the plain dialect writes names exactly.
TEST(CsvWriter, NeutralizesFormulaNamesOnlyInTheSpreadsheetDialect) {
    // Names that begin with =, +, -, @, a tab or a carriage return get an apostrophe in front and
    // are quoted. "a-b" stays bare, since its minus is not at the start, and so does the cell -1,
    // which is a number and not a name.
    const auto table =
        MakeTable({"=HYPERLINK(\"x\")", "+1", "-2", "@SUM(A1)", "\tx", "\rx", "ok", "a-b"},
                  {{-1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}});
    EXPECT_EQ(WriteNew(*table, CsvSpreadsheetHuDialect()),
              "\xEF\xBB\xBF\"'=HYPERLINK(\"\"x\"\")\";\"'+1\";\"'-2\";\"'@SUM(A1)\";\"'\tx\";"
              "\"'\rx\";ok;a-b\r\n-1;2;3;4;5;6;7;8\r\n");
    // Only the plain dialect is read back here: from the other one the names would return with
    // their apostrophes.
    const CsvReadResult exact = Read(WriteNew(*table, CsvPlainDialect()));
    ASSERT_EQ(exact.status, StaOk) << exact.error;
    EXPECT_EQ(Names(*exact.table), Names(*table));
}

// Writing a file over itself: the original, what the program does to it, what must come out.
struct RewriteCase {
    // The change is a plain function pointer, so a lambda in the list must not capture anything.
    const char* name;
    std::string original;
    void (*change)(DataTable&);
    std::string expected;
};

class CsvRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// The order matters: read, change the table, then write with the description of the original and
// the same input. The table holds only numbers, so the spelling of an unchanged field, such as
// "1,50" or a remark, can come only from the original bytes. That is why the input has to outlive
// the rewrite.
TEST_P(CsvRewriteTest, KeepsTheDialectAndEveryUnchangedField) {
    const RewriteCase& row = GetParam();
    CsvMemoryInput input(row.original);
    CsvReadResult read = ReadCsv(input);
    ASSERT_EQ(read.status, StaOk) << read.error;
    row.change(*read.table);
    CsvStringOutput out;
    std::string error;
    ASSERT_TRUE(RewriteCsv(*read.table, read.original, input, out, error)) << error;
    EXPECT_EQ(out.text, row.expected);
}

// With no change at all the output must equal the input byte for byte, blanks, quotes and trailing
// blank lines included.
void Nothing(DataTable&) {}

// What the series run does: one variable after the last, one result per case.
void AddResults(DataTable& table) {
    // Taken before the insertion, because the column count grows with it: the old count is the
    // index of the new column. The results run 10.5, 11.5, 12.5, so each line of the expected text
    // shows which case it belongs to.
    const std::size_t last = table.Columns().size();
    table.InsertColumns(last, 1);
    table.RenameColumn(last, "EREDMENY");
    for (std::int32_t c = 0; c < table.CaseCount(); ++c) {
        table.SetCell(last, c, 10.5 + c);
    }
}

// What the measurement log does: fill the trailing empty case and add a new one.
void AppendRecord(DataTable& table) {
    // Needs a table with at least one case, the last one being the empty line kept for the next
    // record. With three columns it is filled with 0.5, 1 and 1.5.
    const std::int32_t last = table.CaseCount() - 1;
    for (std::size_t v = 0; v < table.Columns().size(); ++v) {
        table.SetCell(v, last, 0.5 * static_cast<double>(v + 1));
    }
    // Inserting at the case count puts the new empty case after the last one, ready for the next
    // record.
    table.InsertCases(table.CaseCount(), 1);
}

// Closing the log: the trailing empty case goes.
void DropLastCase(DataTable& table) {
    // The case is given here by its number counted from one, while SetCell counts from zero: of
    // two cases the last is 2 here and 1 there.
    table.DeleteCases(table.CaseCount(), table.CaseCount());
}

// Changes the second column of the second case: "4,00" becomes "7,25", while "2,00" above it has
// to keep its zeros.
void ChangeOneCell(DataTable& table) {
    table.SetCell(1, 1, 7.25);
}

// New fields follow the file: its separator, decimal sign, line end and quoting, so 10.5 is "10,5"
// in a file that quotes everything or needs the quotes for its comma. Setting a cell to the value
// it already has keeps its text, so "2,00" does not become "2". A blank line inside the file is a
// case too, and with a result it becomes ";;11,5". A last line without a line end gets none when
// only a column is added, but gets one when a case follows it.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvRewriteTest,
    ::testing::Values(
        RewriteCase{"UnchangedIsByteForByte",
                    "\xEF\xBB\xBF\"a\";\"b\"\r\n 1,50 ;\"2\"\r\n;+3e0\r\n\r\n1;2\r\n\r\n\r\n",
                    Nothing,
                    "\xEF\xBB\xBF\"a\";\"b\"\r\n 1,50 ;\"2\"\r\n;+3e0\r\n\r\n1;2\r\n\r\n\r\n"},
        RewriteCase{"ResultColumnInTheFilesOwnDialect", "x1;x2;x3\r\n1,0;2;3\r\n-1;-2,5;0\r\n",
                    AddResults, "x1;x2;x3;EREDMENY\r\n1,0;2;3;10,5\r\n-1;-2,5;0;11,5\r\n"},
        RewriteCase{"ResultColumnWithPointAndNoFinalLineEnd", "x1,x2\n1.5,2\n3,4", AddResults,
                    "x1,x2,EREDMENY\n1.5,2,10.5\n3,4,11.5"},
        RewriteCase{"QuotedEverythingStaysQuoted", "\"a\",\"b\"\n\"1.5\",\"2\"\n", AddResults,
                    "\"a\",\"b\",\"EREDMENY\"\n\"1.5\",\"2\",\"10.5\"\n"},
        RewriteCase{"DecimalCommaWithCommaSeparatorIsQuoted", "a,b\n\"1,5\",2\n", AddResults,
                    "a,b,EREDMENY\n\"1,5\",2,\"10,5\"\n"},
        RewriteCase{"Windows1250StaysWindows1250",
                    "H\xF5"
                    "fok;b\n1;2\n",
                    [](DataTable& table) {
                        // The new name is given in UTF-8 and must go out as windows-1250, where Á
                        // is the single byte C1.
                        table.RenameColumn(1, "Átlag");
                        AddResults(table);
                    },
                    "H\xF5"
                    "fok;\xC1tlag;EREDMENY\n1;2;10,5\n"},
        RewriteCase{"OnlyTheChangedFieldIsRewritten", "a;b\n1,0;2,00\n3,0;4,00\n", ChangeOneCell,
                    "a;b\n1,0;2,00\n3,0;7,25\n"},
        RewriteCase{"ASetCellOfTheSameValueKeepsItsText", "a;b\n1,0;2,00\n",
                    [](DataTable& table) { table.SetCell(1, 0, 2.0); }, "a;b\n1,0;2,00\n"},
        RewriteCase{"BlankLinesInsideStayBlank", "a;b\n1;2\n\n3;4\n", AddResults,
                    "a;b;EREDMENY\n1;2;10,5\n;;11,5\n3;4;12,5\n"},
        RewriteCase{"LogRecordAppended", "X1;X2;EREDMENY\r\n1;2;3\r\n;;\r\n", AppendRecord,
                    "X1;X2;EREDMENY\r\n1;2;3\r\n0,5;1;1,5\r\n;;\r\n"},
        RewriteCase{"LogClosedDropsTheTrailingCase", "X1;X2;EREDMENY\r\n1;2;3\r\n;;\r\n",
                    DropLastCase, "X1;X2;EREDMENY\r\n1;2;3\r\n"},
        RewriteCase{"TextFieldsStayAsTheyAre",
                    "X1;Megjegyzés\r\n1;jó mérés\r\n2;\"ismételt; \"\"hibás\"\"\"\r\n", AddResults,
                    "X1;Megjegyzés;EREDMENY\r\n1;jó mérés;10,5\r\n2;\"ismételt; "
                    "\"\"hibás\"\"\";11,5\r\n"},
        RewriteCase{"TextBesideAChangedCellStays", "a;b\nx;1\ny;2\n",
                    [](DataTable& table) { table.SetCell(0, 1, 5); }, "a;b\nx;1\n5;2\n"},
        RewriteCase{"TextInALogStaysWhenARecordIsAppended",
                    "X1;EREDMENY;Megj\r\n1;2;elso\r\n;;\r\n",
                    [](DataTable& table) {
                        // Fills the two number columns of the trailing case and leaves the remark
                        // empty, giving "3;4;". The remark "elso" reads as an empty cell, yet it
                        // must stay in the line above.
                        table.SetCell(0, 1, 3);
                        table.SetCell(1, 1, 4);
                        table.InsertCases(table.CaseCount(), 1);
                    },
                    "X1;EREDMENY;Megj\r\n1;2;elso\r\n3;4;\r\n;;\r\n"},
        RewriteCase{"CasesAddedAfterALastLineWithoutLineEnd", "a;b\r\n1;2",
                    [](DataTable& table) {
                        // Adds a second case after the only one and sets just its first cell. The
                        // result "5;" shows that the unset cell still gets its separator.
                        table.InsertCases(1, 1);
                        table.SetCell(0, 1, 5);
                    },
                    "a;b\r\n1;2\r\n5;"}),
    [](const auto& info) { return std::string(info.param.name); });

// The value counts only when the status is Ok; the zeros in the other rows are never compared.
struct NumberCase {
    const char* name;
    const char* text;
    CellNumberStatus status;
    double value;
};

class CellNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The value is compared by its bits, so a result that is off in the last digit fails too.
TEST_P(CellNumberTest, ParsesOrSaysWhyNot) {
    const CellNumber number = ParseCellNumber(GetParam().text);
    EXPECT_EQ(number.status, GetParam().status);
    if (number.status == CellNumberStatus::Ok) {
        EXPECT_EQ(Bits(number.value), Bits(GetParam().value));
    }
}

// The whole text has to be a number, so "1kg" is refused rather than read as 1. Forms that C's
// strtod accepts, such as "nan" and "0x1p3", are not numbers here. 2e308 is above the largest
// double, about 1.8e308, and 1e-400 is below the smallest subnormal; both are out of range instead
// of turning into infinity or zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, CellNumberTest,
    ::testing::Values(NumberCase{"DecimalComma", "-1,25", CellNumberStatus::Ok, -1.25},
                      NumberCase{"Exponent", "1e-5", CellNumberStatus::Ok, 1e-5},
                      NumberCase{"SmallestSubnormal", "4.9406564584124654e-324",
                                 CellNumberStatus::Ok, 4.9406564584124654e-324},
                      NumberCase{"Overflow", "2e308", CellNumberStatus::OutOfRange, 0},
                      NumberCase{"Underflow", "1e-400", CellNumberStatus::OutOfRange, 0},
                      NumberCase{"Nan", "nan", CellNumberStatus::NotANumber, 0},
                      NumberCase{"NegativeNan", "-NaN", CellNumberStatus::NotANumber, 0},
                      NumberCase{"HexFloat", "0x1p3", CellNumberStatus::NotANumber, 0},
                      NumberCase{"TrailingText", "1kg", CellNumberStatus::NotANumber, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

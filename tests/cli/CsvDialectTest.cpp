// CSV as spreadsheets and our own export write it, read into names and cells.
#include "CsvReader.h"
#include "CsvWriter.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// An empty cell is a NaN in the table. NaN is unequal to itself, so the tests below ask std::isnan
// before they compare.
constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

// `columns` holds the cells variable by variable, not line by line: the lines "1.5,2" and "-3,4e2"
// are written here as {1.5, -3} and {2, 400}. `separator` is the one the reader should find by
// itself, since ReadCsv is not told it.
struct DialectCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
    char separator;
};

class CsvDialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(CsvDialectTest, ReadsNamesAndCells) {
    const DialectCase& row = GetParam();
    const CsvReadResult result = ReadCsv(row.bytes, 63);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.separator, row.separator);
    EXPECT_EQ(result.table.names, row.names);
    // The sizes are asserted, not just expected, because the loops index the result by the
    // expected sizes and would run past the end of a shorter one.
    ASSERT_EQ(result.table.columns.size(), row.columns.size());
    for (std::size_t v = 0; v < row.columns.size(); ++v) {
        ASSERT_EQ(result.table.columns[v].size(), row.columns[v].size()) << "column " << v;
        for (std::size_t c = 0; c < row.columns[v].size(); ++c) {
            const double want = row.columns[v][c];
            const double got = result.table.columns[v][c];
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got)) << "column " << v << " case " << c;
            } else {
                // Exact equality is meant: "0,1" must give the same double as the literal 0.1.
                EXPECT_EQ(got, want) << "column " << v << " case " << c;
            }
        }
    }
}

// A blank line between cases is a case of empty cells, while blank lines at the end are none. A
// file with one column reports the semicolon, so the comma in "1,5" is a decimal one. With a comma
// as separator, a decimal comma is read only inside quotes. In the Windows-1250 row the literal is
// split after \xF5 because the f of "fok" would otherwise be taken as another hex digit of the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Dialects, CsvDialectTest,
    ::testing::Values(
        DialectCase{
            "CommaAndPoint", "a,b\n1.5,2\n-3,4e2\n", {"a", "b"}, {{1.5, -3}, {2, 400}}, ','},
        DialectCase{"SemicolonAndDecimalComma",
                    "a;b\r\n1,5;2\r\n-3,25;0,1\r\n",
                    {"a", "b"},
                    {{1.5, -3.25}, {2, 0.1}},
                    ';'},
        DialectCase{"Tab", "a\tb\n1,5\t2\n", {"a", "b"}, {{1.5}, {2}}, '\t'},
        DialectCase{"QuotedDecimalCommaWithCommaSeparator",
                    "a,b\n\"1,5\",2\n",
                    {"a", "b"},
                    {{1.5}, {2}},
                    ','},
        DialectCase{"QuotedNamesWithSeparatorQuoteAndNewline",
                    "\"x;y\";\"say \"\"hi\"\"\";\"two\r\nlines\"\n1;2;3\n",
                    {"x;y", "say \"hi\"", "two\r\nlines"},
                    {{1}, {2}, {3}},
                    ';'},
        DialectCase{"Utf8Bom", "\xEF\xBB\xBFHőfok;Idő\n1;2\n", {"Hőfok", "Idő"}, {{1}, {2}}, ';'},
        DialectCase{"Windows1250Names",
                    "H\xF5"
                    "fok;\xC1tlag;\xDB"
                    "r\n1;2;3\n",
                    {"Hőfok", "Átlag", "Űr"},
                    {{1}, {2}, {3}},
                    ';'},
        DialectCase{"EmptyCellsAndBlankLine",
                    "a;b;c\n;2;\n\n1;;3\n",
                    {"a", "b", "c"},
                    {{Empty, Empty, 1}, {2, Empty, Empty}, {Empty, Empty, 3}},
                    ';'},
        DialectCase{
            "TrailingBlankLinesAreNoCases", "a,b\n1,2\n\n\r\n", {"a", "b"}, {{1}, {2}}, ','},
        DialectCase{"OneColumnWithDecimalComma", "x\n1,5\n\n2\n", {"x"}, {{1.5, Empty, 2}}, ';'},
        DialectCase{
            "BlanksAroundNumbersAndPlusSign", "a;b\n 1,5 ;+2\n", {"a", "b"}, {{1.5}, {2}}, ';'},
        DialectCase{"HeaderOnly", "a;b\n", {"a", "b"}, {{}, {}}, ';'},
        DialectCase{"NoFinalLineBreak", "a,b\n1,2", {"a", "b"}, {{1}, {2}}, ','}),
    [](const auto& info) { return std::string(info.param.name); });

// `messagePart` is only a piece of the expected message, mostly the place, so the rest of the
// wording may change without breaking the test.
struct BadCase {
    const char* name;
    std::string bytes;
    const char* messagePart;
};

class CsvRefusalTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(CsvRefusalTest, FailsWithAMessageThatSaysWhere) {
    // The 63 is the longest name accepted: the NameTooLong row has 64 letters, one too many.
    const CsvReadResult result = ReadCsv(GetParam().bytes, 63);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(GetParam().messagePart), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvRefusalTest,
    ::testing::Values(
        BadCase{"NotANumber", "a;b\n1;2\n3;x1\n", "3. sor 2. oszlopában nem szám áll: „x1”"},
        BadCase{"LineCountsQuotedLineBreaks", "\"a\nb\";c\n1;2\n3;?\n", "4. sor 2. oszlopában"},
        BadCase{"DigitGrouping", "a\n1.234,5\n", "2. sor 1. oszlopában"},
        BadCase{"TwoDecimalCommas", "a;b\n1,2,3;1\n", "2. sor 1. oszlopában"},
        BadCase{"TooFewFields", "a;b;c\n1;2\n", "2. sorban 2 mező van, a fejlécben 3"},
        BadCase{"UnclosedQuote", "a;b\n1;\"2\n", "2. sorban kezdődő idézőjeles mező"},
        BadCase{"NameTooLong", "ok;" + std::string(64, 'n') + "\n1;2\n", "2. oszlop neve"},
        BadCase{"Empty", "", "üres"}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares doubles more strictly than ==, which takes -0.0 and 0.0 for equal. The copy through
// memcpy is the defined way to look at the bits.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Export then import must give back every double bit for bit, in both dialects.
TEST(CsvRoundTrip, DoublesComeBackBitExact) {
    // The hard cases for shortest decimal text: a lost sign on zero, the smallest denormal and
    // three times it, the largest finite value, an infinity, and fractions without an exact binary
    // form.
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
    // The second name holds both separators and quotes, and the third is empty. With three columns
    // the row of empty cells still has its separators, so it cannot be mistaken for a blank line.
    CsvTable table{{"Hőfok", "a,b;\"c\"", ""}, {values, values, values}};
    for (const CsvWriteDialect& dialect : {CsvPlain, CsvExcelHungarian}) {
        SCOPED_TRACE(dialect.separator);
        const CsvReadResult back = ReadCsv(WriteCsv(table, dialect), 63);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.table.names, table.names);
        for (std::size_t v = 0; v < 3; ++v) {
            ASSERT_EQ(back.table.columns[v].size(), values.size());
            for (std::size_t c = 0; c < values.size(); ++c) {
                // For an empty cell only being NaN counts, not its bits, since the file holds no
                // text for it.
                if (std::isnan(values[c])) {
                    EXPECT_TRUE(std::isnan(back.table.columns[v][c]));
                } else {
                    EXPECT_EQ(Bits(back.table.columns[v][c]), Bits(values[c])) << values[c];
                }
            }
        }
    }
}

// Tables the writer once wrote so that the reader took them for something else.
struct RoundTripCase {
    const char* name;
    CsvTable table;
};

class CsvTableRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CsvTableRoundTrip, ComesBackWithTheSameNamesAndCases) {
    const CsvTable& table = GetParam().table;
    for (const CsvWriteDialect& dialect : {CsvPlain, CsvExcelHungarian}) {
        SCOPED_TRACE(dialect.separator);
        const CsvReadResult back = ReadCsv(WriteCsv(table, dialect), 63);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.table.names, table.names);
        ASSERT_EQ(back.table.columns.size(), table.columns.size());
        for (std::size_t v = 0; v < table.columns.size(); ++v) {
            // Only the number of cases is compared here; the values are the business of the test
            // above.
            EXPECT_EQ(back.table.columns[v].size(), table.columns[v].size());
        }
    }
}

// Each table could be misread if written plainly. A semicolon or tab in a name could pass for the
// separator, and a name starting with the bytes EF BB BF could lose them as the file's byte order
// mark. In a single column, empty cells at the end would look like trailing blank lines, which the
// reader does not count as cases: {1.5, Empty, Empty} would come back as one case instead of
// three. A single empty name leaves nothing visible in the header at all.
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvTableRoundTrip,
    ::testing::Values(RoundTripCase{"OtherSeparatorInAName", {{"a;b", "c"}, {{1}, {2}}}},
                      RoundTripCase{"TabInAName", {{"a\tb", "c", "d"}, {{1}, {2}, {3}}}},
                      RoundTripCase{"NameStartingWithAByteOrderMark", {{"\xEF\xBB\xBFx"}, {{1}}}},
                      RoundTripCase{"OneColumnEndingInEmptyCells",
                                    {{"egy"}, {{1.5, Empty, Empty}}}},
                      RoundTripCase{"OneColumnWithAnEmptyName", {{""}, {{}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWriter, WritesShortestNumbersEmptyCellsAndQuotesOnlyWhenNeeded) {
    // The table is given by columns and written by rows, so the second line takes the first cell
    // of each: 0.1, -0 and 2.5. The name with a semicolon is quoted in the comma dialect as well,
    // and a quote inside a name is doubled.
    const CsvTable table{{"x", "a;b", "q\""}, {{0.1, Empty}, {-0.0, 1e21}, {2.5, 3}}};
    EXPECT_EQ(WriteCsv(table, CsvPlain), "x,\"a;b\",\"q\"\"\"\n0.1,-0,2.5\n,1e+21,3\n");
    // This dialect differs in four things: a byte order mark in front, semicolons, decimal commas
    // and CRLF line ends. The empty cell is again written as nothing, so the last line starts with
    // the separator.
    EXPECT_EQ(WriteCsv(table, CsvExcelHungarian),
              "\xEF\xBB\xBFx;\"a;b\";\"q\"\"\"\r\n0,1;-0;2,5\r\n;1e+21;3\r\n");
}

} // namespace

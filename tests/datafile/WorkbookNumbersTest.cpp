// Number, reference and date texts of the spreadsheet formats.
#include "WorkbookNumbers.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// For a refused text the value field is not looked at.
struct ParseCase {
    const char* name;
    const char16_t* text;
    bool ok;
    double value;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTheNearestDoubleOrRefuses) {
    const ParseCase& c = GetParam();
    // No case expects this number, so a parser that returned true without setting the value would
    // fail the comparison.
    double value = -12345;
    ASSERT_EQ(WorkbookParseNumber(QStringView(c.text), value), c.ok);
    if (c.ok) {
        // The bits are compared because -0.0 == 0.0 holds, and a lost sign in the negative zero
        // cases would go unnoticed with ==.
        EXPECT_EQ(std::memcmp(&value, &c.value, sizeof value), 0) << value;
    }
}

// The two ends of the range differ: a number too small to represent becomes a zero that keeps its
// sign, while one too large is refused instead of turning into infinity. The Arabic digit is a
// decimal digit to Unicode-aware functions, so it catches a parser that accepts more than ASCII.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberTest,
    ::testing::Values(
        ParseCase{"Integer", u"42", true, 42}, ParseCase{"Fraction", u"0.1", true, 0.1},
        ParseCase{"LibreOfficeExponent", u"-4.5E-007", true, -4.5e-7},
        ParseCase{"UpperExponentWithPlus", u"1E+300", true, 1e300},
        ParseCase{"SeventeenDigits", u"0.30000000000000004", true, 0.1 + 0.2},
        ParseCase{"XmlSpaceAround", u" \t12.5\r\n", true, 12.5},
        ParseCase{"LeadingPlus", u"+3", true, 3}, ParseCase{"NegativeZero", u"-0", true, -0.0},
        ParseCase{"Subnormal", u"4.9406564584124654e-324", true,
                  std::numeric_limits<double>::denorm_min()},
        ParseCase{"UnderflowIsZero", u"1e-400", true, 0.0},
        ParseCase{"NegativeUnderflowIsNegativeZero", u"-1e-400", true, -0.0},
        ParseCase{"Largest", u"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
        ParseCase{"OverflowRefused", u"1e400", false, 0}, ParseCase{"Empty", u"", false, 0},
        ParseCase{"OnlySpace", u"  ", false, 0}, ParseCase{"DecimalComma", u"1,5", false, 0},
        ParseCase{"Infinity", u"INF", false, 0}, ParseCase{"NotANumber", u"NaN", false, 0},
        ParseCase{"Hexadecimal", u"0x10", false, 0}, ParseCase{"TwoSigns", u"+-1", false, 0},
        ParseCase{"TrailingText", u"12abc", false, 0},
        ParseCase{"ArabicDigit", u"\u0661", false, 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(FormatNumberTest, EveryFiniteDoubleReadsBackBitForBitFromItsShortestText) {
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(20241216);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  1.0 / 3,
                                  0.1 + 0.2,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  123456789012345678.0};
    while (values.size() < 200000) {
        // Random bit patterns reach the whole range of exponents, subnormals included, which
        // numbers drawn evenly from an interval would hardly do. Patterns that are infinity or NaN
        // are dropped and drawn again.
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (const double value : values) {
        char buffer[WorkbookNumberChars];
        const std::size_t length = WorkbookFormatNumber(value, buffer);
        // The longest shortest text has 24 characters, as in -1.7976931348623157e+308: a sign, 18
        // for the digits and the point, 5 for the exponent.
        ASSERT_LE(length, 24u);
        double back = 0;
        // The text is taken by its length; nothing here relies on a terminating zero.
        ASSERT_TRUE(WorkbookParseNumber(QString::fromLatin1(buffer, qsizetype(length)), back))
            << std::string(buffer, length);
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << std::string(buffer, length);
    }
}

TEST(FormatNumberTest, UsesTheShortestText) {
    // Exponents come with a sign and at least two digits, so -4.5e-7 is written as -4.5e-07.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"}, {1e300, "1e+300"}, {-4.5e-7, "-4.5e-07"}, {250.5, "250.5"}, {0.0, "0"}};
    for (const auto& [value, text] : cases) {
        char buffer[WorkbookNumberChars];
        EXPECT_EQ(std::string(buffer, WorkbookFormatNumber(value, buffer)), text);
    }
}

TEST(CellRefTest, ReadsAndWritesColumnLettersAndRows) {
    // Letters count in base 26 with A as 1 and no zero digit: AA is 26 + 1 = 27, and XFD is 24 *
    // 676 + 6 * 26 + 4 = 16384, the last column.
    const struct {
        const char16_t* text;
        std::int64_t column, row;
    } cases[] = {{u"A1", 1, 1},
                 {u"Z9", 26, 9},
                 {u"AA10", 27, 10},
                 {u"AZ3", 52, 3},
                 {u"XFD1048576", 16384, 1048576}};
    for (const auto& c : cases) {
        std::int64_t column = 0, row = 0;
        ASSERT_TRUE(XlsxParseCellRef(QStringView(c.text), column, row));
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        char buffer[16];
        EXPECT_EQ(QString::fromLatin1(buffer, qsizetype(XlsxFormatCellRef(column, row, buffer))),
                  QString::fromUtf16(c.text));
    }
    // XFE and row 1048577 are one past the limits, and row 0 does not exist because rows count
    // from 1.
    for (const char16_t* bad : {u"", u"A0", u"1A", u"XFE1", u"A1048577", u"A-1", u"ABCD1", u"A"}) {
        std::int64_t column = 0, row = 0;
        EXPECT_FALSE(XlsxParseCellRef(QStringView(bad), column, row))
            << QString::fromUtf16(bad).toStdString();
    }
}

TEST(IsoDateTest, DatesAndTimesAsDaysSince1970) {
    // Day 0 of the spreadsheet serial numbers is 25569 days before 1970. 2024-03-01 is day 19783
    // after 1970, and 19783 + 25569 = 45352.
    const double epoch1900 = static_cast<double>(WorkbookDaysFromCivil(1899, 12, 30));
    double days = 0;
    ASSERT_TRUE(WorkbookParseIsoDateTime(u"2024-03-01", days));
    EXPECT_EQ(days - epoch1900, 45352); // the serial number spreadsheets show
    ASSERT_TRUE(WorkbookParseIsoDateTime(u"1970-01-02T12:00:00", days));
    EXPECT_EQ(days, 1.5);
    ASSERT_TRUE(WorkbookParseIsoDateTime(u"1970-01-01T00:00:01.5Z", days));
    EXPECT_EQ(days, 1.5 / 86400);
    // 2024 is a leap year, yet February ends on the 29th. The others have a one-digit month, no
    // date at all and an hour past 24.
    for (const char16_t* bad : {u"2024-02-30", u"2024-3-1", u"yesterday", u"2024-03-01T25:00"}) {
        EXPECT_FALSE(WorkbookParseIsoDateTime(QStringView(bad), days))
            << QString::fromUtf16(bad).toStdString();
    }
}

TEST(IsoDurationTest, DurationsInDays) {
    double days = 0;
    ASSERT_TRUE(WorkbookParseIsoDuration(u"PT12H30M00S", days));
    EXPECT_EQ(days, 12.5 / 24);
    // The sign covers the whole duration: -(1 + 0.5), not -1 + 0.5.
    ASSERT_TRUE(WorkbookParseIsoDuration(u"-P1DT12H", days));
    EXPECT_EQ(days, -1.5);
    ASSERT_TRUE(WorkbookParseIsoDuration(u"PT0.5S", days));
    EXPECT_EQ(days, 0.5 / 86400);
    // Years and months have no fixed length in days, so they are refused. PT names no amount.
    for (const char16_t* bad : {u"P1Y", u"P2M", u"12:30", u"PT", u"PTXS"}) {
        EXPECT_FALSE(WorkbookParseIsoDuration(QStringView(bad), days))
            << QString::fromUtf16(bad).toStdString();
    }
}

} // namespace

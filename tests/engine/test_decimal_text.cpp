/*
 * Checks how typed text becomes a number, and a number text, under a Hungarian or US English
 * default locale. A table of cases drives one parameterized test, which compares both the
 * rewritten text and the value; the other tests cover finding the separator and writing numbers. A
 * LocaleGuard sets the locale before the calls that depend on it and restores the previous one at
 * the end of its scope.
 */
#include "DecimalText.h"
#include "LocaleGuard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ParseCase {
    const char* name;
    const char* separator;
    const char* text;
    // The text expected in the caller's string afterwards: ParseDecimalText rewrites its argument
    // in place, even when no number comes of it.
    const char* rewritten;
    double value; // NaN: no number
};

const double NoNumber = std::nan("");

// With a comma as separator and a dot in the text, the commas go and the first dot becomes the
// comma: 1,234.5 gives 1234,5 and 1.234,5 gives 1,2345. Without a dot the comma stays.
const ParseCase ParseCases[] = {
    {"DotCommaBecomesDot", ".", "4,3", "4.3", 4.3},
    {"DotPlain", ".", "4.3", "4.3", 4.3},
    {"DotCommaAlwaysDecimal", ".", "1,234", "1.234", 1.234},
    {"DotCommaAndDot", ".", "1,234.5", "1.234.5", NoNumber},
    {"DotNegative", ".", "-50", "-50", -50},
    {"DotEmpty", ".", "", "", NoNumber},
    {"DotLetters", ".", "abc", "abc", NoNumber},
    {"CommaPlain", ",", "4,3", "4,3", 4.3},
    {"CommaDotBecomesComma", ",", "4.3", "4,3", 4.3},
    {"CommaThousandsBeforeDot", ",", "1,234.5", "1234,5", 1234.5},
    {"CommaThousandsAfterDot", ",", "1.234,5", "1,2345", 1.2345},
    {"CommaTwoDots", ",", "1.2.3", "1,2.3", NoNumber},
    // The locale reads these, but a value that is not finite is no number.
    {"DotNotANumberWord", ".", "nan", "nan", NoNumber},
    {"DotInfinityWord", ".", "inf", "inf", NoNumber},
    {"DotMinusInfinityWord", ".", "-inf", "-inf", NoNumber},
    {"DotBeyondADouble", ".", "1e400", "1e400", NoNumber},
    {"DotMinusBeyondADouble", ".", "-1e400", "-1e400", NoNumber},
    {"CommaNotANumberWord", ",", "nan", "nan", NoNumber},
    {"CommaInfinityWord", ",", "inf", "inf", NoNumber},
    {"CommaBeyondADouble", ",", "1,5e400", "1,5e400", NoNumber},
    {"DotLargestDouble", ".", "1.7976931348623157e308", "1.7976931348623157e308",
     1.7976931348623157e308},
};

class ParseDecimalTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDecimalTextTest, RewritesAndConverts) {
    const ParseCase& c = GetParam();
    // The locale must agree with the separator, as the detection guarantees in the program.
    LocaleGuard locale(QString(c.separator) == "," ? Hungarian() : UsEnglish());
    QString text = QString::fromUtf8(c.text);
    const auto value = ParseDecimalText(text, QString::fromUtf8(c.separator));
    EXPECT_EQ(text, QString::fromUtf8(c.rewritten));
    // NaN is unequal even to itself, so the marker has to be found with isnan.
    if (std::isnan(c.value)) {
        EXPECT_FALSE(value.has_value());
    } else {
        ASSERT_TRUE(value.has_value());
        EXPECT_DOUBLE_EQ(*value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseDecimalTextTest, testing::ValuesIn(ParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecimalSeparator, FollowsTheLocale) {
    {
        LocaleGuard locale(Hungarian());
        EXPECT_EQ(DetectDecimalSeparator(), ",");
        EXPECT_EQ(NumberText(12.5), "12,5");
    }
    {
        LocaleGuard locale(UsEnglish());
        EXPECT_EQ(DetectDecimalSeparator(), ".");
        EXPECT_EQ(NumberText(12.5), "12.5");
    }
    EXPECT_EQ(DecimalSeparatorFromText("0,1"), ",");
}

TEST(DecimalSeparator, EmptyRewritesNothing) {
    LocaleGuard locale(UsEnglish());
    QString text = "4,3";
    // With no separator given, the comma is not turned into a dot, and 4,3 is then no number.
    EXPECT_FALSE(ParseDecimalText(text, QString()).has_value());
    EXPECT_EQ(text, "4,3");
}

TEST(NumberText, NoGroupingFifteenDigitsNoTrailingZeros) {
    LocaleGuard locale(Hungarian());
    EXPECT_EQ(NumberText(1234567.5), "1234567,5");
    // Sixteen significant digits go in and fifteen come out, so the final 1 is rounded away.
    EXPECT_EQ(NumberText(765.4834013605441), "765,483401360544");
    EXPECT_EQ(NumberText(240), "240");
}

} // namespace

/*
 * Checks how LoadConfiguration fills an experiment from the numbered texts of a table, and what it
 * does with bad ones. Tests change or remove texts of the shipped table by id, load it under a
 * chosen locale and look at the experiment or at the ConfigError thrown. Text 0 holds the factor
 * count; factor i owns texts 5i - 4 to 5i, in the order minimum, maximum, start value, coded low,
 * coded high; the twelve model coefficients are texts 100 to 111. The conversions and the table
 * parser are also tested on their own.
 */
#include "ConfigConversions.h"
#include "ConfigText.h"
#include "LocaleGuard.h"
#include "StartupConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<double> Values(const OneBased<double>& array) {
    return array.Values();
}

class ShippedConfiguration : public testing::TestWithParam<QLocale> {};

// Hungarian writes 4,3 and US English 4.3, so a text read with the wrong separator would show up
// in coefficients such as this one.
TEST_P(ShippedConfiguration, LoadsTheSameValuesUnderEitherSeparator) {
    LocaleGuard locale(GetParam());
    Experiment e;
    LoadConfiguration(ConfigTextTable::Shipped(), e);

    const FactorTable& f = e.Factors;
    EXPECT_EQ(f.FactorCount, 3);
    EXPECT_EQ(Values(f.FactorMin), (std::vector<double>{0, 210, 0}));
    EXPECT_EQ(Values(f.FactorMax), (std::vector<double>{240, 490, 100}));
    EXPECT_EQ(Values(f.FactorValue), (std::vector<double>{13, 250, 42}));
    EXPECT_EQ(Values(f.CodedLow), (std::vector<double>{-4, -2, -2}));
    EXPECT_EQ(Values(f.CodedHigh), (std::vector<double>{4, 2, 2}));
    // Loading leaves the coded values at 0; SimulateResponse works them out from the factor
    // values.
    EXPECT_EQ(Values(f.CodedValue), (std::vector<double>{0, 0, 0}));

    const ModelParameters& m = e.Model;
    const std::array<double, 12> coef{12, 4.3, 2.3, -5, 0, 4.3, -5, 4, 4.3, 21, -5, -50};
    EXPECT_EQ(m.ModelCoef, coef);
    EXPECT_EQ(m.NoiseSigma, 2.0);
    EXPECT_EQ(m.TermFactorA, 1);
    EXPECT_EQ(m.TermFactorB, 2);
    EXPECT_EQ(m.ResponseSign, 1);
    EXPECT_EQ(m.TransformKind, Transform::Reciprocal);
    EXPECT_FALSE(e.SeriesModeEnabled);
}

INSTANTIATE_TEST_SUITE_P(Locales, ShippedConfiguration, testing::Values(Hungarian(), UsEnglish()),
                         [](const auto& info) {
                             return info.param.language() == QLocale::Hungarian ? "Hungarian"
                                                                                : "UsEnglish";
                         });

struct FailureCase {
    const char* name;
    int id;
    const char* text; // nullptr: the id is removed
    // The id that the error must name. It differs from the changed id for four factors: factor 4
    // would start at text 16, which the shipped table for three factors does not have.
    int failingId;
};

const FailureCase FailureCases[] = {
    {"FourFactorsRunPastTheTable", 0, "4", 16}, {"NoFactors", 0, "0", 0},
    {"NegativeFactorCount", 0, "-1", 0},        {"FactorCountNoNumber", 0, "három", 0},
    {"FactorCountOutOf16Bits", 0, "40000", 0},  {"MissingCoefficient", 107, nullptr, 107},
    {"MissingFactorText", 13, nullptr, 13},     {"SeriesFlagNoBoolean", 999, "talán", 999},
    {"TransformNoNumber", 204, "x", 204},       {"MissingNoiseSigma", 200, nullptr, 200},
};

class ConfigurationFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ConfigurationFailure, NamesTheFailingText) {
    const FailureCase& c = GetParam();
    LocaleGuard locale(UsEnglish());
    ConfigTextTable config = ConfigTextTable::Shipped();
    if (c.text) {
        config.Set(c.id, QString::fromUtf8(c.text));
    } else {
        config.Remove(c.id);
    }
    Experiment e;
    try {
        LoadConfiguration(config, e);
        // FAIL returns from the test without throwing, so the handler below does not see it.
        FAIL() << "loaded without error";
    } catch (const ConfigError& error) {
        EXPECT_EQ(error.Id(), c.failingId);
        EXPECT_TRUE(error.Message().contains(QString::number(c.failingId))) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigurationFailure, testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped table with text 0 set to `factors` and every factor text below the coefficient
// ids present (range 0..10, start 5, coded -1..1).
ConfigTextTable WithFactorBlocks(int factors) {
    ConfigTextTable config = ConfigTextTable::Shipped();
    config.Set(0, QString::number(factors));
    const char* const block[] = {"0", "10", "5", "-1", "1"};
    // Stops at 99 so that coefficient text 100 keeps its shipped value 12. With 20 factors the
    // last block is therefore one text short, and a loader without the limit would take 12 as the
    // coded high of factor 20.
    for (int id = 1; id <= 5 * factors && id < 100; ++id) {
        config.Set(id, block[(id - 1) % 5]);
    }
    return config;
}

TEST(FactorCountLimit, NineteenFactorsFitTheIdScheme) {
    LocaleGuard locale(Hungarian());
    Experiment e;
    LoadConfiguration(WithFactorBlocks(19), e);
    EXPECT_EQ(e.Factors.FactorCount, 19);
    EXPECT_EQ(e.Factors.CodedHigh(19), 1.0); // id 95, the last one below the coefficients
    EXPECT_EQ(e.Model.ModelCoef[0], 12.0);
}

TEST(FactorCountLimit, TwentyFactorsAreRefusedRatherThanReadingCoefficientTexts) {
    // Factor 20's block is ids 96..100: its coded high would be coefficient text 100.
    LocaleGuard locale(Hungarian());
    Experiment e;
    try {
        LoadConfiguration(WithFactorBlocks(20), e);
        FAIL() << "loaded 20 factors";
    } catch (const ConfigError& error) {
        // The count in text 0 is blamed, not a text of the twentieth block.
        EXPECT_EQ(error.Id(), 0);
        EXPECT_TRUE(error.Message().contains("1 és 19 között")) << error.what();
    }
}

// A decimal text that is present but no number becomes 0, whereas a missing one raises an error,
// as the failure table above shows. The factor count, transform and series flag are stricter and
// refuse such texts.
TEST(DecimalConfigText, NoNumberLoadsAsZeroWithoutError) {
    LocaleGuard locale(Hungarian());
    ConfigTextTable config = ConfigTextTable::Shipped();
    config.Set(2, "abc");
    config.Set(111, "");
    // Words the locale would read as not-a-number or infinity are no numbers either.
    config.Set(3, "nan");
    config.Set(100, "inf");
    config.Set(200, "-inf");
    Experiment e;
    LoadConfiguration(config, e);
    EXPECT_EQ(e.Factors.FactorMax(1), 0.0);
    EXPECT_EQ(e.Model.ModelCoef[11], 0.0);
    EXPECT_EQ(e.Factors.FactorValue(1), 0.0);
    EXPECT_EQ(e.Model.ModelCoef[0], 0.0);
    EXPECT_EQ(e.Model.NoiseSigma, 0.0);
}

struct Int16Case {
    const char* text;
    int expected; // 99999: conversion failure
};

// Rounding comes before the range check: 32767.5 goes to the even 32768 and is refused, while
// -32768.5 goes to the even -32768 and is accepted.
TEST(Int16Conversion, RoundsHalfToEvenAndChecksTheRange) {
    LocaleGuard locale(UsEnglish());
    const Int16Case cases[] = {
        {"2.5", 2},        {"3.5", 4},         {"-2.5", -2},       {"2.51", 3},
        {"32767", 32767},  {"32767.4", 32767}, {"32767.5", 99999}, {"-32768.5", -32768},
        {"-32769", 99999}, {"abc", 99999},     {"", 99999},        {" 7 ", 7},
    };
    for (const Int16Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.expected == 99999) {
            EXPECT_THROW(TextAsInt16(5, c.text), ConfigError);
        } else {
            EXPECT_EQ(TextAsInt16(5, c.text), c.expected);
        }
    }
}

TEST(BooleanConversion, NumbersAndWords) {
    LocaleGuard locale(Hungarian());
    EXPECT_FALSE(TextAsBoolean(999, "0"));
    EXPECT_TRUE(TextAsBoolean(999, "1"));
    EXPECT_TRUE(TextAsBoolean(999, "-1"));
    // A nonzero number is true without being rounded to an integer first; half to even would turn
    // 0,5 into 0.
    EXPECT_TRUE(TextAsBoolean(999, "0,5"));
    EXPECT_TRUE(TextAsBoolean(999, "True"));
    EXPECT_FALSE(TextAsBoolean(999, "FALSE"));
    EXPECT_THROW(TextAsBoolean(999, "igen"), ConfigError);
    EXPECT_THROW(TextAsBoolean(999, ""), ConfigError);
}

TEST(ConfigTable, ParsesQuotedTextsAndRejectsMalformedLines) {
    const ConfigTextTable table =
        ConfigTextTable::Parse("# comment\n\n7 \"a \"\"b\"\" \"\n8 \"\"\n");
    // A doubled quote stands for one quote, and the space before the closing quote is kept. Id 8
    // is present with an empty text, unlike id 9, for which Text gives no value and Require
    // throws.
    EXPECT_EQ(table.Text(7), QString("a \"b\" "));
    EXPECT_EQ(table.Text(8), QString(""));
    EXPECT_FALSE(table.Text(9).has_value());
    EXPECT_THROW(table.Require(9), ConfigError);

    // In turn: a text without quotes, an id that is no number, an unclosed quote, something after
    // the closing quote, and the same id twice.
    for (const char* bad : {"7 abc", "x \"1\"", "7 \"open", "7 \"1\" extra", "7 \"1\"\n7 \"2\""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ConfigTextTable::Parse(bad), ConfigError);
    }
}

} // namespace

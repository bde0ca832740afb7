// How the command line words its messages and help: sentences, numbers, echoes, wrapping.
#include "CliMessages.h"
#include "HelpText.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One table row: `parts` go to CliSentences in order, and `line` is the whole text expected back.
// `name` becomes the test's name, so it has to be unique in the table and made of letters, digits
// or underscores.
struct SentenceCase {
    const char* name;
    std::vector<std::string> parts;
    const char* line;
};

class CliSentencesTest : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(CliSentencesTest, JoinsWholeSentences) {
    const SentenceCase& row = GetParam();
    std::string line;
    // A braced call fixes the number of parts in the source, so each length in the table needs its
    // own branch. A row with three parts ends in FAIL, which leaves the test before the
    // comparison.
    switch (row.parts.size()) {
    case 1:
        line = CliSentences({row.parts[0]});
        break;
    case 2:
        line = CliSentences({row.parts[0], row.parts[1]});
        break;
    default:
        FAIL() << "one or two parts";
    }
    EXPECT_EQ(line, row.line);
}

// The old clause "; a fájl nem változott" loses its semicolon and blank, then gets a capital and a
// full stop. A part that ends in a closing parenthesis gets no full stop. The capital must also
// work on a two-byte letter: "érvénytelen" becomes "Érvénytelen".
INSTANTIATE_TEST_SUITE_P(
    Messages, CliSentencesTest,
    ::testing::Values(
        SentenceCase{
            "LowerCaseStartGetsCapitalAndFullStop", {"hiányzik a parancs"}, "Hiányzik a parancs."},
        SentenceCase{"HungarianFirstLetter", {"érvénytelen érték"}, "Érvénytelen érték."},
        SentenceCase{"FullStopKept", {"A fájl nem található."}, "A fájl nem található."},
        SentenceCase{"LibrarySentenceAndOldClause",
                     {"Egy fájlban legfeljebb 32767 változó lehet.", "; a fájl nem változott"},
                     "Egy fájlban legfeljebb 32767 változó lehet. A fájl nem változott."},
        SentenceCase{"HintInParentheses",
                     {"ismeretlen parancs: „x”", "(Segítség: meresszim-cli --help)"},
                     "Ismeretlen parancs: „x”. (Segítség: meresszim-cli --help)"},
        SentenceCase{"EmptyPartDropped", {"", "kész"}, "Kész."},
        SentenceCase{"TrailingNewlineDropped", {"Lemezhiba történt.\n"}, "Lemezhiba történt."}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    double value;
    const char* text;
};

class CliNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The same text under a Hungarian and an English default locale: the messages are Hungarian.
TEST_P(CliNumberTest, WritesTheDecimalCommaWhateverTheLocale) {
    const NumberCase& row = GetParam();
    // A QLocale built without arguments is the current default, so this copy is what has to be put
    // back at the end.
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::Hungarian, QLocale::Hungary),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(CliNumber(row.value), row.text) << locale.name().toStdString();
    }
    // The default locale belongs to the whole process, and later tests would inherit the English
    // one. The loop uses EXPECT_EQ, not ASSERT_EQ, so a mismatch still reaches this line.
    QLocale::setDefault(saved);
}

// 0.1 + 0.2 is 0.30000000000000004 at 17 digits; rounded to 15 it must read "0,3". An exponent is
// written with a capital E and two digits, and NaN stands for an empty value.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CliNumberTest,
    ::testing::Values(NumberCase{"Fraction", 7.96, "7,96"}, NumberCase{"Whole", 210, "210"},
                      NumberCase{"NoGroupSeparator", 1234567, "1234567"},
                      NumberCase{"Negative", -0.5, "-0,5"},
                      NumberCase{"FifteenDigits", 0.1 + 0.2, "0,3"},
                      NumberCase{"SmallAsTheWindowWritesIt", 1e-7, "1E-07"},
                      NumberCase{"Empty", std::numeric_limits<double>::quiet_NaN(), "üres"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliEchoTest, EscapesControlsAndCutsLongText) {
    // The tab, ESC and DEL become visible \x codes, while the two-byte letter ő passes through as
    // text. In the next check the lone byte E9 is not valid UTF-8 and is escaped too.
    EXPECT_EQ(CliEcho("Hőfok\t\x1B[2J\x7F"), "Hőfok\\x09\\x1B[2J\\x7F");
    EXPECT_EQ(CliEcho("h\xE9t"), "h\\xE9t");
    // The limit counts characters, not bytes: four accented letters take eight bytes and are still
    // kept.
    EXPECT_EQ(CliEcho("áéíóöőúüű", 4), "áéíó…");
    // Each x is one byte and the ellipsis three in UTF-8, hence the + 3.
    EXPECT_EQ(CliEcho(std::string(100'000'000, 'x')).size(), CliEchoMaxCharacters + 3);
    EXPECT_EQ(CliQuoted("--fast"), "„--fast”");
    // A path is quoted whole, here 310 characters, with no ellipsis.
    const std::string longPath = "/" + std::string(300, 'p') + "/terv.sta";
    EXPECT_EQ(CliQuotedPath(longPath), "„" + longPath + "”");
}

TEST(HelpTextTest, WrapsAtOneWidthWithHangingIndent) {
    // Here 2 is the indent of the later lines, 0 that of the very first and 20 the width. "egy
    // kettő három négy" is exactly 20 characters but 23 bytes, so it stays on one line only if
    // characters are counted.
    const std::string text = WrapHelpText("egy kettő három négy öt hat hét nyolc kilenc tíz\n"
                                          "tizenegy\n\nmásodik bekezdés",
                                          2, 0, 20);
    EXPECT_EQ(text, "egy kettő három négy\n  öt hat hét nyolc\n  kilenc tíz\n  tizenegy\n\n"
                    "  második bekezdés\n");
    // A word wider than the line stands alone rather than being split.
    EXPECT_EQ(WrapHelpText("a " + std::string(30, 'b') + " c", 0, 0, 10),
              "a\n" + std::string(30, 'b') + "\nc\n");
}

TEST(HelpTextTest, EntryPutsTheDescriptionBesideOrBelowTheName) {
    // With a name column of 22 the description starts at column 25: two blanks, the 22, and one
    // blank between. The name has 18 characters, so five blanks follow it.
    const std::string entry = HelpEntry("--first-factor <N>",
                                        "Az 1. faktort tartalmazó változó sorszáma; a többi "
                                        "faktor a következő változókban áll. Nélküle a fájlnak "
                                        "pontosan annyi változója lehet, ahány faktor van.",
                                        22);
    EXPECT_TRUE(entry.starts_with("  --first-factor <N>     Az 1. faktort")) << entry;
    std::size_t start = 0;
    for (std::size_t end; (end = entry.find('\n', start)) != std::string::npos; start = end + 1) {
        // As a QString each Hungarian letter counts as one; the size of the UTF-8 string would
        // make lines look too long.
        const QString line = QString::fromStdString(entry.substr(start, end - start));
        EXPECT_LE(line.size(), HelpWidth) << line.toStdString();
        if (start > 0) {
            EXPECT_TRUE(line.startsWith(QString(25, ' '))) << line.toStdString();
        }
    }
    // The name is wider than its column of 10, so the description moves to the next line, at
    // column 2 + 10 + 1 = 13.
    EXPECT_EQ(HelpEntry("--a-very-long-option-name", "Leírás.", 10),
              "  --a-very-long-option-name\n             Leírás.\n");
    EXPECT_EQ(HelpEntry("-x", "", 10), "  -x\n");
}

} // namespace

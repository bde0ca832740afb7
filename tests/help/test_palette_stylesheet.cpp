// The help pages' colours from the viewer's palette: every coloured element gets a text colour
// that reads on its own background, under a light and under a dark palette.
#include "PaletteStyleSheet.h"

#include <QColor>
#include <QPalette>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The colour of `property` in the rule for `selector`.
QColor RuleColour(const QString& sheet, const QString& selector, const QString& property) {
    // The selector is escaped because ".uzenet" holds a dot that would otherwise match any
    // character. Group 1 is the rule's body up to the closing brace.
    const QRegularExpression rule(QRegularExpression::escape(selector) +
                                  QStringLiteral(R"(\s*\{([^}]*)\})"));
    const QRegularExpressionMatch match = rule.match(sheet);
    if (!match.hasMatch()) {
        // An invalid QColor stands for a rule or property that was not found; ExpectReadable()
        // turns it into a failure.
        return {};
    }
    // The property must follow the start of the body or a semicolon, or "color" would also be
    // found inside "background-color". Only six lower-case hex digits are accepted, the form that
    // QColor::name() gives.
    const QRegularExpression value(QStringLiteral(R"((?:^|;)\s*)") +
                                   QRegularExpression::escape(property) +
                                   QStringLiteral(R"(\s*:\s*(#[0-9a-f]{6}))"));
    const QRegularExpressionMatch found = value.match(match.captured(1));
    return found.hasMatch() ? QColor(found.captured(1)) : QColor();
}

// Compares HSL lightness, which runs from 0 to 255. The link 0x1f3f6f has about 71 and white has
// 255, a gap of 184, which passes. A failed ASSERT leaves only this function, so the caller goes
// on with its next element.
void ExpectReadable(const QColor& text, const QColor& background, const char* what) {
    ASSERT_TRUE(text.isValid()) << what;
    ASSERT_TRUE(background.isValid()) << what;
    EXPECT_GE(std::abs(text.lightness() - background.lightness()), 110)
        << what << ": " << text.name().toStdString() << " on " << background.name().toStdString();
}

struct Case {
    const char* name;
    QPalette palette;
};

QPalette Dark(const QColor& link) {
    // The constructor takes window text, button, light, dark, mid, text and base in that order, so
    // the page colour here is 0x2a2a2a.
    QPalette dark(Qt::white, QColor(0x35, 0x35, 0x35), QColor(0x5a, 0x5a, 0x5a), Qt::black,
                  QColor(0x45, 0x45, 0x45), Qt::white, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Link, link);
    return dark;
}

QPalette Light() {
    QPalette light(Qt::black, QColor(0xef, 0xef, 0xef), Qt::white, Qt::darkGray, Qt::gray,
                   Qt::black, Qt::white);
    light.setColor(QPalette::AlternateBase, QColor(0xf2, 0xf2, 0xf2));
    light.setColor(QPalette::Link, QColor(0x1f, 0x3f, 0x6f));
    return light;
}

} // namespace

class PaletteStyleSheetTest : public testing::TestWithParam<Case> {};

// Headings and messages lie on the page, so they are measured against Base. Code and table headers
// bring their own background, which is read from the same sheet.
TEST_P(PaletteStyleSheetTest, EveryColouredElementReads) {
    const QPalette& palette = GetParam().palette;
    const QString sheet = PaletteStyleSheet(palette);
    const QColor page = palette.color(QPalette::Base);
    ExpectReadable(RuleColour(sheet, "h1, h2", "color"), page, "headings");
    ExpectReadable(RuleColour(sheet, "code, pre", "color"),
                   RuleColour(sheet, "code, pre", "background-color"), "code");
    ExpectReadable(RuleColour(sheet, "th", "color"), RuleColour(sheet, "th", "background-color"),
                   "table headers");
    ExpectReadable(RuleColour(sheet, ".uzenet", "color"), page, "messages");
}

// Pure blue has a lightness of about 127 against 42 for the dark page, a gap of 85 that is too
// small, so that palette needs another heading colour than its link. The light link, at about 197,
// passes as it is. googletest allows only letters, digits and underscores in the row names.
INSTANTIATE_TEST_SUITE_P(
    Palettes, PaletteStyleSheetTest,
    testing::Values(Case{"light", Light()}, Case{"dark_with_a_dark_link", Dark(Qt::blue)},
                    Case{"dark_with_a_light_link", Dark(QColor(0x8a, 0xc4, 0xff))}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A link colour that reads well on the page is the headings' colour.
TEST(PaletteStyleSheet, HeadingsTakeAReadableLinkColour) {
    EXPECT_EQ(RuleColour(PaletteStyleSheet(Dark(QColor(0x8a, 0xc4, 0xff))), "h1, h2", "color"),
              QColor(0x8a, 0xc4, 0xff));
    EXPECT_EQ(RuleColour(PaletteStyleSheet(Light()), "h1, h2", "color"), QColor(0x1f, 0x3f, 0x6f));
}

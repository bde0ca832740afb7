#include "PaletteStyleSheet.h"

#include <QColor>
#include <QPalette>

#include <cstdlib>

namespace {

// Lightness apart far enough to read text of one colour on the other.
bool Readable(const QColor& text, const QColor& background) {
    constexpr int MinLightnessGap = 110;
    return std::abs(text.lightness() - background.lightness()) >= MinLightnessGap;
}

QColor ReadableOr(const QColor& wanted, const QColor& fallback, const QColor& background) {
    return Readable(wanted, background) ? wanted : fallback;
}

} // namespace

QString PaletteStyleSheet(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const bool dark = base.lightness() < text.lightness();
    // Headings in the palette's link colour where it reads well on the page, else in the text
    // colour; the message texts in a red of the page's brightness.
    const QColor heading = ReadableOr(palette.color(QPalette::Link), text, base);
    const QColor message =
        ReadableOr(dark ? QColor(0xff, 0x9a, 0x9a) : QColor(0x7a, 0x1f, 0x1f), text, base);
    const QColor codeBack = palette.color(QPalette::AlternateBase);
    const QColor codeText = ReadableOr(palette.color(QPalette::Text), heading, codeBack);
    const QColor headerBack = palette.color(QPalette::Button);
    const QColor headerText = ReadableOr(palette.color(QPalette::ButtonText), text, headerBack);
    return QStringLiteral("\nh1, h2 { color: %1; }\n"
                          "code, pre { color: %2; background-color: %3; }\n"
                          "th { color: %4; background-color: %5; }\n"
                          ".uzenet { color: %6; }\n")
        .arg(heading.name(), codeText.name(), codeBack.name(), headerText.name(), headerBack.name(),
             message.name());
}

/*
 * Turns rectangles kept in twips into widget geometry. ApplyTwipsGeometry visits the root and then
 * its descendants, and Place skips those without the property.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr char GeometryProperty[] = "twipsGeometry";

void Place(QWidget& widget) {
    const QVariant value = widget.property(GeometryProperty);
    if (!value.isValid()) {
        return;
    }
    const QRect pixels = TwipsToPixels(value.toRect());
    // A window takes only the size and keeps its position; a child's rectangle also places it
    // within its parent.
    if (widget.isWindow()) {
        widget.resize(pixels.size());
    } else {
        widget.setGeometry(pixels);
    }
}
} // namespace

double RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) {
        return floor + 1;
    }
    if (fraction < 0.5) {
        return floor;
    }
    // Only an exact half gets here: 2.5 has the even floor 2 and gives 2, while 3.5 has the odd
    // floor 3 and gives 4.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

int TwipsToPixels(double twips, double dpi) {
    // Unlike RoundHalfToEven, lround takes a half away from zero: 18 twips at 120 DPI are 1.5
    // pixels, giving 2.
    return static_cast<int>(std::lround(twips * dpi / TwipsPerInch));
}

int PixelsToTwips(int pixels, double dpi) {
    return static_cast<int>(std::lround(pixels * TwipsPerInch / dpi));
}

QRect TwipsToPixels(const QRect& twips, double dpi) {
    return {TwipsToPixels(twips.x(), dpi), TwipsToPixels(twips.y(), dpi),
            TwipsToPixels(twips.width(), dpi), TwipsToPixels(twips.height(), dpi)};
}

void ApplyTwipsGeometry(QWidget& root) {
    Place(root);
    for (QWidget* child : root.findChildren<QWidget*>()) {
        Place(*child);
    }
}

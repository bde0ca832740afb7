// The one conversion between the designed layout's twips (1/1440 inch) and pixels, at the
// primary screen's logical DPI (15 twips per pixel at 96 DPI).
#pragma once

#include <QRect>

// Nearest whole number, a half going to the even neighbour.
double RoundHalfToEven(double value);

double LogicalDpi();

int TwipsToPixels(double twips, double dpi = LogicalDpi());
int PixelsToTwips(int pixels, double dpi = LogicalDpi());
QRect TwipsToPixels(const QRect& twips, double dpi = LogicalDpi());

class QWidget;

// Places `root` and every descendant that carries the dynamic property "twipsGeometry"
// (a rectangle in twips, as the .ui files give it).
void ApplyTwipsGeometry(QWidget& root);

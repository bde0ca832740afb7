// Number texts in either notation: "4,3" and "4.3" both read as 4.3 whatever the locale.
#pragma once

#include <QString>

#include <optional>

// The decimal separator of the user's locale, taken from the text of 0.1 as a text box shows
// it: the character at position 2.
QString DecimalSeparatorFromText(const QString& textOfOneTenth);

// The separator straight from the locale, for a start without the window.
QString DetectDecimalSeparator();

// A double as the program shows it: the user's locale, no digit grouping, 15 significant
// digits, no trailing zeros.
QString NumberText(double value);

// Rewrites `text` so that the other separator is accepted (one comma or dot at most), then
// converts it in the user's locale. Empty when the rewritten text is no number or does not
// convert to a finite value ("nan", "inf", "1e400").
std::optional<double> ParseDecimalText(QString& text, const QString& decimalSeparator);

// The three conversions of configuration texts. `id` only names the text in an error.
#pragma once

#include <QString>

#include <cstdint>

// A number in the user's locale, rounded half to even; no number, or outside -32768..32767,
// throws ConfigError.
std::int16_t TextAsInt16(int id, const QString& text);

// A number (0 false, anything else true) or the words true/false; anything else throws.
bool TextAsBoolean(int id, const QString& text);

// Through ParseDecimalText; a text that is no number gives 0 and is no failure.
double TextAsDecimal(const QString& text, const QString& decimalSeparator);

// Numbers in CSV cells: written as the shortest text that reads back as the same double, read
// with either a decimal point or a decimal comma.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// NaN (an empty cell) gives an empty text.
std::string ShortestNumberText(double value, bool decimalComma);

// Empty text (after trimming blanks) gives NaN, the empty cell; a text that is not a number
// gives nothing. One comma counts as the decimal point.
std::optional<double> ParseCellNumber(std::string_view text);

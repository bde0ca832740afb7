// Numbers in CSV cells: written as the shortest text that reads back as the same double, read
// with either a decimal point or a decimal comma.
#pragma once

#include <string>
#include <string_view>

// NaN (an empty cell) gives an empty text; infinities give "inf" and "-inf".
std::string ShortestNumberText(double value, bool decimalComma);

enum class CellNumberStatus {
    Ok,         // a number, or empty (NaN)
    NotANumber, // also "nan": an empty cell is written empty
    OutOfRange, // a number too large or too small for a double (1e400, 1e-400)
};

struct CellNumber {
    CellNumberStatus status = CellNumberStatus::Ok;
    double value = 0;
    char decimalMark = 0; // ',' or '.' when the text had one
};

// Blanks around the text are ignored, so is a leading '+'. Empty text is the empty cell (NaN).
// One comma counts as the decimal point; a comma and a point together are digit grouping,
// which is refused as ambiguous.
CellNumber ParseCellNumber(std::string_view text);

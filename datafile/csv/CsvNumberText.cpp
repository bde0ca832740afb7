/*
 * Converts between doubles and the text of CSV cells, with NaN standing for the empty cell in both
 * directions. It relies on to_chars and from_chars, which ignore the locale, so the decimal comma
 * is handled here by swapping characters.
 */
#include "CsvNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string ShortestNumberText(double value, bool decimalComma) {
    if (std::isnan(value)) {
        return {};
    }
    char buffer[64];
    // Without a format or precision, to_chars gives the shortest text that reads back exactly: 0.1
    // becomes "0.1", then "0,1" with a decimal comma. It writes no terminator, so result.ptr marks
    // the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (decimalComma) {
        for (char& c : text) {
            if (c == '.') {
                c = ',';
            }
        }
    }
    return text;
}

namespace {

// from_chars would accept "nan" in any case and also "nan(...)", hence the test of the beginning
// only. Setting bit 0x20 turns an ASCII capital into its small letter.
bool IsNanText(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return text.size() >= 3 && (text[0] | 0x20) == 'n' && (text[1] | 0x20) == 'a' &&
           (text[2] | 0x20) == 'n';
}

} // namespace

CellNumber ParseCellNumber(std::string_view text) {
    CellNumber result;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        result.value = std::numeric_limits<double>::quiet_NaN();
        return result;
    }
    // from_chars doesn't accept a leading plus sign, so it is removed first.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // A short buffer on the stack: a number text is never long, and a long text is no number.
    char normal[128];
    if (text.size() >= sizeof normal || IsNanText(text)) {
        result.status = CellNumberStatus::NotANumber;
        return result;
    }
    std::size_t commas = 0;
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Each comparison adds 0 or 1. "1,5" counts one comma and is copied as "1.5", while
        // "1.234,5" counts two marks and is refused below.
        commas += c == ',';
        points += c == '.';
        normal[i] = c == ',' ? '.' : c;
    }
    if (commas + points > 1) {
        result.status = CellNumberStatus::NotANumber; // digit grouping or two separators
        return result;
    }
    result.decimalMark = commas == 1 ? ',' : points == 1 ? '.' : 0;
    const char* end = normal + text.size();
    const auto [stop, error] = std::from_chars(normal, end, result.value);
    // "12kg" stops at the k and is no number. "1e400" is read to its end but doesn't fit, so it
    // becomes OutOfRange and `value` keeps its 0.
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
        result.status = CellNumberStatus::NotANumber;
    } else if (error == std::errc::result_out_of_range) {
        result.status = CellNumberStatus::OutOfRange;
    }
    return result;
}

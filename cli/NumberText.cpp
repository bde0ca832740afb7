/*
 * Converts between doubles and cell text with the locale-independent charconv functions, with NaN
 * standing for the empty cell in both directions. The decimal comma is handled outside those
 * calls, by swapping one character.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string ShortestNumberText(double value, bool decimalComma) {
    if (std::isnan(value)) {
        return {};
    }
    char buffer[64];
    // Without a format or precision to_chars picks the shortest round-trip form, which for a
    // double fits well within 64 characters.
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

std::optional<double> ParseCellNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    std::string normal(text.starts_with('+') ? text.substr(1) : text);
    const auto comma = normal.find(',');
    if (comma != std::string::npos) {
        if (normal.find_first_of(",.", comma + 1) != std::string::npos ||
            normal.find('.') != std::string::npos) {
            return std::nullopt; // digit grouping or two separators: ambiguous
        }
        normal[comma] = '.';
    }
    double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // The end check refuses trailing text: "12x" parses as 12 but stops before the x, so it gives
    // nothing.
    if (error != std::errc() || end != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return value;
}

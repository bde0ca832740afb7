// Text from a file, shown inside a message: control characters escaped so that they cannot
// steer a terminal, bytes that are not UTF-8 shown by their value, and a long text cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t EchoMaxCharacters = 40;

// `text` is UTF-8 as far as it is valid. Tab, CR and LF are shown as \t, \r and \n, other
// control characters (and DEL, and C1 controls) as \xHH or \u{HHHH}, invalid bytes as \xHH.
// More than `maxCharacters` characters are cut, with "…" after them.
std::string EchoText(std::string_view text, std::size_t maxCharacters = EchoMaxCharacters);

// Help texts wrapped at one width, so that no line of --help is wider than a terminal.
#pragma once

#include <string>
#include <string_view>

inline constexpr int HelpWidth = 79;

// Reflows `text`: a blank line ("\n\n") separates paragraphs, a single line break is a space.
// Every line starts with `indent` spaces, the first with `firstIndent`; lines are at most
// `width` characters, unless one word is wider.
std::string WrapHelpText(std::string_view text, int indent = 0, int firstIndent = -1,
                         int width = HelpWidth);

// "  NAME        DESCRIPTION", the description wrapped beside a name column of `nameWidth`;
// a longer name puts the description on the next line.
std::string HelpEntry(std::string_view name, std::string_view description, int nameWidth);

// How the command line speaks: every line on the error stream is the program's name
// ("meresszim-cli: ") and whole
// Hungarian sentences (capital first letter, closing full stop); numbers in them have the
// decimal comma whatever the locale, as the window and the manual write them; a path or a
// name from outside is quoted and shown with its control characters escaped and cut short.
#pragma once

#include "CommandLine.h"

#include <initializer_list>
#include <string>
#include <string_view>

// One sentence: the first letter upper case, a full stop added unless it ends in one already.
std::string CliSentence(std::string_view text);

// Sentences joined into one line: "A fájl megtelt. A fájl nem változott."
std::string CliSentences(std::initializer_list<std::string_view> parts);

// Writes "PROGRAM: SENTENCES\n" on the error stream and returns `status`.
int CliFail(CliStreams& io, int status, std::initializer_list<std::string_view> sentences);

// A note on the error stream in the same form (a success summary, a warning); false when it
// could not be written.
bool CliNote(CliStreams& io, std::initializer_list<std::string_view> sentences);

// A number in a Hungarian sentence as the window writes it: "7,96", "210", "-0,5", "1E-07"
// (at most 15 digits).
std::string CliNumber(double value);

// Text from outside (a name, an argument) as it is shown: control characters and bytes that
// are not UTF-8 escaped as \xHH, more than `maxCharacters` characters cut, with "…" after them.
inline constexpr std::size_t CliEchoMaxCharacters = 80;
std::string CliEcho(std::string_view text, std::size_t maxCharacters = CliEchoMaxCharacters);

// An echoed text between Hungarian quotes: „--fast”.
std::string CliQuoted(std::string_view text);

// A path between Hungarian quotes, escaped like an echo but never cut: „/tmp/terv.sta”.
std::string CliQuotedPath(const std::string& path);

/*
 * Walks the text one UTF-8 character at a time and either copies it or writes a visible escape.
 * The lead byte proposes a length, which the decoder must confirm before any bytes are copied, so
 * the result is valid UTF-8 even when the input is not.
 */
#include "TextEcho.h"

#include "TextEncoding.h"

#include <cstdio>

namespace {

std::string Hex(unsigned value, const char* format) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool ValidSequence(std::string_view text, std::size_t i, std::size_t length) {
    return Utf8CharacterLength(text, i) == length;
}

} // namespace

std::string EchoText(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested before another character is taken, so a text of exactly maxCharacters gets no
        // "…". An escape counts as one character.
        if (characters == maxCharacters) {
            out += "…";
            break;
        }
        ++characters;
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(byte);
        if (byte >= 0x80 && (length == 0 || !ValidSequence(text, i, length))) {
            out += Hex(byte, "\\x%02X");
            // Skips one byte only, so what follows is still read: C5 41 gives \xC5 and then A.
            ++i;
            continue;
        }
        if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += Hex(byte, "\\x%02X");
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // C1 controls, U+0080 to U+009F, which some terminals obey as well.
            out += Hex(static_cast<unsigned char>(text[i + 1]), "\\u{%04X}");
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

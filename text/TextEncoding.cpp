/*
 * Checks UTF-8 at one position of a text or as a running count over bytes that arrive in pieces,
 * with the same decoder behind both. Add gathers a multi-byte sequence in pending_ until it has
 * the length its lead announced, then has it judged. Finish must follow the last Add, or a
 * sequence left open goes uncounted. The verdict on the encoding rests on the two counts alone.
 */
#include "TextEncoding.h"

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

std::size_t Utf8CharacterLength(std::string_view text, std::size_t i) {
    if (i >= text.size()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length <= 1 || i + length > text.size()) {
        return length == 1 ? 1 : 0;
    }
    // The lead contributes its low 5, 4 or 3 bits and each later byte 6 more: C5 91 gives 0x05,
    // then 0x05 << 6 | 0x11 = 0x151, "ő".
    char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool Utf8Census::Validate(const unsigned char* sequence, std::size_t length) const {
    const std::string_view bytes(reinterpret_cast<const char*>(sequence), length);
    return Utf8CharacterLength(bytes, 0) == length;
}

void Utf8Census::Invalid(std::uint64_t offset, unsigned char byte) {
    if (invalid_++ == 0) {
        firstInvalidOffset_ = offset;
        firstInvalidByte_ = byte;
    }
}

void Utf8Census::Add(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const std::uint64_t offset = offset_++;
        if (pendingNeed_ > 0) {
            if ((byte & 0xC0) == 0x80) {
                pending_[pendingLength_++] = byte;
                if (pendingLength_ == pendingNeed_) {
                    if (Validate(pending_, pendingLength_)) {
                        ++multiByte_;
                    } else {
                        // A complete but invalid sequence counts once, at its lead: E0 80 80 adds
                        // one, not three.
                        Invalid(pendingStart_, pending_[0]);
                    }
                    pendingNeed_ = 0;
                }
                continue;
            }
            // A sequence cut short: its lead is at fault, this byte starts afresh.
            Invalid(pendingStart_, pending_[0]);
            pendingNeed_ = 0;
        }
        if (byte < 0x80) {
            continue;
        }
        const std::size_t length = Utf8SequenceLength(byte);
        if (length == 0) {
            Invalid(offset, byte);
            continue;
        }
        pending_[0] = byte;
        pendingLength_ = 1;
        pendingNeed_ = length;
        pendingStart_ = offset;
    }
}

void Utf8Census::Finish() {
    if (pendingNeed_ > 0) {
        Invalid(pendingStart_, pending_[0]);
        pendingNeed_ = 0;
    }
}

bool IsValidUtf8(std::string_view bytes) {
    Utf8Census census;
    census.Add(bytes);
    census.Finish();
    return census.InvalidBytes() == 0;
}

TextEncoding DecideTextEncoding(const Utf8Census& census) {
    // Empty and plain ASCII texts end here too.
    if (census.InvalidBytes() == 0) {
        return TextEncoding::Utf8;
    }
    // A windows-1250 "ő" is the byte F5, which cannot lead a sequence; a file with such bytes and
    // no valid sequence is taken for windows-1250.
    return census.MultiByteSequences() == 0 ? TextEncoding::Windows1250 : TextEncoding::DamagedUtf8;
}

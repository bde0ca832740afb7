// Which 8-bit encoding a text file is in: UTF-8 when its bytes are valid UTF-8 as a whole,
// windows-1250 (the code page of Hungarian spreadsheets) when they hold no UTF-8 sequence at
// all, and damaged UTF-8 when both kinds of bytes occur.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);

// Counts, over bytes given in pieces, the valid multi-byte UTF-8 sequences and the bytes that
// are not UTF-8, with the place of the first such byte. A sequence cut between two pieces is
// carried over. Plain ASCII bytes count as neither.
class Utf8Census {
public:
    void Add(std::string_view bytes);
    // The bytes end here: a sequence left open counts as invalid.
    void Finish();

    std::uint64_t MultiByteSequences() const { return multiByte_; }
    std::uint64_t InvalidBytes() const { return invalid_; }
    // Offset (from the first byte given) and value of the first byte that is not UTF-8.
    std::uint64_t FirstInvalidOffset() const { return firstInvalidOffset_; }
    unsigned char FirstInvalidByte() const { return firstInvalidByte_; }

private:
    void Invalid(std::uint64_t offset, unsigned char byte);
    bool Validate(const unsigned char* sequence, std::size_t length) const;

    std::uint64_t offset_ = 0; // of the next byte given
    unsigned char pending_[4] = {};
    std::size_t pendingLength_ = 0;
    std::size_t pendingNeed_ = 0;
    std::uint64_t pendingStart_ = 0;
    std::uint64_t multiByte_ = 0;
    std::uint64_t invalid_ = 0;
    std::uint64_t firstInvalidOffset_ = 0;
    unsigned char firstInvalidByte_ = 0;
};

enum class TextEncoding { Utf8, Windows1250, DamagedUtf8 };

// The verdict on a whole file.
TextEncoding DecideTextEncoding(const Utf8Census& census);

// The length of a UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start
// one (0x80-0xC1, 0xF5-0xFF).
std::size_t Utf8SequenceLength(unsigned char lead);
// The length of the valid UTF-8 character at text[i] (1 for ASCII), or 0 when the bytes there
// are not one: a byte that cannot lead, a sequence cut short, an overlong form, a surrogate or
// a code point past U+10FFFF. The one decoder of the program's text.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t i);

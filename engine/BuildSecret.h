// The build's secret: a random key made in the build folder when the build is configured,
// compiled into the programs together with the configuration table sealed under it. Nothing in
// the source tree holds it. The sealed table keeps the table's texts out of the programs'
// bytes (no `strings` or hex editor shows them); it does not stop a debugger, which sees the
// opened table in memory.
#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t BuildKeySize = 32;  // crypto_secretbox_KEYBYTES
inline constexpr std::size_t SealNonceSize = 24; // crypto_secretbox_NONCEBYTES
inline constexpr std::size_t SealTagSize = 16;   // crypto_secretbox_MACBYTES

struct SealedTable {
    std::span<const unsigned char> Key;
    std::span<const unsigned char> Nonce;
    std::span<const unsigned char> Box; // tag and ciphertext
};

// What the build compiled in (defined by the generated source of the build folder).
SealedTable BuiltInSeal();

// The table's text; throws ConfigError when the box does not open under the key.
QByteArray OpenSealedTable(const SealedTable& sealed);

// A key of its own for each use of the build's secret, so that a value made for one use says
// nothing about another. `purpose` is at most 8 characters.
using DerivedKey = std::array<unsigned char, 32>;
DerivedKey DeriveKey(std::span<const unsigned char> buildKey, std::uint64_t index,
                     const char* purpose);

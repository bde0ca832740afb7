/*
 * Opens the sealed configuration table and derives keys from the build's key with libsodium,
 * checking sizes before raw pointers are passed on and throwing one common ConfigError on failure.
 */
#include "BuildSecret.h"

#include "ConfigText.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace {

ConfigError Damaged() {
    return ConfigError(-1, QStringLiteral("A programba épített konfigurációs táblázat sérült."));
}

} // namespace

QByteArray OpenSealedTable(const SealedTable& sealed) {
    if (sodium_init() < 0 || sealed.Key.size() != crypto_secretbox_KEYBYTES ||
        sealed.Nonce.size() != crypto_secretbox_NONCEBYTES ||
        sealed.Box.size() < crypto_secretbox_MACBYTES) {
        throw Damaged();
    }
    // The box is the text plus a 16-byte tag, so a 116-byte box opens to 100 bytes.
    QByteArray text(static_cast<qsizetype>(sealed.Box.size() - crypto_secretbox_MACBYTES),
                    Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()), sealed.Box.data(),
                                   sealed.Box.size(), sealed.Nonce.data(),
                                   sealed.Key.data()) != 0) {
        throw Damaged();
    }
    return text;
}

DerivedKey DeriveKey(std::span<const unsigned char> buildKey, std::uint64_t index,
                     const char* purpose) {
    static_assert(crypto_kdf_KEYBYTES == BuildKeySize);
    DerivedKey key{};
    // The context is a fixed 8 bytes, padded with zeros and not terminated. A longer purpose is
    // cut, so purposes must differ within their first 8 characters.
    char context[crypto_kdf_CONTEXTBYTES] = {};
    std::memcpy(context, purpose, std::min(std::strlen(purpose), sizeof context));
    if (sodium_init() < 0 || buildKey.size() != crypto_kdf_KEYBYTES ||
        crypto_kdf_derive_from_key(key.data(), key.size(), index, context, buildKey.data()) != 0) {
        throw Damaged();
    }
    return key;
}

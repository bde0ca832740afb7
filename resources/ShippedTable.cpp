// The build's table, opened from its sealed form in memory; the plain text is wiped once parsed.
#include "BuildSecret.h"
#include "ConfigText.h"

#include <sodium.h>

ConfigTextTable ConfigTextTable::Shipped() {
    QByteArray text = OpenSealedTable(BuiltInSeal());
    ConfigTextTable table;
    try {
        table = Parse(QString::fromUtf8(text));
    } catch (...) {
        sodium_memzero(text.data(), static_cast<size_t>(text.size()));
        throw;
    }
    sodium_memzero(text.data(), static_cast<size_t>(text.size()));
    return table;
}

/*
 * Turns a configuration table into the one a given student runs. StudentTable reads the permitted
 * spread, DeriveVariant hashes the normalized identifier with a key derived from the build key to
 * get three offsets, and ApplyVariant writes the changed coefficients into a copy. With variants
 * off, the table is returned as it is.
 */
#include "StudentVariant.h"

#include "BuildSecret.h"
#include "ConfigConversions.h"
#include "DecimalText.h"
#include "StartupConfig.h"

#include <sodium.h>

#include <QRegularExpression>

#include <array>
#include <cstdint>

namespace {

double ReadDecimal(const ConfigTextTable& table, int id) {
    // Either separator, whatever the locale: the table is read the same everywhere.
    return TextAsDecimal(table.Require(id), DetectDecimalSeparator());
}

// A uniform value in [-1, 1) from eight bytes of the hash.
double Symmetric(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | bytes[i];
    }
    // The shift keeps 53 bits, which a double holds exactly. Dividing by 2^52 gives [0, 2), so a
    // shifted value of 0 becomes -1 and 2^52 becomes 0.
    return static_cast<double>(value >> 11) / 4503599627370496.0 - 1.0; // 2^53 / 2 = 2^52
}

QString Number(double value) {
    // Seventeen significant digits are enough to recover the same double when the text is read
    // back.
    return QString::number(value, 'g', 17);
}

} // namespace

std::optional<VariantSpread> ReadVariantSpread(const ConfigTextTable& table) {
    const auto enabled = table.Text(VariantId::Enabled);
    // An absent text counts as off, and the three spread texts are required only once variants are
    // on.
    if (!enabled || !TextAsBoolean(VariantId::Enabled, *enabled)) {
        return std::nullopt;
    }
    return VariantSpread{ReadDecimal(table, VariantId::ShiftA),
                         ReadDecimal(table, VariantId::ShiftB),
                         ReadDecimal(table, VariantId::Scale)};
}

bool IsStudentId(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{6}$"));
    return pattern.match(text).hasMatch();
}

QString NormalizedStudentId(const QString& text) {
    return text.trimmed().toUpper();
}

VariantOffsets DeriveVariant(std::span<const unsigned char> buildKey, const QString& studentId,
                             const VariantSpread& spread) {
    // RowSigner derives its key with a different number and label, which keeps the two uses of the
    // build key apart.
    const DerivedKey key = DeriveKey(buildKey, 1, "variant");
    const QByteArray id = NormalizedStudentId(studentId).toUtf8();
    std::array<unsigned char, 32> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(id.data()),
                       static_cast<unsigned long long>(id.size()), key.data(), key.size());
    // Each offset takes its own eight bytes; the last eight of the 32 are not used. A Scale spread
    // of 0.1 gives a multiplier between 0.9 and 1.1.
    return {spread.ShiftA * Symmetric(&hash[0]), spread.ShiftB * Symmetric(&hash[8]),
            1.0 + spread.Scale * Symmetric(&hash[16])};
}

ConfigTextTable ApplyVariant(const ConfigTextTable& table, const VariantOffsets& offsets) {
    ConfigTextTable variant = table;
    // Reads from the original table, not from the copy being changed.
    const auto coefficient = [&](int j) {
        return ReadDecimal(table, ConfigId::FirstCoefficient + j);
    };
    const auto set = [&](int j, double value) {
        variant.Set(ConfigId::FirstCoefficient + j, Number(value));
    };
    // Moving the surface by (dA, dB) moves every centre it is written around.
    for (const int j : {1, 5, 8}) {
        set(j, coefficient(j) + offsets.ShiftA);
    }
    for (const int j : {3, 6, 10}) {
        set(j, coefficient(j) + offsets.ShiftB);
    }
    // The linear coefficients c7 and c9 and the constant c11 keep the table's values.
    for (const int j : {0, 2, 4}) {
        set(j, coefficient(j) * offsets.Scale);
    }
    // With the Enabled text gone, passing the result through StudentTable again does not shift it
    // a second time.
    for (int id = VariantId::First; id <= VariantId::Last; ++id) {
        variant.Remove(id);
    }
    return variant;
}

ConfigTextTable StudentTable(const ConfigTextTable& table, std::span<const unsigned char> buildKey,
                             const QString& studentId) {
    const auto spread = ReadVariantSpread(table);
    if (!spread) {
        return table;
    }
    return ApplyVariant(table, DeriveVariant(buildKey, studentId, *spread));
}

// Students' variants of the experiment. A table may let each student's model move away from
// its own: the optimum's place by up to a set distance per model factor (coded units) and the
// quadratic part by up to a set relative scale. A student's variant follows from the build's
// secret and the student's identifier through a keyed hash: the same identifier always gives
// the same variant, and nobody without the secret can compute another student's.
#pragma once

#include "ConfigText.h"

#include <QString>

#include <optional>
#include <span>

namespace VariantId {
inline constexpr int Enabled = 300; // boolean: 1 on, 0 (or absent) off
inline constexpr int ShiftA = 301;  // largest move of the optimum along factor A, coded
inline constexpr int ShiftB = 302;  // the same along factor B
inline constexpr int Scale = 303;   // largest relative change of the quadratic part
inline constexpr int First = Enabled;
inline constexpr int Last = Scale;
} // namespace VariantId

struct VariantSpread {
    double ShiftA = 0;
    double ShiftB = 0;
    double Scale = 0;
};

// Where one student's model stands relative to the table's.
struct VariantOffsets {
    double ShiftA = 0; // added to zA's centres (c1, c5, c8)
    double ShiftB = 0; // added to zB's centres (c3, c6, c10)
    double Scale = 1;  // multiplies c0, c2 and c4
};

// The table's spread when its variants are switched on; nullopt when they are off. Throws
// ConfigError naming the text that cannot be read.
std::optional<VariantSpread> ReadVariantSpread(const ConfigTextTable& table);

// A student identifier: 6 letters (A-Z) or digits, as typed; compared in capitals.
bool IsStudentId(const QString& text);
QString NormalizedStudentId(const QString& text);

VariantOffsets DeriveVariant(std::span<const unsigned char> buildKey, const QString& studentId,
                             const VariantSpread& spread);

// The table with the variant applied to its coefficients and its variant texts removed: what
// the student's program loads.
ConfigTextTable ApplyVariant(const ConfigTextTable& table, const VariantOffsets& offsets);

// The table a student's program runs: ApplyVariant with the variant of `studentId`, or the
// table itself when it has no variants.
ConfigTextTable StudentTable(const ConfigTextTable& table, std::span<const unsigned char> buildKey,
                             const QString& studentId);

#include "RowCheck.h"

#include "StudentVariant.h"

#include <sodium.h>

#include <array>
#include <cmath>
#include <cstdint>

RowSigner::RowSigner(std::span<const unsigned char> buildKey, const QString& studentId)
    : key_(DeriveKey(buildKey, 2, "rowcheck"))
    , studentId_(NormalizedStudentId(studentId)) {}

double RowSigner::Sign(std::span<const double> values) const {
    // Twelve significant digits: every data format keeps at least that many, so a row read
    // back from any of them gives the same message.
    QByteArray message = studentId_.toUtf8();
    for (const double value : values) {
        message += ';';
        message += QByteArray::number(value, 'g', 12);
    }
    std::array<unsigned char, 8> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<unsigned long long>(message.size()), key_.data(), key_.size());
    std::uint64_t number = 0;
    for (const unsigned char byte : hash) {
        number = (number << 8) | byte;
    }
    return static_cast<double>(number >> 11); // 53 bits: exact in a double
}

bool RowSigner::Matches(std::span<const double> values, double check) const {
    return std::isfinite(check) && Sign(values) == check;
}

// The check value of a row written by a build with student variants: a keyed hash of the
// build's secret, the student's identifier and the row's values, as a whole number below 2^53
// so that it survives any data file as a double. A changed value, another student's or
// another build's program, or a row typed in by hand gives a different number.
#pragma once

#include "BuildSecret.h"

#include <QByteArray>
#include <QString>

#include <span>

inline constexpr char CheckColumnName[] = "ELLENORZO";

class RowSigner {
public:
    RowSigner(std::span<const unsigned char> buildKey, const QString& studentId);

    // `values`: the row's factor values in factor order, then the result.
    double Sign(std::span<const double> values) const;
    bool Matches(std::span<const double> values, double check) const;
    const QString& StudentId() const { return studentId_; }

private:
    DerivedKey key_;
    QString studentId_;
};

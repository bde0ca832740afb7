// Numbers as the instructor reads them: a decimal comma by default, a point on request.
#pragma once

#include <QString>

class NumberStyle {
public:
    explicit NumberStyle(bool decimalComma = true)
        : decimalComma_(decimalComma) {}

    // `significant` digits, trailing zeros dropped; "–" for a value that is no number.
    QString operator()(double value, int significant = 6) const;

private:
    bool decimalComma_;
};

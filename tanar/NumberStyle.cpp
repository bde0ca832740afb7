/*
 * Formats in the C locale first, so the text has a point, which then becomes a comma when asked.
 */
#include "NumberStyle.h"

#include <cmath>

QString NumberStyle::operator()(double value, int significant) const {
    if (!std::isfinite(value)) {
        return QStringLiteral("–");
    }
    if (value == 0) {
        value = 0; // no "-0"
    }
    QString text = QString::number(value, 'g', significant);
    if (decimalComma_) {
        text.replace(u'.', u',');
    }
    return text;
}

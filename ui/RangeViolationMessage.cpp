/*
 * Builds the warning for a failed range test from a fixed first sentence and the case, factor,
 * variable and value of the first violation; later violations are not mentioned.
 */
#include "RangeViolationMessage.h"

#include "DecimalText.h"
#include "ProgramTexts.h"

#include <cmath>

QString RangeViolationPlace(const RangeViolation& v) {
    const QString where = QStringLiteral("A(z) %1. eset x%2 faktorának (%3. változó) értéke ")
                              .arg(v.Case)
                              .arg(v.Factor)
                              .arg(v.Variable);
    // Empty cells and text cells both read as NaN.
    if (std::isnan(v.Value)) {
        return where + QStringLiteral("nem szám: a cella üres, vagy szöveg áll benne.");
    }
    // arg() binds to this literal alone, before the +, so the text in `where` is not searched for
    // markers.
    return where + QStringLiteral("%1, de %2 és %3 között kell lennie.")
                       .arg(NumberText(v.Value), NumberText(v.Min), NumberText(v.Max));
}

QString RangeViolationMessage(const RangeTestResult& test) {
    if (test.Violations.empty()) {
        return ProgramTexts::SeriesOutOfRangeText;
    }
    return ProgramTexts::SeriesOutOfRangeText + QStringLiteral("\r\n\r\n") +
           RangeViolationPlace(test.Violations.front());
}

/*
 * Parses a factor's text, checks its range and stores it.
 */
#include "FactorEdit.h"

#include "DecimalText.h"

bool CommitFactorEdit(FactorTable& factors, int row, const QString& text,
                      const QString& decimalSeparator) {
    QString scratch = text;
    // With limits 1 to 5, a text that is no number becomes 0 and is refused.
    const double value = ParseDecimalText(scratch, decimalSeparator).value_or(0.0);
    if (value < factors.FactorMin(row) || value > factors.FactorMax(row)) {
        return false;
    }
    factors.FactorValue(row) = value;
    return true;
}

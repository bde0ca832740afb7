#include "FactorEdit.h"

#include "DecimalText.h"

#include <cmath>

bool CommitFactorEdit(FactorTable& factors, int row, const QString& text,
                      const QString& decimalSeparator) {
    QString scratch = text;
    const double value = ParseDecimalText(scratch, decimalSeparator).value_or(0.0);
    // The locale's conversion reads "nan", which no range comparison would catch.
    if (std::isnan(value) || value < factors.FactorMin(row) || value > factors.FactorMax(row)) {
        return false;
    }
    factors.FactorValue(row) = value;
    return true;
}

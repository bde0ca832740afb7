/*
 * Labels variables for a list and finds the first stretch of adjacent selected items.
 */
#include "ColumnSelection.h"

QString VariableItemText(int number, const QString& name) {
    return QString::number(number) + QStringLiteral(" - ") + name.trimmed();
}

std::optional<std::int16_t> FindFactorRun(const std::vector<bool>& selected, int factorCount) {
    const int n = static_cast<int>(selected.size());
    // With 5 items and a factorCount of 3, i runs from 0 to 2; the selection 0,1,1,1,0 gives 1.
    for (int i = 0; i + factorCount <= n; ++i) {
        int run = 0;
        while (run < factorCount && selected[static_cast<std::size_t>(i + run)]) {
            ++run;
        }
        if (run == factorCount) {
            return static_cast<std::int16_t>(i);
        }
    }
    return std::nullopt;
}

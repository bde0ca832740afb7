// Pure helpers of the column selection dialog, kept apart so they can be tested and fuzzed
// without a window.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The list item of variable `number`: "n - name", the name without surrounding blanks.
QString VariableItemText(int number, const QString& name);

// The offset of the first run of `factorCount` consecutive selected items, if there is one.
std::optional<std::int16_t> FindFactorRun(const std::vector<bool>& selected, int factorCount);

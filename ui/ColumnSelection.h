// Pure helpers of the column selection dialog, kept apart so they can be tested and fuzzed
// without a window.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The text before the first NUL byte of a name buffer, decoded as the system's 8-bit text
// (UTF-8 here); a buffer without a NUL gives all of it.
QString TextFromAnsiBuffer(const QByteArray& buffer);

// The list item of variable `number`: "n - name", the name without surrounding blanks.
QString VariableItemText(int number, const QString& name);

// The offset of the first run of `factorCount` consecutive selected items, if there is one.
std::optional<std::int16_t> FindFactorRun(const std::vector<bool>& selected, int factorCount);

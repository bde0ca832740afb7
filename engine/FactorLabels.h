// The optional names and units of the factors. The student's program never shows them (it
// labels factors x1, x2, ... and stores X1, X2, ...); the instructor's program puts them on
// its reports and map axes.
#pragma once

#include "ConfigText.h"

#include <QString>

#include <vector>

namespace FactorLabelId {
inline constexpr int FirstName = 400; // 400 + i: the name of factor i, e.g. "hőmérséklet"
inline constexpr int FirstUnit = 500; // 500 + i: its unit, e.g. "°C"
} // namespace FactorLabelId

struct FactorLabel {
    QString Name; // empty when the table names none
    QString Unit;
};

// One label per factor, index i - 1 for factor i.
std::vector<FactorLabel> ReadFactorLabels(const ConfigTextTable& config, int factorCount);

// "x1 – hőmérséklet (°C)", "x1 (°C)", or "x1" when the factor has no label.
QString FactorCaption(int factor, const FactorLabel& label);

// A label longer than this does not fit a map's axis.
inline constexpr int MaxFactorLabelLength = 40;

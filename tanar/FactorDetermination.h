// Which factors a student's fit can place: a factor enters the fitted quadratic only through
// the terms the design could estimate. A factor none of them holds leaves the fit flat along
// it, so any value of it would be an invention; it keeps the level the student used.
#pragma once

#include "QuadraticFit.h"

#include <vector>

enum class FactorFitKind {
    Determined,   // some estimable term holds it
    HeldConstant, // never varied: it stays at the student's one level
    Undetermined, // varied, but the fit cannot tell its effect from the other terms
};

struct FactorDetermination {
    FactorFitKind Kind = FactorFitKind::Determined;
    int Levels = 0;   // distinct values in the data
    double Level = 0; // the one value, natural units, when held constant
};

// `settings` holds one row per observation with every factor in natural units.
std::vector<FactorDetermination> DetermineFactors(const QuadraticFit& fit,
                                                  const std::vector<std::vector<double>>& settings,
                                                  int factorCount);

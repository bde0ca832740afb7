// The exact smallest and largest noise-free model value over the factor box. The model value
// is a quadratic in the coded values of the two model factors, so its extremes over the
// rectangle lie at a corner, at a stationary point of an edge, or at the interior stationary
// point; checking those few points finds a zero crossing that no grid can be sure to hit.
#pragma once

#include "Experiment.h"

struct ModelValueRange {
    double Min = 0;
    double Max = 0;
};

// Over every factor's full range; the other factors do not enter the model value.
ModelValueRange FindModelValueRange(const Experiment& experiment);

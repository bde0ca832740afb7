// The sample designs of a build, made from its own factors and ranges, so that an exercise's
// "Adatok" holds designs that fit its experiment: a rotatable central composite design, a
// Box–Behnken design, a two-level design with a run-number column before the factors, and one
// with a value out of range (to show the range check).
#pragma once

#include "Experiment.h"

#include <string>
#include <vector>

struct SampleDesign {
    std::string name;                      // the file name without extension
    std::vector<std::string> columns;      // "Futás" first where the design has it, then X1..Xk
    std::vector<std::vector<double>> rows; // one value per column
};

// The designs that suit `factors`: the central composite needs two factors, the Box–Behnken
// three. Every factor value lies within its range except the one the out-of-range sample
// holds on purpose.
std::vector<SampleDesign> MakeSampleDesigns(const FactorTable& factors);

// A design as CSV: a header line, then one line per run; numbers with a decimal point.
std::string SampleDesignCsv(const SampleDesign& design);

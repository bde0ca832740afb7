// The alias structure of a design: each term the design cannot estimate written as a
// combination of the terms it can (the complete aliases, as R's alias() gives them), and so
// what each estimate really estimates. In a 2^3 design with one centre point at coded +-4,
// +-2, +-2 the squares share one column: x2² = x1²/4, x3² = x1²/4, so the x1² estimate is
// x1² + x2²/4 + x3²/4.
#pragma once

#include "NumberStyle.h"
#include "QuadraticFit.h"

#include <vector>

struct AliasAnalysis {
    std::vector<std::size_t> Estimable; // indices into the fit's terms
    std::vector<std::size_t> Aliased;   // the terms it could not estimate
    // Row per aliased term, column per estimable term: aliased column = sum of coef * column.
    Eigen::MatrixXd Complete;

    // The combination of true coefficients the estimate of term `term` estimates.
    double Expected(std::size_t term, const std::vector<double>& trueCoefficients) const;
    // The aliased terms that enter the estimate of `term`, with their weights.
    std::vector<std::pair<std::size_t, double>> AliasesOf(std::size_t term) const;
};

// `coded` holds the observations the fit used, one column per factor.
AliasAnalysis AnalyseAliases(const Eigen::MatrixXd& coded, const QuadraticFit& fit);

// "x1² + x2²/4 + x3²/4": what the estimate of `term` stands for.
QString AliasText(const AliasAnalysis& aliases, const QuadraticFit& fit, std::size_t term,
                  const NumberStyle& number);

// The full quadratic model in every factor, fitted by least squares in coded units: the terms
// the design can estimate, their standard errors, and the pure-error / lack-of-fit test where
// the design repeats points.
#pragma once

#include "Quadratic.h"

#include <QString>

#include <optional>
#include <vector>

struct FitTerm {
    std::vector<int> Factors; // 0-based: {} constant, {i} linear, {i, i} square, {i, j} product

    QString Name() const;     // "konstans", "x1", "x1²", "x1·x2"
    QString JsonName() const; // "1", "x1", "x1^2", "x1*x2"
    double Value(const Eigen::VectorXd& coded) const;
};

// The constant, the linear terms, the squares, then the products, in factor order.
std::vector<FitTerm> FullQuadraticTerms(int factors);

struct FittedTerm {
    FitTerm Term;
    bool Estimable = false; // false: the design cannot tell it from the terms before it
    double Fitted = 0;      // 0 when not estimable
    double Se = 0;          // NaN without residual degrees of freedom
};

struct LackOfFitTest {
    double PureErrorSs = 0;
    int PureErrorDof = 0;
    double LackOfFitSs = 0;
    int LackOfFitDof = 0;
    double F = 0;
    double P = 0;
};

struct QuadraticFit {
    std::vector<FittedTerm> Terms;
    int Observations = 0;
    int Parameters = 0; // estimable terms
    int ResidualDof = 0;
    int DistinctPoints = 0;
    double Rss = 0;
    double RSquared = 0;
    double ResidualSd = 0;                  // NaN without residual degrees of freedom
    double TQuantile = 0;                   // t(0.975, ResidualDof); NaN without degrees of freedom
    std::optional<double> PureErrorSd;      // where points are repeated
    std::optional<LackOfFitTest> LackOfFit; // where both parts have degrees of freedom

    // The fitted model as a function of every factor's coded value.
    QuadraticForm Model(int factors) const;
};

// `coded` holds one row per observation, one column per factor; `y` the response on the scale
// the model is fitted on. Terms are taken in order, each one only where it adds to what the
// terms before it can already describe, so a design too small for the full model still gets
// the terms it supports.
QuadraticFit FitFullQuadratic(const Eigen::MatrixXd& coded, const Eigen::VectorXd& y);

// A quadratic function of a few variables, q(z) = c + g'z + z'Hz with H symmetric, and what
// the instructor's program asks of one: its stationary point and its extremes over a box.
#pragma once

#include <Eigen/Dense>

#include <optional>

struct QuadraticForm {
    double Constant = 0;
    Eigen::VectorXd Linear; // g
    Eigen::MatrixXd Square; // H, symmetric: the coefficient of zi zj (i != j) is 2 H(i, j)

    explicit QuadraticForm(int variables = 0)
        : Linear(Eigen::VectorXd::Zero(variables))
        , Square(Eigen::MatrixXd::Zero(variables, variables)) {}

    int Variables() const { return static_cast<int>(Linear.size()); }
    double Value(const Eigen::VectorXd& z) const {
        return Constant + Linear.dot(z) + z.dot(Square * z);
    }

    // The same function of x where z = offset + scale .* x (one scale per variable).
    QuadraticForm Substituted(const Eigen::VectorXd& offset, const Eigen::VectorXd& scale) const;
};

enum class StationaryKind { Minimum, Maximum, Saddle, Degenerate };

struct StationaryPoint {
    StationaryKind Kind = StationaryKind::Degenerate;
    std::optional<Eigen::VectorXd> Point; // none when H is singular
    Eigen::VectorXd Eigenvalues;          // of H, increasing
};

// Where the gradient g + 2Hz vanishes, and its kind from the signs of H's eigenvalues; an
// eigenvalue within a relative 1e-12 of 0 makes it degenerate (a ridge or no stationary point).
StationaryPoint FindStationaryPoint(const QuadraticForm& q);

struct BoxExtreme {
    Eigen::VectorXd Point;
    double Value = 0;
    bool Exact = true; // false: a local search, for more variables than the exact search takes
};

// Up to this many variables every face of the box is searched (3^n faces); beyond it,
// coordinate-wise ascent from the centre and two opposite corners.
inline constexpr int ExactBoxSearchVariables = 8;

BoxExtreme MaximumOverBox(const QuadraticForm& q, const Eigen::VectorXd& low,
                          const Eigen::VectorXd& high);
BoxExtreme MinimumOverBox(const QuadraticForm& q, const Eigen::VectorXd& low,
                          const Eigen::VectorXd& high);

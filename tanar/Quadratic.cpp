/*
 * Works on quadratics c + g'z + z'Hz: rewrites one in shifted and scaled variables, classifies its
 * stationary point through the eigenvalues of H, and searches a box for its extremes.
 * MaximumOverBox picks the exhaustive face search or the coordinate ascent by the number of
 * variables, and MinimumOverBox runs the same choice on the negated form. H must be filled in both
 * halves, because the eigenvalue solver reads one triangle while the products use the whole
 * matrix.
 */
#include "Quadratic.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <limits>

QuadraticForm QuadraticForm::Substituted(const Eigen::VectorXd& offset,
                                         const Eigen::VectorXd& scale) const {
    // c + g'(a + Dx) + (a + Dx)'H(a + Dx) = (c + g'a + a'Ha) + (D(g + 2Ha))'x + x'(DHD)x
    QuadraticForm result(Variables());
    // With q = z², offset 3 and scale 2 this gives Constant 9, Linear 2·(0 + 2·3) = 12 and Square
    // 4, which is (3 + 2x)² = 9 + 12x + 4x².
    result.Constant = Constant + Linear.dot(offset) + offset.dot(Square * offset);
    result.Linear = scale.asDiagonal() * (Linear + 2 * Square * offset);
    result.Square = scale.asDiagonal() * Square * scale.asDiagonal();
    return result;
}

StationaryPoint FindStationaryPoint(const QuadraticForm& q) {
    StationaryPoint result;
    // Without variables there is no eigenvalue to take a maximum of, so the default Degenerate
    // result goes back with no Point.
    if (q.Variables() == 0) {
        return result;
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(q.Square);
    result.Eigenvalues = eigen.eigenvalues();
    const double largest = result.Eigenvalues.cwiseAbs().maxCoeff();
    // The limit scales with the largest eigenvalue, so multiplying q by a constant does not change
    // its kind. Eigenvalues 1e6 and 1e-7 give a limit of 1e-6, hence Degenerate; the result still
    // carries the eigenvalues.
    const double tolerance = 1e-12 * largest;
    const bool anyZero = largest == 0 || (result.Eigenvalues.cwiseAbs().array() <= tolerance).any();
    if (anyZero) {
        return result;
    }
    const bool allPositive = (result.Eigenvalues.array() > 0).all();
    const bool allNegative = (result.Eigenvalues.array() < 0).all();
    result.Kind = allPositive   ? StationaryKind::Minimum
                  : allNegative ? StationaryKind::Maximum
                                : StationaryKind::Saddle;
    // Solves 2Hz = -g as V·(V'(-g/2) / eigenvalues), reusing the decomposition; the return above
    // keeps near-zero divisors out. For z² - 4z this is 2 / 1 = 2.
    result.Point = Eigen::VectorXd(
        eigen.eigenvectors() *
        (eigen.eigenvectors().transpose() * (-0.5 * q.Linear)).cwiseQuotient(result.Eigenvalues));
    return result;
}

namespace {

// Every face of the box: each variable at its low end, its high end, or free; on a face the
// free variables take the face's stationary point when it lies on the face.
BoxExtreme ExactMaximum(const QuadraticForm& q, const Eigen::VectorXd& low,
                        const Eigen::VectorXd& high) {
    const int n = q.Variables();
    BoxExtreme best;
    best.Value = -std::numeric_limits<double>::infinity();
    // The states form a base-3 counter with one digit per variable, so two variables take 9
    // passes. With none, a single pass evaluates the constant.
    std::vector<int> state(static_cast<std::size_t>(n), 0); // 0 low, 1 high, 2 free
    while (true) {
        Eigen::VectorXd z(n);
        std::vector<int> free;
        for (int i = 0; i < n; ++i) {
            const int s = state[static_cast<std::size_t>(i)];
            // A free variable holds its high end only as a placeholder: the right-hand side skips
            // it and the solution overwrites it.
            z(i) = s == 0 ? low(i) : high(i);
            if (s == 2) {
                free.push_back(i);
            }
        }
        bool onFace = true;
        if (!free.empty()) {
            const int m = static_cast<int>(free.size());
            Eigen::MatrixXd h(m, m);
            Eigen::VectorXd rhs(m);
            for (int a = 0; a < m; ++a) {
                // d/dz_f: g_f + 2 sum_j H(f, j) z_j = 0, split into free and fixed j
                rhs(a) = -q.Linear(free[a]);
                for (int j = 0; j < n; ++j) {
                    if (state[static_cast<std::size_t>(j)] != 2) {
                        rhs(a) -= 2 * q.Square(free[a], j) * z(j);
                    }
                }
                for (int b = 0; b < m; ++b) {
                    h(a, b) = 2 * q.Square(free[a], free[b]);
                }
            }
            const Eigen::FullPivLU<Eigen::MatrixXd> lu(h);
            if (!lu.isInvertible()) {
                onFace = false; // its extremes lie on the face's own edges, visited anyway
            } else {
                const Eigen::VectorXd solution = lu.solve(rhs);
                for (int a = 0; a < m && onFace; ++a) {
                    const int i = free[a];
                    // Rounding may push a solution that lies on an edge just past it; the slack
                    // still accepts it and the clamp puts the point back inside the box. A side of
                    // 200 allows 2e-10.
                    const double slack = 1e-12 * std::max(1.0, high(i) - low(i));
                    onFace = solution(a) >= low(i) - slack && solution(a) <= high(i) + slack;
                    z(i) = std::clamp(solution(a), low(i), high(i));
                }
            }
        }
        if (onFace) {
            const double value = q.Value(z);
            // A face's stationary point may be a minimum or a saddle, but it is a point of the
            // box, so comparing values is enough. On a tie the face visited first stays.
            if (value > best.Value) {
                best.Value = value;
                best.Point = z;
            }
        }
        // Adds one to the counter: leading 2s wrap to 0 and the next digit grows, so {2, 0}
        // becomes {0, 1}. Running past the last digit means that every face was visited.
        int i = 0;
        while (i < n && state[static_cast<std::size_t>(i)] == 2) {
            state[static_cast<std::size_t>(i++)] = 0;
        }
        if (i == n) {
            break;
        }
        ++state[static_cast<std::size_t>(i)];
    }
    return best;
}

// Coordinate-wise ascent: each variable in turn moved to its best value with the others held.
BoxExtreme LocalMaximum(const QuadraticForm& q, const Eigen::VectorXd& low,
                        const Eigen::VectorXd& high) {
    const int n = q.Variables();
    BoxExtreme best;
    best.Exact = false;
    best.Value = -std::numeric_limits<double>::infinity();
    // An ascent can stall at a local maximum when q is not concave, so the best of three starts is
    // kept and the result is marked as not exact.
    for (const Eigen::VectorXd& start : {Eigen::VectorXd((low + high) / 2), low, high}) {
        Eigen::VectorXd z = start;
        double value = q.Value(z);
        for (int sweep = 0; sweep < 1000; ++sweep) {
            const double before = value;
            for (int i = 0; i < n; ++i) {
                // q along z_i: a t^2 + b t + rest
                const double a = q.Square(i, i);
                // The row product includes H(i, i)·z_i, which belongs to the squared term and is
                // taken out. b therefore does not depend on z(i) and holds for all three
                // candidates.
                const double b = q.Linear(i) + 2 * (q.Square.row(i).dot(z) - a * z(i));
                // Unless the parabola opens downwards its maximum is at an end, and the third slot
                // just repeats the low end. With a = -1 and b = 4 the peak is at 2, clamped to the
                // range.
                double candidates[3] = {low(i), high(i), low(i)};
                if (a < 0) {
                    candidates[2] = std::clamp(-b / (2 * a), low(i), high(i));
                }
                for (const double t : candidates) {
                    const double old = z(i);
                    z(i) = t;
                    const double v = q.Value(z);
                    // Keeping only strict gains means that the value never falls and z always
                    // matches it.
                    if (v > value) {
                        value = v;
                    } else {
                        z(i) = old;
                    }
                }
            }
            if (value - before <= 1e-14 * std::max(1.0, std::abs(value))) {
                break;
            }
        }
        if (value > best.Value) {
            best.Value = value;
            best.Point = z;
        }
    }
    return best;
}

} // namespace

BoxExtreme MaximumOverBox(const QuadraticForm& q, const Eigen::VectorXd& low,
                          const Eigen::VectorXd& high) {
    return q.Variables() <= ExactBoxSearchVariables ? ExactMaximum(q, low, high)
                                                    : LocalMaximum(q, low, high);
}

BoxExtreme MinimumOverBox(const QuadraticForm& q, const Eigen::VectorXd& low,
                          const Eigen::VectorXd& high) {
    // The maximum of -q lies where q is lowest, so only Value needs its sign turned back; Point
    // and Exact carry over.
    QuadraticForm negated = q;
    negated.Constant = -q.Constant;
    negated.Linear = -q.Linear;
    negated.Square = -q.Square;
    BoxExtreme result = MaximumOverBox(negated, low, high);
    result.Value = -result.Value;
    return result;
}

/*
 * Multiplies the centred model out into a plain quadratic in two coded values, collects its value
 * at each point of the rectangle where an extreme can lie, and returns the smallest and largest of
 * them. The experiment is only read.
 */
#include "ModelValueRange.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// q(u, v) = a u² + b v² + c uv + d u + e v + f: the model value expanded.
struct Quadratic2 {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
    double operator()(double u, double v) const {
        return A * u * u + B * v * v + C * u * v + D * u + E * v + F;
    }
};

// Multiplies out the centred terms: c0 (u - c1)², for instance, gives c0 u² - 2 c0 c1 u + c0 c1².
// The sign scales everything except c11, just as in SimulateResponse.
Quadratic2 Expand(const ModelParameters& m) {
    const auto& c = m.ModelCoef;
    const double s = m.ResponseSign > 0 ? 1.0 : m.ResponseSign < 0 ? -1.0 : 0.0;
    Quadratic2 q;
    q.A = s * c[0];
    q.B = s * c[2];
    q.C = s * c[4];
    q.D = s * (-2 * c[0] * c[1] - c[4] * c[6] + c[7]);
    q.E = s * (-2 * c[2] * c[3] - c[4] * c[5] + c[9]);
    q.F = s * (c[0] * c[1] * c[1] + c[2] * c[3] * c[3] + c[4] * c[5] * c[6] - c[7] * c[8] -
               c[9] * c[10]) +
          c[11];
    return q;
}

bool Within(double x, double low, double high) {
    return x >= low && x <= high;
}

} // namespace

ModelValueRange FindModelValueRange(const Experiment& experiment) {
    const FactorTable& f = experiment.Factors;
    const ModelParameters& m = experiment.Model;
    const int a = m.TermFactorA;
    const int b = m.TermFactorB;
    // CodedLow may be the larger of the two, and Within needs its bounds in ascending order.
    const double u0 = std::min(f.CodedLow(a), f.CodedHigh(a));
    const double u1 = std::max(f.CodedLow(a), f.CodedHigh(a));
    double v0 = std::min(f.CodedLow(b), f.CodedHigh(b));
    double v1 = std::max(f.CodedLow(b), f.CodedHigh(b));
    Quadratic2 q = Expand(m);
    if (a == b) {
        // One factor: v is u, so the model is a quadratic in u alone.
        q = Quadratic2{q.A + q.B + q.C, 0, 0, q.D + q.E, 0, q.F};
        v0 = v1 = 0;
    }
    std::vector<double> values;
    const auto visit = [&](double u, double v) { values.push_back(q(u, v)); };
    for (const double u : {u0, u1}) {
        for (const double v : {v0, v1}) {
            visit(u, v);
        }
        if (q.B != 0) { // along v with u held: 2b v + c u + e = 0
            const double v = -(q.C * u + q.E) / (2 * q.B);
            if (Within(v, v0, v1)) {
                visit(u, v);
            }
        }
    }
    for (const double v : {v0, v1}) {
        if (q.A != 0) {
            // Along u with v held: 2a u + c v + d = 0.
            const double u = -(q.C * v + q.D) / (2 * q.A);
            if (Within(u, u0, u1)) {
                visit(u, v);
            }
        }
    }
    // Setting both partial derivatives to zero gives two linear equations with this determinant,
    // solved by Cramer's rule. At 0 there is no single stationary point; a whole line of them
    // would cross an edge with the same value, and the edges are already covered.
    const double det = 4 * q.A * q.B - q.C * q.C;
    if (det != 0) {
        const double u = (-2 * q.B * q.D + q.C * q.E) / det;
        const double v = (-2 * q.A * q.E + q.C * q.D) / det;
        if (Within(u, u0, u1) && Within(v, v0, v1)) {
            visit(u, v);
        }
    }
    // The corners are visited unconditionally, so the list is not empty and both iterators can be
    // dereferenced.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

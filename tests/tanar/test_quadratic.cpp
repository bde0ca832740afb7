/*
 * Checks the quadratic function of several variables that the hidden model is written in:
 * substitution of variables, the stationary point and its kind, and the extremes over a box. Form
 * builds each function from its constant, linear and square parts, and the tables hold answers
 * worked out by hand. The box maximum is also compared with a fine grid, which needs no hand
 * result and so covers the case that has none. The last test goes past the number of variables
 * searched exactly and checks the local search in its place.
 */
#include "Quadratic.h"

#include <gtest/gtest.h>

namespace {

// The function is c + g·z + zᵀHz with H symmetric, so a product term is split between two places:
// 0.5 at (0, 1) and at (1, 0) together make 1 · z1 z2. The size comes from g alone; h must have as
// many rows and columns, which is not checked here.
QuadraticForm Form(double c, std::initializer_list<double> g,
                   std::initializer_list<std::initializer_list<double>> h) {
    QuadraticForm q(static_cast<int>(g.size()));
    q.Constant = c;
    int i = 0;
    for (const double v : g) {
        q.Linear(i++) = v;
    }
    i = 0;
    for (const auto& row : h) {
        int j = 0;
        for (const double v : row) {
            q.Square(i, j++) = v;
        }
        ++i;
    }
    return q;
}

TEST(QuadraticForm, SubstitutionGivesTheSameFunctionOfTheNewVariables) {
    const QuadraticForm q = Form(3, {1, -2}, {{2, 0.5}, {0.5, -1}});
    Eigen::Vector2d offset(-4, 1);
    Eigen::Vector2d scale(0.25, -3);
    // Substituted puts z = offset + scale · x, variable by variable. For x = (7, -2) that is z =
    // (-4 + 1.75, 1 + 6) = (-2.25, 7), where both forms must give -67.875. One scale is negative,
    // so a reversed axis is covered too.
    const QuadraticForm r = q.Substituted(offset, scale);
    for (const Eigen::Vector2d& x :
         {Eigen::Vector2d(0, 0), Eigen::Vector2d(7, -2), Eigen::Vector2d(-1.5, 0.25)}) {
        const Eigen::Vector2d z = offset + scale.cwiseProduct(x);
        EXPECT_NEAR(r.Value(x), q.Value(z), 1e-12);
    }
}

struct StationaryCase {
    const char* name;
    QuadraticForm q;
    StationaryKind kind;
    std::vector<double> point; // empty: none
};

class Stationary : public ::testing::TestWithParam<StationaryCase> {};

TEST_P(Stationary, PointAndKindFromTheEigenvalues) {
    const StationaryCase& c = GetParam();
    const StationaryPoint s = FindStationaryPoint(c.q);
    EXPECT_EQ(s.Kind, c.kind);
    // Fatal, because the loop below dereferences the point. For a degenerate case the list is
    // empty, no point may be returned, and the loop does not run.
    ASSERT_EQ(s.Point.has_value(), !c.point.empty());
    for (std::size_t i = 0; i < c.point.size(); ++i) {
        EXPECT_NEAR((*s.Point)(static_cast<Eigen::Index>(i)), c.point[i], 1e-12);
    }
}

// Gradient g + 2Hz = 0 solved by hand for each.
INSTANTIATE_TEST_SUITE_P(
    Table, Stationary,
    ::testing::Values(
        StationaryCase{
            "Minimum", Form(0, {-2, -8}, {{1, 0}, {0, 2}}), StationaryKind::Minimum, {1, 2}},
        StationaryCase{
            "Maximum", Form(5, {2, 6}, {{-1, 0}, {0, -3}}), StationaryKind::Maximum, {1, 1}},
        StationaryCase{
            "Saddle", Form(0, {-2, 2}, {{1, 0}, {0, -1}}), StationaryKind::Saddle, {1, 1}},
        // -(3 (z1 - 0.6)^2 + 2 (z2 + 0.4)^2 + z1 z2): [[6, 1], [1, 4]] z = (3.6, -1.6)
        StationaryCase{"CoupledMaximum",
                       Form(78.6, {3.6, -1.6}, {{-3, -0.5}, {-0.5, -2}}),
                       StationaryKind::Maximum,
                       {16.0 / 23, -13.2 / 23}},
        StationaryCase{
            "RidgeIsDegenerate", Form(0, {1, 1}, {{1, 1}, {1, 1}}), StationaryKind::Degenerate, {}},
        StationaryCase{
            "PlaneIsDegenerate", Form(1, {1, 2}, {{0, 0}, {0, 0}}), StationaryKind::Degenerate, {}},
        StationaryCase{"OneVariable", Form(0, {-3}, {{1.5}}), StationaryKind::Minimum, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty best means there is no hand result; the case is then judged by the grid alone.
struct BoxCase {
    const char* name;
    QuadraticForm q;
    std::vector<double> low;
    std::vector<double> high;
    std::vector<double> best; // of the maximum, found by hand
};

class BoxMaximum : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxMaximum, IsTheBestPointOfTheBox) {
    const BoxCase& c = GetParam();
    const Eigen::VectorXd low = Eigen::Map<const Eigen::VectorXd>(c.low.data(), c.low.size());
    const Eigen::VectorXd high = Eigen::Map<const Eigen::VectorXd>(c.high.data(), c.high.size());
    const BoxExtreme best = MaximumOverBox(c.q, low, high);
    EXPECT_TRUE(best.Exact);
    for (std::size_t i = 0; i < c.best.size(); ++i) {
        EXPECT_NEAR(best.Point(static_cast<Eigen::Index>(i)), c.best[i], 1e-9) << i;
    }
    // The value and the point must belong together, since the grid below is compared with the
    // value only.
    EXPECT_DOUBLE_EQ(best.Value, c.q.Value(best.Point));
    // No point of a fine grid is better.
    const int steps = 60;
    // The vector at counts like an odometer, one digit from 0 to 60 per variable. Both ends are
    // included, so the corners and edges of the box are tried too: 61² = 3721 points for two
    // variables, 226981 for three.
    Eigen::VectorXd z(low.size());
    std::vector<int> at(static_cast<std::size_t>(low.size()), 0);
    while (true) {
        for (Eigen::Index i = 0; i < low.size(); ++i) {
            z(i) = low(i) + (high(i) - low(i)) * at[static_cast<std::size_t>(i)] / steps;
        }
        // The tolerance allows for rounding where a grid point falls on the maximum itself. ASSERT
        // stops at the first better point, or one wrong maximum could print thousands of failures.
        ASSERT_LE(c.q.Value(z), best.Value + 1e-9) << z.transpose();
        std::size_t i = 0;
        // Full digits go back to 0 and carry to the next: (60, 3) becomes (0, 4). When every digit
        // was full, i reaches the end and the whole grid has been visited.
        while (i < at.size() && at[i] == steps) {
            at[i++] = 0;
        }
        if (i == at.size()) {
            break;
        }
        ++at[i];
    }
    // The minimum gets a weaker check than the maximum: it must not exceed it and must be the
    // function's value at its own point, but it is not compared with the grid.
    const BoxExtreme lowest = MinimumOverBox(c.q, low, high);
    EXPECT_LE(lowest.Value, best.Value);
    EXPECT_DOUBLE_EQ(lowest.Value, c.q.Value(lowest.Point));
}

// The best point lies inside the box, on an edge and at a corner in turn, so stationary points and
// boundaries are both exercised. For the saddle z1² - z2² the best is at z1 = 3, the end farther
// from 0, and z2 = 0, with the value 9.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxMaximum,
    ::testing::Values(
        BoxCase{"InteriorMaximum",
                Form(78.6, {3.6, -1.6}, {{-3, -0.5}, {-0.5, -2}}),
                {-2, -2},
                {2, 2},
                {16.0 / 23, -13.2 / 23}},
        // -10 (z1 - 0.5)^2 - 8 (z2 - 1)^2 + 3 z1 z2: stationary at z2 = 350/311 > 1, so the
        // best lies on the edge z2 = 1, where -20 (z1 - 0.5) + 3 = 0.
        BoxCase{"MaximumOnAnEdge",
                Form(89.5, {10, 16}, {{-10, 1.5}, {1.5, -8}}),
                {-1, -1},
                {1, 1},
                {0.65, 1}},
        // Convex: a corner. 12 z1^2 + 2.3 z2^2 - 99.2 z1 + 44 z2 (the shipped model) is
        // largest at z1 = -4, z2 = 2.
        BoxCase{"ConvexAtACorner",
                Form(317.18, {-99.2, 44}, {{12, 0}, {0, 2.3}}),
                {-4, -2},
                {4, 2},
                {-4, 2}},
        BoxCase{
            "SaddleOnTheBoundary", Form(0, {0, 0}, {{1, 0}, {0, -1}}), {-1, -2}, {3, 2}, {3, 0}},
        BoxCase{"ThreeVariables",
                Form(1, {1, -2, 0.5}, {{-1, 0.2, 0}, {0.2, -2, 0.1}, {0, 0.1, 0.5}}),
                {-1, -1, -1},
                {1, 1, 1},
                {}},
        BoxCase{"OneVariable", Form(0, {-3}, {{-1.5}}), {-2}, {2}, {-1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxMaximum, ManyVariablesUseTheLocalSearch) {
    // Separable and concave: each variable's best is its own, here 0.5 * i clamped to [-1, 2].
    const int n = ExactBoxSearchVariables + 2;
    QuadraticForm q(n);
    for (int i = 0; i < n; ++i) {
        q.Square(i, i) = -1;
        // Each variable contributes -z² + i z, which is largest at z = i / 2: 1.5 for i = 3, while
        // from i = 4 on the upper limit 2 holds it.
        q.Linear(i) = 2 * 0.5 * i;
    }
    const BoxExtreme best =
        MaximumOverBox(q, Eigen::VectorXd::Constant(n, -1), Eigen::VectorXd::Constant(n, 2));
    // Exact is false above ExactBoxSearchVariables, even though the point found here is right:
    // with separable concave terms a local best is also the best of the whole box.
    EXPECT_FALSE(best.Exact);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(best.Point(i), std::min(2.0, 0.5 * i), 1e-12) << i;
    }
}

} // namespace

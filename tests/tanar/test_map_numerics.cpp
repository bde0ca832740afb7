// The numbers of a response map, checked on values worked by hand.
#include "MapNumerics.h"
#include "ModelOptimum.h"
#include "TanarFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Marks a grid point that has no value.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// The count is a wish, not a promise: Twos asks for 5 and gets 6 ticks, Fives asks for 2 and gets
// one.
struct TickCase {
    const char* name;
    double min;
    double max;
    int count;
    std::vector<double> ticks;
};

class MapTicks : public ::testing::TestWithParam<TickCase> {};

// The expected steps are range / count taken up to the next 1, 2 or 5 times a power of ten: 100 /
// 7 = 14.3 gives 20, 2 / 7 = 0.29 gives 0.5, 6 / 2 = 3 gives 5.
TEST_P(MapTicks, FallOnOneTwoOrFiveTimesAPowerOfTen) {
    const TickCase& c = GetParam();
    const std::vector<double> ticks = Ticks(c.min, c.max, c.count);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_NEAR(ticks[k], c.ticks[k], 1e-12) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapTicks,
    ::testing::Values(TickCase{"Twos", 0, 10, 5, {0, 2, 4, 6, 8, 10}},
                      TickCase{"HalvesThroughAnExactZero", -1, 1, 7, {-1, -0.5, 0, 0.5, 1}},
                      TickCase{"InsideTheRangeOnly", 150, 250, 7, {160, 180, 200, 220, 240}},
                      TickCase{"Fives", 3, 9, 2, {5}}, TickCase{"EmptyRange", 3, 3, 5, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapContours, LevelsDivideTheRangeIntoEqualBands) {
    const std::vector<double> levels = ContourLevels(10, 22, 4);
    // Four bands of (22 - 10) / 4 = 3 need three levels between them; the ends 10 and 22 are not
    // levels.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_DOUBLE_EQ(levels[0], 13);
    EXPECT_DOUBLE_EQ(levels[1], 16);
    EXPECT_DOUBLE_EQ(levels[2], 19);
}

TEST(MapContours, ACellCrossedOnceGivesOneSegmentAtTheInterpolatedPoints) {
    // grid[j][i]: 0 at (0, 0), 1 at (1, 0) and (0, 1), 2 at (1, 1); level 0.25.
    const std::vector<QLineF> segments = ContourSegments({{0, 1}, {1, 2}}, 0.25);
    ASSERT_EQ(segments.size(), 1u);
    // Points are in grid steps, x along i and y along j. The order of the two ends counts in the
    // comparison.
    EXPECT_EQ(segments[0], QLineF(QPointF(0.25, 0), QPointF(0, 0.25)));
    EXPECT_TRUE(ContourSegments({{0, 1}, {1, 2}}, 3).empty());
}

TEST(MapContours, ASaddleCellPairsItsCrossingsByTheCentre) {
    // 0 and 0 on one diagonal, 1 and 1 on the other: the centre (0.5) is not below 0.5, so
    // the lines cut off the low corners (0, 0) and (1, 1).
    const std::vector<QLineF> segments = ContourSegments({{0, 1}, {1, 0}}, 0.5);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], QLineF(QPointF(0.5, 0), QPointF(0, 0.5)));
    EXPECT_EQ(segments[1], QLineF(QPointF(1, 0.5), QPointF(0.5, 1)));
}

TEST(MapContours, ACellWithoutAValueHasNoLine) {
    EXPECT_TRUE(ContourSegments({{0, 1}, {1, Nan}}, 0.5).empty());
    // The missing value is a corner of both cells, so neither has a line, although 0.5 is crossed
    // between the first two values of the top row.
    EXPECT_EQ(ContourSegments({{0, 1, 2}, {1, Nan, 3}}, 0.5).size(), 0u);
    EXPECT_EQ(ContourSegments({{0, 1, 2}, {0, 1, 2}}, 1.5).size(), 1u);
}

TEST(MapGrid, HoldsTheNoiseFreeResponseAtEvenlySpacedSettings) {
    const HiddenModel model = ModelOf("");
    const int a = model.ModelFactors.front();
    const int b = model.ModelFactors.back();
    const FactorTable& f = model.Loaded.Factors;
    const std::pair x{f.FactorMin(a), f.FactorMax(a)};
    const std::pair y{f.FactorMin(b), f.FactorMax(b)};
    const ResponseGridValues grid = ResponseGrid(model, x, y, 4, 2);
    // 4 and 2 are numbers of intervals, so there are 5 settings of x and 3 of y, with y as the
    // outer index.
    ASSERT_EQ(grid.size(), 3u);
    ASSERT_EQ(grid[0].size(), 5u);
    Eigen::VectorXd point(2);
    point << x.first + (x.second - x.first) * 3 / 4, y.first + (y.second - y.first) * 2 / 2;
    // Compared without a tolerance, so the setting above must round to the same double as the
    // grid's own.
    EXPECT_EQ(grid[2][3], NoiseFreeResponse(model, FullSetting(model, point)));
    point << x.first, y.first;
    EXPECT_EQ(grid[0][0], NoiseFreeResponse(model, FullSetting(model, point)));
    EXPECT_TRUE(std::isfinite(grid[1][2]));
}

TEST(MapGrid, FiniteRangeSkipsMissingValuesAndWidensAFlatOne) {
    EXPECT_EQ(FiniteRange({{3, Nan}, {-2, 7}}), std::make_pair(-2.0, 7.0));
    // A flat range would have zero width, so its upper end is raised by 1.
    EXPECT_EQ(FiniteRange({{5, 5}, {Nan, 5}}), std::make_pair(5.0, 6.0));
}

} // namespace

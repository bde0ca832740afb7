/*
 * Checks the least-squares fit of a full quadratic against data whose answer is known beforehand.
 * The fitting tests build a design matrix with one row per run and one column per factor, make a
 * response vector to go with it, and hand both to FitFullQuadratic. FullGrid and Rows supply
 * designs, Evaluate turns chosen coefficients into noise-free responses. Coefficients and expected
 * flags are matched to terms purely by position, so the tests lean on the term order that the
 * first of them pins down.
 */
#include "GradeReport.h"
#include "QuadraticFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Rows of every combination of `levels` over `factors` factors.
Eigen::MatrixXd FullGrid(int factors, const std::vector<double>& levels) {
    const int rows = static_cast<int>(std::pow(levels.size(), factors));
    Eigen::MatrixXd x(rows, factors);
    for (int r = 0; r < rows; ++r) {
        // The row number is read as digits in base levels.size(), first factor fastest. With
        // levels -1, 0, 1 and r = 5: 5 % 3 = 2 gives 1, then 1 % 3 = 1 gives 0, then 0 gives -1,
        // so the row is (1, 0, -1).
        int rest = r;
        for (int i = 0; i < factors; ++i) {
            x(r, i) = levels[static_cast<std::size_t>(rest) % levels.size()];
            rest /= static_cast<int>(levels.size());
        }
    }
    return x;
}

// Entry k of beta belongs to entry k of terms. The index is unchecked, so beta needs at least as
// many entries as there are terms.
Eigen::VectorXd Evaluate(const std::vector<FitTerm>& terms, const std::vector<double>& beta,
                         const Eigen::MatrixXd& x) {
    Eigen::VectorXd y = Eigen::VectorXd::Zero(x.rows());
    for (Eigen::Index r = 0; r < x.rows(); ++r) {
        for (std::size_t k = 0; k < terms.size(); ++k) {
            y(r) += beta[k] * terms[k].Value(x.row(r).transpose());
        }
    }
    return y;
}

// The order is constant, linear terms, squares, then cross products. A change here shifts the
// meaning of every positional beta vector and estimable list below. The display names use ² and ·,
// the JSON names plain ASCII.
TEST(QuadraticFit, TermsInOrderWithTheirNames) {
    std::vector<std::string> names;
    std::vector<std::string> json;
    for (const FitTerm& t : FullQuadraticTerms(3)) {
        names.push_back(t.Name().toStdString());
        json.push_back(t.JsonName().toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"konstans", "x1", "x2", "x3", "x1²", "x2²", "x3²",
                                               "x1·x2", "x1·x3", "x2·x3"}));
    EXPECT_EQ(json, (std::vector<std::string>{"1", "x1", "x2", "x3", "x1^2", "x2^2", "x3^2",
                                              "x1*x2", "x1*x3", "x2*x3"}));
}

TEST(QuadraticFit, ExactDataGivesBackEveryCoefficient) {
    const auto terms = FullQuadraticTerms(3);
    // In term order: constant 5, linear -1, 2, 0.5, squares 3, -2, 0.25, cross products 1.5,
    // -0.75, 0.125.
    const std::vector<double> beta{5, -1, 2, 0.5, 3, -2, 0.25, 1.5, -0.75, 0.125};
    const Eigen::MatrixXd x = FullGrid(3, {-1, 0, 1});
    const QuadraticFit fit = FitFullQuadratic(x, Evaluate(terms, beta, x));
    EXPECT_EQ(fit.Observations, 27);
    EXPECT_EQ(fit.Parameters, 10);
    // 27 runs less 10 estimated coefficients.
    EXPECT_EQ(fit.ResidualDof, 17);
    EXPECT_EQ(fit.DistinctPoints, 27);
    for (std::size_t k = 0; k < beta.size(); ++k) {
        EXPECT_TRUE(fit.Terms[k].Estimable);
        EXPECT_NEAR(fit.Terms[k].Fitted, beta[k], 1e-12) << k;
        // The responses carry no noise, so the residuals and with them the standard errors vanish
        // up to rounding.
        EXPECT_NEAR(fit.Terms[k].Se, 0, 1e-12) << k;
    }
    EXPECT_NEAR(fit.RSquared, 1, 1e-15);
    EXPECT_FALSE(fit.LackOfFit); // no point is repeated
    // The fitted model, as a quadratic form, is the same function.
    const QuadraticForm q = fit.Model(3);
    // Three levels per factor determine a full quadratic uniquely, so agreement at these 27 points
    // means agreement everywhere.
    for (Eigen::Index r = 0; r < x.rows(); ++r) {
        EXPECT_NEAR(q.Value(x.row(r).transpose()), Evaluate(terms, beta, x)(r), 1e-12);
    }
}

// The name becomes the suffix of the generated test, so it must be unique and made of letters,
// digits or underscores.
struct EstimableCase {
    const char* name;
    Eigen::MatrixXd x;
    std::vector<bool> estimable; // per term of the full quadratic in two factors
};

class Estimable : public ::testing::TestWithParam<EstimableCase> {};

// Of terms with dependent columns the earlier one stays: with runs (-1, -1) and (1, 1) the x2
// column equals x1, so x2 goes and x1 is kept. A factor held at 0 gives zero columns for itself,
// its square and its cross product.
TEST_P(Estimable, TermsTheDesignCannotTellApartAreLeftOut) {
    const EstimableCase& c = GetParam();
    // The expected flags depend on the design alone, so a plain ramp serves as the response.
    const Eigen::VectorXd y = Eigen::VectorXd::LinSpaced(c.x.rows(), 1, 2);
    const QuadraticFit fit = FitFullQuadratic(c.x, y);
    std::vector<bool> estimable;
    for (const FittedTerm& t : fit.Terms) {
        estimable.push_back(t.Estimable);
        if (!t.Estimable) {
            // An omitted term must read as exactly zero, hence EXPECT_EQ and no tolerance.
            EXPECT_EQ(t.Fitted, 0.0);
        }
    }
    EXPECT_EQ(estimable, c.estimable);
}

// Always builds two columns, so each inner list must hold at least two values; the second is read
// without a check.
Eigen::MatrixXd Rows(std::initializer_list<std::initializer_list<double>> rows) {
    Eigen::MatrixXd x(static_cast<Eigen::Index>(rows.size()), 2);
    Eigen::Index r = 0;
    for (const auto& row : rows) {
        x(r, 0) = *row.begin();
        x(r, 1) = *(row.begin() + 1);
        ++r;
    }
    return x;
}

// Terms: 1, x1, x2, x1², x2², x1·x2.
INSTANTIATE_TEST_SUITE_P(
    Table, Estimable,
    ::testing::Values(
        // Two levels: each square is the constant column again.
        EstimableCase{"TwoLevelFactorial",
                      Rows({{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}),
                      {true, true, true, false, false, true}},
        EstimableCase{"FactorHeldFixed",
                      Rows({{-1, 0}, {0, 0}, {1, 0}, {1, 0}}),
                      {true, true, false, true, false, false}},
        EstimableCase{"ThreeLevels", FullGrid(2, {-1, 0, 1}), {true, true, true, true, true, true}},
        EstimableCase{"FewerRunsThanTerms",
                      Rows({{-1, -1}, {1, 1}}),
                      {true, true, false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuadraticFit, LackOfFitTellsACubicFromAQuadratic) {
    // One factor at five levels, each run three times, with the same small disturbances.
    const std::vector<double> levels{-2, -1, 0, 1, 2};
    // The three values sum to zero, so the mean of each level lies exactly on the curve and the
    // quadratic data leave no lack of fit.
    const double disturbance[3] = {0.1, -0.05, -0.05};
    Eigen::MatrixXd x(15, 1);
    Eigen::VectorXd quadratic(15);
    Eigen::VectorXd cubic(15);
    for (int r = 0; r < 15; ++r) {
        // Integer division keeps three consecutive rows on one level: rows 0 to 2 at -2, rows 3 to
        // 5 at -1.
        const double z = levels[static_cast<std::size_t>(r / 3)];
        x(r, 0) = z;
        quadratic(r) = 1 + z - 0.5 * z * z + disturbance[r % 3];
        cubic(r) = quadratic(r) + z * z * z;
    }
    for (const auto& [y, misfit] : {std::pair{quadratic, false}, std::pair{cubic, true}}) {
        const QuadraticFit fit = FitFullQuadratic(x, y);
        ASSERT_TRUE(fit.LackOfFit);
        // 15 runs less 5 distinct levels give 10; 5 levels less 3 coefficients give 2.
        EXPECT_EQ(fit.LackOfFit->PureErrorDof, 10);
        EXPECT_EQ(fit.LackOfFit->LackOfFitDof, 2);
        // Within each level: 0.01 + 0.0025 + 0.0025 = 0.015 around the mean.
        EXPECT_NEAR(fit.LackOfFit->PureErrorSs, 5 * 0.015, 1e-12);
        ASSERT_TRUE(fit.PureErrorSd);
        EXPECT_NEAR(*fit.PureErrorSd, std::sqrt(0.075 / 10), 1e-12);
        if (misfit) {
            // The best line through z³ at these levels has slope 3.4 and leaves -1.2, 2.4, 0,
            // -2.4, 1.2. Their squares sum to 14.4, or 43.2 over three repeats, so F = (43.2 / 2)
            // / (0.075 / 10) = 2880.
            EXPECT_LT(fit.LackOfFit->P, 1e-6);
        } else {
            EXPECT_NEAR(fit.LackOfFit->F, 0, 1e-9);
            EXPECT_NEAR(fit.LackOfFit->P, 1, 1e-9);
        }
    }
}

TEST(QuadraticFit, NinetyFivePercentIntervalsCoverNinetyFivePercentOfTheTime) {
    // A central composite design in two factors with normal noise from a fixed seed: over many
    // data sets the intervals must hold the true coefficients about 95% of the time. A wrong
    // standard error or t quantile moves that share far off.
    const auto terms = FullQuadraticTerms(2);
    const std::vector<double> beta{10, 1, -2, 0.5, -1, 0.75};
    const Eigen::MatrixXd x = Rows({{-1, -1},
                                    {1, -1},
                                    {-1, 1},
                                    {1, 1},
                                    {-1.414, 0},
                                    {1.414, 0},
                                    {0, -1.414},
                                    {0, 1.414},
                                    {0, 0},
                                    {0, 0},
                                    {0, 0},
                                    {0, 0}});
    const Eigen::VectorXd mean = Evaluate(terms, beta, x);
    std::mt19937 generator(20240601);
    std::normal_distribution<double> noise(0, 0.5);
    int covered = 0;
    int intervals = 0;
    for (int set = 0; set < 500; ++set) {
        // Starts again from the noise-free mean, so noise does not pile up from one data set to
        // the next.
        Eigen::VectorXd y = mean;
        for (Eigen::Index r = 0; r < y.size(); ++r) {
            y(r) += noise(generator);
        }
        const QuadraticFit fit = FitFullQuadratic(x, y);
        for (std::size_t k = 0; k < terms.size(); ++k) {
            covered += WithinInterval(fit, fit.Terms[k], beta[k]) ? 1 : 0;
            ++intervals;
        }
    }
    // 500 sets of 6 terms give 3000 intervals, so the bounds below mean more than 2805 and fewer
    // than 2895 hits. The cast matters: integer division would give 0 for any share below one.
    const double share = static_cast<double>(covered) / intervals;
    EXPECT_GT(share, 0.935);
    EXPECT_LT(share, 0.965);
}

} // namespace

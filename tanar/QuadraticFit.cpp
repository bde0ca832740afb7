/*
 * Fits the full quadratic by least squares and records for each term its estimate, its standard
 * error and whether the design supports it. FitFullQuadratic walks the terms in order, keeps a
 * column only if it raises the rank, solves by QR and then uses repeated points to split the
 * residual into pure error and lack of fit. Every term keeps an entry, and the list `used` ties
 * column k of the design matrix to its entry. Model turns the estimates into a QuadraticForm,
 * where a dropped term adds 0.
 */
#include "QuadraticFit.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <limits>
#include <map>

QString FitTerm::Name() const {
    switch (Factors.size()) {
    case 0:
        return QStringLiteral("konstans");
    case 1:
        return QStringLiteral("x%1").arg(Factors[0] + 1);
    default:
        return Factors[0] == Factors[1]
                   ? QStringLiteral("x%1").arg(Factors[0] + 1) + QStringLiteral("²")
                   : QStringLiteral("x%1·x%2").arg(Factors[0] + 1).arg(Factors[1] + 1);
    }
}

QString FitTerm::JsonName() const {
    switch (Factors.size()) {
    case 0:
        return QStringLiteral("1");
    case 1:
        return QStringLiteral("x%1").arg(Factors[0] + 1);
    default:
        return Factors[0] == Factors[1]
                   ? QStringLiteral("x%1^2").arg(Factors[0] + 1)
                   : QStringLiteral("x%1*x%2").arg(Factors[0] + 1).arg(Factors[1] + 1);
    }
}

double FitTerm::Value(const Eigen::VectorXd& coded) const {
    // The empty product makes the constant term a column of ones.
    double value = 1;
    for (const int i : Factors) {
        value *= coded(i);
    }
    return value;
}

// The order decides which of two indistinguishable terms survives. When a factor takes only the
// coded levels -1 and 1, its square equals the constant's column, so the square is dropped. Three
// factors give 1 + 3 + 3 + 3 = 10 terms.
std::vector<FitTerm> FullQuadraticTerms(int factors) {
    std::vector<FitTerm> terms{FitTerm{}};
    for (int i = 0; i < factors; ++i) {
        terms.push_back({{i}});
    }
    for (int i = 0; i < factors; ++i) {
        terms.push_back({{i, i}});
    }
    for (int i = 0; i < factors; ++i) {
        for (int j = i + 1; j < factors; ++j) {
            terms.push_back({{i, j}});
        }
    }
    return terms;
}

QuadraticForm QuadraticFit::Model(int factors) const {
    // `factors` must exceed every index found in Terms, as the indices address this form directly.
    QuadraticForm q(factors);
    for (const FittedTerm& t : Terms) {
        const auto& f = t.Term.Factors;
        if (f.empty()) {
            q.Constant += t.Fitted;
        } else if (f.size() == 1) {
            q.Linear(f[0]) += t.Fitted;
        } else if (f[0] == f[1]) {
            q.Square(f[0], f[0]) += t.Fitted;
        } else {
            // z'Hz counts a product twice, once from each half of H, so a coefficient of 3 is
            // stored as 1.5 and 1.5.
            q.Square(f[0], f[1]) += t.Fitted / 2;
            q.Square(f[1], f[0]) += t.Fitted / 2;
        }
    }
    return q;
}

namespace {

// A column adds to the ones before it when the rank grows with it.
bool AddsToRank(const Eigen::MatrixXd& columns) {
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(columns);
    // Pivots below 1e-9 of the largest count as zero, so a column that differs from a combination
    // of the others only by rounding adds nothing.
    qr.setThreshold(1e-9);
    return qr.rank() == columns.cols();
}

} // namespace

QuadraticFit FitFullQuadratic(const Eigen::MatrixXd& coded, const Eigen::VectorXd& y) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int n = static_cast<int>(coded.rows());
    const int factors = static_cast<int>(coded.cols());
    QuadraticFit fit;
    fit.Observations = n;

    Eigen::MatrixXd x(n, 0);
    std::vector<std::size_t> used;
    for (const FitTerm& term : FullQuadraticTerms(factors)) {
        Eigen::VectorXd column(n);
        for (int r = 0; r < n; ++r) {
            column(r) = term.Value(coded.row(r).transpose());
        }
        Eigen::MatrixXd wider(n, x.cols() + 1);
        wider << x, column;
        FittedTerm fitted{term, false, 0, nan};
        // A matrix with more columns than rows cannot have full column rank, so the decomposition
        // is skipped once the columns use up the rows.
        if (n > x.cols() && AddsToRank(wider)) {
            x = wider;
            fitted.Estimable = true;
            // Taken before the push below, the size is the index this term is about to get.
            used.push_back(fit.Terms.size());
        }
        fit.Terms.push_back(fitted);
    }
    const int p = static_cast<int>(x.cols());
    fit.Parameters = p;
    fit.ResidualDof = n - p;

    // Rows count as repeats only when all their coded values are exactly equal.
    std::map<std::vector<double>, std::vector<int>> points;
    for (int r = 0; r < n; ++r) {
        const Eigen::VectorXd row = coded.row(r).transpose();
        points[std::vector<double>(row.data(), row.data() + row.size())].push_back(r);
    }
    fit.DistinctPoints = static_cast<int>(points.size());
    // Reached only with no observations, since the column of ones is kept as soon as there is one
    // row. The mean and the QR below need data.
    if (p == 0) {
        fit.ResidualSd = fit.TQuantile = nan;
        return fit;
    }

    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(x);
    const Eigen::VectorXd beta = qr.solve(y);
    const Eigen::VectorXd residual = y - x * beta;
    fit.Rss = residual.squaredNorm();
    const double total = (y.array() - y.mean()).matrix().squaredNorm();
    // When all responses are equal there is no variation to explain, and NaN stands in for a
    // division by 0.
    fit.RSquared = total > 0 ? 1 - fit.Rss / total : nan;

    // (X'X)^-1 = R^-1 R^-T
    const Eigen::MatrixXd r = qr.matrixQR().topLeftCorner(p, p).triangularView<Eigen::Upper>();
    // Working from R avoids forming X'X, which would square the condition number. R can be
    // inverted because only independent columns were kept.
    const Eigen::MatrixXd rInverse =
        r.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(p, p));
    const Eigen::VectorXd unscaledVariance = (rInverse * rInverse.transpose()).diagonal();
    // With as many parameters as observations the variance would be 0 / 0; the standard errors
    // then keep the NaN they were created with.
    if (fit.ResidualDof > 0) {
        const double variance = fit.Rss / fit.ResidualDof;
        fit.ResidualSd = std::sqrt(variance);
        fit.TQuantile = boost::math::quantile(
            boost::math::students_t(static_cast<double>(fit.ResidualDof)), 0.975);
        for (int k = 0; k < p; ++k) {
            fit.Terms[used[static_cast<std::size_t>(k)]].Se =
                std::sqrt(variance * unscaledVariance(k));
        }
    } else {
        fit.ResidualSd = fit.TQuantile = nan;
    }
    for (int k = 0; k < p; ++k) {
        fit.Terms[used[static_cast<std::size_t>(k)]].Fitted = beta(k);
    }

    double pureSs = 0;
    for (const auto& [point, rows] : points) {
        double mean = 0;
        for (const int row : rows) {
            mean += y(row);
        }
        mean /= static_cast<double>(rows.size());
        // Responses 4 and 6 at one point have mean 5 and add 2; a point with a single run adds 0.
        for (const int row : rows) {
            pureSs += (y(row) - mean) * (y(row) - mean);
        }
    }
    // The residual's n - p degrees of freedom split in two: 13 runs on 9 points with 6 terms give
    // 4 for pure error and 3 for lack of fit.
    const int pureDof = n - fit.DistinctPoints;
    const int lackDof = fit.DistinctPoints - p;
    if (pureDof > 0) {
        fit.PureErrorSd = std::sqrt(pureSs / pureDof);
    }
    // Repeats that agree exactly leave no pure error to divide by, so no test is made.
    if (pureDof > 0 && lackDof > 0 && pureSs > 0) {
        LackOfFitTest test;
        test.PureErrorSs = pureSs;
        test.PureErrorDof = pureDof;
        // Rss cannot be below the pure error except by rounding, and a negative F would lie
        // outside the distribution's domain.
        test.LackOfFitSs = std::max(0.0, fit.Rss - pureSs);
        test.LackOfFitDof = lackDof;
        test.F = (test.LackOfFitSs / lackDof) / (pureSs / pureDof);
        // The complement computes the upper tail directly, which keeps the digits of a tiny P that
        // 1 - cdf would lose.
        test.P = boost::math::cdf(boost::math::complement(
            boost::math::fisher_f(static_cast<double>(lackDof), static_cast<double>(pureDof)),
            test.F));
        fit.LackOfFit = test;
    }
    return fit;
}

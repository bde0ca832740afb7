/*
 * Splits a fit's terms into estimable and aliased ones, then writes each aliased column as a
 * least-squares combination of the estimable columns. AnalyseAliases stores the weights in
 * Complete, and AliasesOf reads one column of it to find what is mixed into an estimate. Expected
 * and AliasText both go through AliasesOf, so the numbers and the text shown for a term agree.
 */
#include "AliasSets.h"

#include <algorithm>
#include <cmath>

namespace {

// Weights that differ from a simple fraction by rounding only are shown as the fraction.
constexpr double Negligible = 1e-9;

} // namespace

AliasAnalysis AnalyseAliases(const Eigen::MatrixXd& coded, const QuadraticFit& fit) {
    AliasAnalysis result;
    for (std::size_t t = 0; t < fit.Terms.size(); ++t) {
        (fit.Terms[t].Estimable ? result.Estimable : result.Aliased).push_back(t);
    }
    const auto n = coded.rows();
    const auto column = [&](std::size_t t) {
        Eigen::VectorXd c(n);
        for (Eigen::Index r = 0; r < n; ++r) {
            c(r) = fit.Terms[t].Term.Value(coded.row(r).transpose());
        }
        return c;
    };
    const auto e = static_cast<Eigen::Index>(result.Estimable.size());
    const auto a = static_cast<Eigen::Index>(result.Aliased.size());
    // Sized before the early return, so AliasesOf can index it even when there are no
    // observations; the weights are then zero and no aliases are listed.
    result.Complete = Eigen::MatrixXd::Zero(a, e);
    if (a == 0 || e == 0 || n == 0) {
        return result;
    }
    Eigen::MatrixXd x(n, e);
    for (Eigen::Index j = 0; j < e; ++j) {
        x.col(j) = column(result.Estimable[static_cast<std::size_t>(j)]);
    }
    // One factorisation serves every aliased column, as only the right-hand side changes.
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(x);
    for (Eigen::Index i = 0; i < a; ++i) {
        const Eigen::VectorXd target = column(result.Aliased[static_cast<std::size_t>(i)]);
        Eigen::VectorXd weights = qr.solve(target);
        // The cutoff follows the largest weight but never drops below 1e-9: with weights 0.25 and
        // 1e-16 the scale is 1 and the second becomes exactly 0. AliasesOf tests for non-zero, so
        // rounding residue would otherwise be listed as an alias.
        const double scale = std::max(1.0, weights.cwiseAbs().maxCoeff());
        for (Eigen::Index j = 0; j < e; ++j) {
            if (std::abs(weights(j)) < Negligible * scale) {
                weights(j) = 0;
            }
        }
        result.Complete.row(i) = weights.transpose();
    }
    return result;
}

std::vector<std::pair<std::size_t, double>> AliasAnalysis::AliasesOf(std::size_t term) const {
    std::vector<std::pair<std::size_t, double>> result;
    const auto it = std::find(Estimable.begin(), Estimable.end(), term);
    // A term that is itself aliased has no column in Complete and gets an empty list.
    if (it == Estimable.end()) {
        return result;
    }
    const auto j = static_cast<Eigen::Index>(it - Estimable.begin());
    for (std::size_t i = 0; i < Aliased.size(); ++i) {
        const double w = Complete(static_cast<Eigen::Index>(i), j);
        if (w != 0) {
            result.push_back({Aliased[i], w});
        }
    }
    return result;
}

double AliasAnalysis::Expected(std::size_t term,
                               const std::vector<double>& trueCoefficients) const {
    // trueCoefficients must follow the order of the fit's terms. With 3 for x1², 2 for x2² and a
    // weight of 1/4 the result is 3 + 0.5 = 3.5.
    double value = trueCoefficients[term];
    for (const auto& [aliased, weight] : AliasesOf(term)) {
        value += weight * trueCoefficients[aliased];
    }
    return value;
}

namespace {

// "x2²/4", "2·x2²", "x2²": a weight whose inverse is a whole number is shown as a divisor.
QString WeightedTerm(const QString& name, double weight, const NumberStyle& number) {
    const double magnitude = std::abs(weight);
    if (std::abs(magnitude - 1) < Negligible) {
        return name;
    }
    // The sign is left to AliasText. A weight of 0.25 has the inverse 4 and gives "x2²/4"; 0.4 has
    // 2.5, not whole, and is written as a multiple.
    const double inverse = 1 / magnitude;
    if (magnitude < 1 && std::abs(inverse - std::round(inverse)) < 1e-9 * inverse) {
        return QStringLiteral("%1/%2").arg(name).arg(std::round(inverse), 0, 'f', 0);
    }
    return QStringLiteral("%1·%2").arg(number(magnitude), name);
}

} // namespace

QString AliasText(const AliasAnalysis& aliases, const QuadraticFit& fit, std::size_t term,
                  const NumberStyle& number) {
    QString text = fit.Terms[term].Term.Name();
    for (const auto& [aliased, weight] : aliases.AliasesOf(term)) {
        text += weight < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
        text += WeightedTerm(fit.Terms[aliased].Term.Name(), weight, number);
    }
    return text;
}

/*
 * Sorts each factor by whether an estimable term holds it and, failing that, by how many distinct
 * values the data has for it.
 */
#include "FactorDetermination.h"

#include <algorithm>
#include <set>

std::vector<FactorDetermination> DetermineFactors(const QuadraticFit& fit,
                                                  const std::vector<std::vector<double>>& settings,
                                                  int factorCount) {
    std::vector<FactorDetermination> result(static_cast<std::size_t>(factorCount));
    for (int i = 0; i < factorCount; ++i) {
        FactorDetermination& d = result[static_cast<std::size_t>(i)];
        std::set<double> levels;
        for (const auto& row : settings) {
            levels.insert(row[static_cast<std::size_t>(i)]);
        }
        d.Levels = static_cast<int>(levels.size());
        // Term factors are counted from zero, like i; a single estimable linear, square or cross
        // term is enough.
        const bool inFit = std::any_of(fit.Terms.begin(), fit.Terms.end(), [&](const auto& t) {
            const auto& f = t.Term.Factors;
            return t.Estimable && std::find(f.begin(), f.end(), i) != f.end();
        });
        if (inFit) {
            // This test comes before the level count, so Level is set only for a held factor; with
            // no rows it is 0.
            d.Kind = FactorFitKind::Determined;
        } else if (d.Levels <= 1) {
            d.Kind = FactorFitKind::HeldConstant;
            d.Level = levels.empty() ? 0 : *levels.begin();
        } else {
            d.Kind = FactorFitKind::Undetermined;
        }
    }
    return result;
}

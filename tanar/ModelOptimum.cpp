/*
 * Finds the stationary point of the coded quadratic and the best and worst settings in the factor
 * box, then carries them to natural units and asks the engine for the response. The search runs in
 * coded units throughout; FullSetting widens a point of the model factors to the full list of
 * factors that NoiseFreeResponse takes.
 */
#include "ModelOptimum.h"

// Works on a copy of the starting values, in which ModelFactors gives the 1-based places to
// overwrite.
std::vector<double> FullSetting(const HiddenModel& model, const Eigen::VectorXd& natural) {
    std::vector<double> setting = model.Loaded.Factors.FactorValue.Values();
    for (std::size_t k = 0; k < model.ModelFactors.size(); ++k) {
        setting[static_cast<std::size_t>(model.ModelFactors[k] - 1)] =
            natural(static_cast<Eigen::Index>(k));
    }
    return setting;
}

ModelOptimum FindModelOptimum(const HiddenModel& model) {
    ModelOptimum result;
    const int n = static_cast<int>(model.ModelFactors.size());
    Eigen::VectorXd low(n);
    Eigen::VectorXd high(n);
    for (int k = 0; k < n; ++k) {
        low(k) = model.CodedMin(model.ModelFactors[static_cast<std::size_t>(k)]);
        high(k) = model.CodedMax(model.ModelFactors[static_cast<std::size_t>(k)]);
    }
    const auto toNatural = [&](const Eigen::VectorXd& coded) {
        Eigen::VectorXd natural(n);
        for (int k = 0; k < n; ++k) {
            natural(k) = model.ToNatural(model.ModelFactors[static_cast<std::size_t>(k)], coded(k));
        }
        return natural;
    };

    result.Stationary = FindStationaryPoint(model.Coded);
    if (result.Stationary.Point) {
        const Eigen::VectorXd& z = *result.Stationary.Point;
        result.StationaryNatural = toNatural(z);
        result.StationaryInside = true;
        for (int k = 0; k < n; ++k) {
            // A point on the border may land just outside by rounding, so a billionth of the box's
            // width is allowed on each side.
            const double slack = 1e-9 * (high(k) - low(k));
            result.StationaryInside =
                result.StationaryInside && z(k) >= low(k) - slack && z(k) <= high(k) + slack;
        }
    }

    const BoxExtreme largest = MaximumOverBox(model.Coded, low, high);
    const BoxExtreme smallest = MinimumOverBox(model.Coded, low, high);
    BoxExtreme best = largest;
    BoxExtreme worst = smallest;
    // For the reciprocal the smallest model value gives the largest response: over 2 to 5 the best
    // is 1/2. Over −1 to 3 the model value passes through 0 and Bounded becomes false. The best
    // fields are filled in even then, so a caller must look at Bounded before using them.
    if (!model.TransformRules().ResponseGrowsWithModel) {
        result.Bounded = !(smallest.Value <= 0 && largest.Value >= 0);
        best = smallest;
        worst = largest;
    }
    result.WorstCoded = worst.Point;
    result.WorstResponse = NoiseFreeResponse(model, FullSetting(model, toNatural(worst.Point)));
    result.BestCoded = best.Point;
    result.BestNatural = toNatural(best.Point);
    result.BestModelValue = best.Value;
    result.BestResponse = NoiseFreeResponse(model, FullSetting(model, result.BestNatural));
    return result;
}

/*
 * Computes one simulated measurement from the current factor values. SimulateResponse converts the
 * factors to coded units, evaluates the signed quadratic model, draws noise and applies the
 * transform, writing its steps into the Experiment and returning the first fault it meets.
 * ObtainMeasurement repeats it while the result is exactly 0, and SimulationFaultText turns a
 * fault into a sentence for the user. The draws advance the experiment's random source, so each
 * call starts from the state the previous one left.
 */
#include "ResponseSimulation.h"

#include <cmath>

// Maps min to codedLow and max to codedHigh without clamping. With 20 to 80 coded as -1 to 1, the
// value 65 gives 2 * 45 / 60 - 1 = 0.5. The caller must rule out max equal to min.
double ToCodedUnits(double value, double min, double max, double codedLow, double codedHigh) {
    return (codedHigh - codedLow) * (value - min) / (max - min) + codedLow;
}

double MeasurementNoise(Experiment& experiment, double mean, double sigma) {
    float sum = 0.0f;
    for (int draw = 0; draw < NoiseDraws; ++draw) {
        experiment.Random.ReseedFromClock();
        sum += experiment.Random.Draw();
    }
    // The centre is subtracted in single precision and the result widened only for the division;
    // widening earlier could change the low digits.
    const float difference = sum - static_cast<float>(NoiseCentre);
    experiment.Simulation.NoiseSum = static_cast<double>(difference) / NoiseDivisor();
    return mean + sigma * experiment.Simulation.NoiseSum;
}

namespace {

SimulationResult Fault(SimulationFault fault, int factor = 0) {
    return SimulationResult{0.0, fault, factor};
}

bool IsFactorNumber(const FactorTable& f, int i) {
    return i >= 1 && i <= f.FactorCount;
}

} // namespace

SimulationResult SimulateResponse(Experiment& experiment) {
    FactorTable& f = experiment.Factors;
    const ModelParameters& m = experiment.Model;
    SimulationState& s = experiment.Simulation;

    for (int i = 1; i <= f.FactorCount; ++i) {
        // Tested before the conversion, which would otherwise divide by zero.
        if (f.FactorMax(i) == f.FactorMin(i)) {
            return Fault(SimulationFault::EmptyFactorRange, i);
        }
        f.CodedValue(i) = ToCodedUnits(f.FactorValue(i), f.FactorMin(i), f.FactorMax(i),
                                       f.CodedLow(i), f.CodedHigh(i));
        // Also for a factor outside the model: no step of a valid result is non-finite.
        if (!std::isfinite(f.CodedValue(i))) {
            return Fault(SimulationFault::NonFinite, i);
        }
    }
    // Both term factors must be checked before they index CodedValue below, which holds entries 1
    // to FactorCount.
    if (!IsFactorNumber(f, m.TermFactorA)) {
        return Fault(SimulationFault::TermFactorOutOfRange, m.TermFactorA);
    }
    if (!IsFactorNumber(f, m.TermFactorB)) {
        return Fault(SimulationFault::TermFactorOutOfRange, m.TermFactorB);
    }

    const double zA = f.CodedValue(m.TermFactorA);
    const double zB = f.CodedValue(m.TermFactorB);
    const auto& c = m.ModelCoef;
    // A ResponseSign of 0 drops all the terms and leaves only c[11].
    const double sign = m.ResponseSign > 0 ? 1.0 : (m.ResponseSign < 0 ? -1.0 : 0.0);
    const double terms = c[0] * std::pow(zA - c[1], 2.0) + c[2] * std::pow(zB - c[3], 2.0) +
                         c[4] * (zA - c[5]) * (zB - c[6]) + c[7] * (zA - c[8]) +
                         c[9] * (zB - c[10]);
    s.ModelValue = sign * terms + c[11];
    if (!std::isfinite(s.ModelValue)) {
        return Fault(SimulationFault::NonFinite); // an overflow, e.g. 1 / infinity would hide it
    }

    // Drawn before the transform is looked at, so the random source advances by the same number of
    // draws even when no transform uses the noise. With a mean of 0, NoiseValue is sigma times the
    // standardised sum.
    s.NoiseValue = MeasurementNoise(experiment, 0.0, m.NoiseSigma);
    if (!std::isfinite(s.NoiseValue)) {
        return Fault(SimulationFault::NonFinite);
    }

    // Each intermediate is checked: 1 / infinity or exp(-infinity) would look like a result.
    const double sum = s.ModelValue + s.NoiseValue;
    const TransformRule& rule = RuleOf(m.TransformKind);
    switch (m.TransformKind) {
    case Transform::Additive:
        s.ModelValue = sum;
        break;
    case Transform::Reciprocal:
        if (!std::isfinite(sum)) {
            return Fault(SimulationFault::NonFinite);
        }
        // A sum of 0 has no reciprocal; ModelValue then keeps the noise-free value, and that is
        // returned.
        if (sum != 0.0) {
            s.ModelValue = rule.Forward(sum);
        }
        break;
    case Transform::Multiplicative: {
        // Here the noise is added to the value's NoiseScale, not to the value itself, so the
        // noise-free value has to be positive and the sum computed above is not used.
        if (s.ModelValue <= 0.0) {
            return Fault(SimulationFault::LogOfNonPositive);
        }
        // A non-finite exponent is no result, even where exp() would make it 0 or infinite.
        if (!std::isfinite(rule.NoiseScale(s.ModelValue) + s.NoiseValue)) {
            return Fault(SimulationFault::NonFinite);
        }
        s.ModelValue = WithMultiplicativeNoise(s.ModelValue, s.NoiseValue);
        break;
    }
    case Transform::SquareRoot:
        if (!std::isfinite(sum)) {
            return Fault(SimulationFault::NonFinite);
        }
        // A sum of exactly 0 passes; a zero result is left to ObtainMeasurement.
        if (sum < 0.0) {
            return Fault(SimulationFault::SqrtOfNegative);
        }
        s.ModelValue = rule.Forward(sum);
        break;
    default:
        break; // no transform: the noise-free model value
    }
    // Covers the additive sum, which has no check of its own above, and a transform that overflows
    // on a finite input, such as the reciprocal of an extremely small sum.
    if (!std::isfinite(s.ModelValue)) {
        return Fault(SimulationFault::NonFinite);
    }
    return SimulationResult{s.ModelValue, SimulationFault::None, 0};
}

// A fault ends the loop at once; only a valid 0 is tried again, with fresh noise. If sigma and the
// additive model value are both 0, every attempt gives 0 and the loop ends in RetryLimitReached.
SimulationResult ObtainMeasurement(Experiment& experiment) {
    for (int attempt = 0; attempt < MaxMeasurementAttempts; ++attempt) {
        const SimulationResult result = SimulateResponse(experiment);
        if (!result.Ok() || result.Value != 0.0) {
            return result;
        }
    }
    return Fault(SimulationFault::RetryLimitReached);
}

QString SimulationFaultText(const SimulationResult& result) {
    switch (result.Fault) {
    case SimulationFault::None:
        return {};
    case SimulationFault::EmptyFactorRange:
        return QStringLiteral("Az x%1 faktor minimuma és maximuma egyenlő, ezért a kódolt "
                              "értéke nem számítható.")
            .arg(result.Factor);
    case SimulationFault::TermFactorOutOfRange:
        return QStringLiteral("A modell a(z) %1. faktorra hivatkozik, ilyen faktor nincs.")
            .arg(result.Factor);
    case SimulationFault::LogOfNonPositive:
        return QStringLiteral("A modell értéke nem pozitív, ezért a szorzó jellegű zaj nem "
                              "alkalmazható.");
    case SimulationFault::SqrtOfNegative:
        return QStringLiteral("A modell értéke és a zaj összege negatív, ezért a négyzetgyök "
                              "nem számítható.");
    case SimulationFault::NonFinite:
        // Only the coded-value check names a factor; the later NonFinite faults leave it at 0.
        if (result.Factor != 0) {
            return QStringLiteral("Az x%1 faktor kódolt értéke nem véges szám (túlcsordulás "
                                  "vagy nem szám).")
                .arg(result.Factor);
        }
        return QStringLiteral("A számítás egy lépése nem véges számot adott (túlcsordulás).");
    case SimulationFault::RetryLimitReached:
        return QStringLiteral("%1 próbálkozás után sem adódott nullától különböző eredmény.")
            .arg(MaxMeasurementAttempts);
    }
    // Reached only by a value outside the enumeration. Without a default label, a compiler can
    // warn when a new fault has no case.
    return {};
}

// The hidden experiment's response: coded units, the quadratic surface in two factors, the
// measurement noise and the configured transform.
#pragma once

#include "Experiment.h"

#include <QString>

enum class SimulationFault {
    None,
    EmptyFactorRange,     // FactorMax(i) equals FactorMin(i): no coded value
    TermFactorOutOfRange, // TermFactorA or TermFactorB outside 1..FactorCount
    LogOfNonPositive,     // transform 2 on a model value of 0 or below
    SqrtOfNegative,       // transform 3 on a negative sum
    NonFinite,            // a step overflowed or is not a number (Factor: a coded value)
    RetryLimitReached,    // every attempt of the retry rule gave exactly 0
};

struct SimulationResult {
    double Value = 0;
    SimulationFault Fault = SimulationFault::None;
    int Factor = 0; // the factor concerned, where the fault names one

    bool Ok() const { return Fault == SimulationFault::None; }
};

inline constexpr int MaxMeasurementAttempts = 1000;

// codedLow + (codedHigh - codedLow) * (value - min) / (max - min), in that order.
double ToCodedUnits(double value, double min, double max, double codedLow, double codedHigh);

// One noise value: NoiseDraws uniform draws, each after a reseed from the clock, summed in
// single precision and standardised as (sum - NoiseCentre) / sqrt(5) (Transform.h). Leaves the
// standardised sum in NoiseSum.
double MeasurementNoise(Experiment& experiment, double mean, double sigma);

// One computation from the current FactorValue. May return 0; has no value on a fault.
SimulationResult SimulateResponse(Experiment& experiment);

// The retry rule: the first non-zero result, within MaxMeasurementAttempts calls.
SimulationResult ObtainMeasurement(Experiment& experiment);

// A Hungarian sentence for the user saying why no measurement could be made.
QString SimulationFaultText(const SimulationResult& result);

// The instructor's program (the key): it links the engine and the data-file library, never the
// window. It reveals the hidden model of a configuration, grades students' result files against
// it and draws maps of it. Everything here runs on one thread and reports failures as values;
// only the command layer writes to the streams.
#pragma once

#include "Experiment.h"
#include "Quadratic.h"

#include <QString>

#include <vector>

// The hidden experiment written out: the quadratic of the model factors in coded and in natural
// units, the transform and the noise.
struct HiddenModel {
    Experiment Loaded;             // the configuration as the program loads it
    std::vector<int> ModelFactors; // TermFactorA and TermFactorB; one factor when they are equal
    QuadraticForm Coded;           // the model value before the transform, in coded units
    QuadraticForm Natural;         // the same in natural units

    int FactorCount() const { return Loaded.Factors.FactorCount; }
    int TransformKind() const { return Loaded.Model.TransformKind; }
    double NoiseSigma() const { return Loaded.Model.NoiseSigma; }
    // The standard deviation of the noise: 50 uniform draws standardised by sqrt(5), not by
    // their own standard deviation sqrt(50/12), give sigma * sqrt(5/6).
    double NoiseSd() const;
    double NoiseBound() const; // the noise never leaves +- 25/sqrt(5) sigma

    // Factor i's coded value of a natural value and back, and its coded box.
    double ToCoded(int factor, double natural) const;
    double ToNatural(int factor, double coded) const;
    double CodedMin(int factor) const;
    double CodedMax(int factor) const;
};

HiddenModel DescribeHiddenModel(const Experiment& loaded);

// The response without noise at a setting of every factor (natural units), computed by the
// engine itself; NaN where the program would have no value.
double NoiseFreeResponse(const HiddenModel& model, const std::vector<double>& natural);

// The transform applied to a noise-free model value, as the engine applies it.
double TransformedModelValue(int transformKind, double modelValue);

// Whether a larger model value gives a larger response (false for the reciprocal).
bool ResponseIncreasesWithModel(int transformKind);

// E[e^N] of the noise: the mean of the multiplicative factor of transform 2.
double MultiplicativeNoiseMean(double sigma);

// The instructor's program (the key): it links the engine and the data-file library, never the
// window. It reveals the hidden model of a configuration, grades students' result files against
// it and draws maps of it. Everything here runs on one thread and reports failures as values;
// only the command layer writes to the streams.
#pragma once

#include "Experiment.h"
#include "FactorLabels.h"
#include "Quadratic.h"

#include <QString>

#include <vector>

// The hidden experiment written out: the quadratic of the model factors in coded and in natural
// units, the transform and the noise.
struct HiddenModel {
    Experiment Loaded;               // the configuration as the program loads it
    std::vector<int> ModelFactors;   // TermFactorA and TermFactorB; one factor when they are equal
    QuadraticForm Coded;             // the model value before the transform, in coded units
    QuadraticForm Natural;           // the same in natural units
    std::vector<FactorLabel> Labels; // the table's names and units; empty without a table

    int FactorCount() const { return Loaded.Factors.FactorCount; }
    Transform TransformKind() const { return Loaded.Model.TransformKind; }
    const TransformRule& TransformRules() const { return RuleOf(TransformKind()); }
    double NoiseSigma() const { return Loaded.Model.NoiseSigma; }
    double NoiseSd() const { return ::NoiseSd(NoiseSigma()); }
    double NoiseBound() const { return ::NoiseBound(NoiseSigma()); }

    // Factor i's coded value of a natural value and back, and its coded box.
    double ToCoded(int factor, double natural) const;
    double ToNatural(int factor, double coded) const;
    double CodedMin(int factor) const;
    double CodedMax(int factor) const;

    // "x1 – hőmérséklet (°C)": the factor with the table's name and unit, where it has them.
    QString Caption(int factor) const;
};

HiddenModel DescribeHiddenModel(const Experiment& loaded);
// The table loaded as the program loads it, described with its factors' labels. Throws
// ConfigError as the loading does.
HiddenModel HiddenModelOfTable(const ConfigTextTable& table);

// The response without noise at a setting of every factor (natural units), computed by the
// engine itself; NaN where the program would have no value.
double NoiseFreeResponse(const HiddenModel& model, const std::vector<double>& natural);

// E[e^N] of the noise: the mean of the multiplicative factor of Transform::Multiplicative.
double MultiplicativeNoiseMean(double sigma);

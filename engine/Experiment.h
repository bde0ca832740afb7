// The state of the hidden experiment: factor table, model settings and the simulation's
// working values. Plain data owned by the application object; nothing here is global.
#pragma once

#include "NoiseSource.h"
#include "Transform.h"

#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

// An array indexed from 1, as the factor arrays are numbered. Out-of-range access throws.
template <class T>
class OneBased {
public:
    OneBased() = default;
    explicit OneBased(int count, T value = T{})
        : values_(static_cast<std::size_t>(count), value) {}

    T& operator()(int i) { return values_.at(static_cast<std::size_t>(i - 1)); }
    const T& operator()(int i) const { return values_.at(static_cast<std::size_t>(i - 1)); }
    int Count() const { return static_cast<int>(values_.size()); }
    const std::vector<T>& Values() const { return values_; }

private:
    std::vector<T> values_;
};

struct FactorTable {
    std::int16_t FactorCount = 0;
    OneBased<double> FactorMin;
    OneBased<double> FactorMax;
    OneBased<double> FactorValue;
    OneBased<double> CodedLow;
    OneBased<double> CodedHigh;
    OneBased<double> CodedValue;
};

struct ModelParameters {
    std::array<double, 12> ModelCoef{};
    std::int16_t TermFactorA = 0;
    std::int16_t TermFactorB = 0;
    std::int16_t ResponseSign = 0;
    Transform TransformKind = Transform::Additive;
    double NoiseSigma = 0;
};

// Working values of the last computation; each computation overwrites them all.
struct SimulationState {
    double ModelValue = 0;
    double NoiseValue = 0;
    double NoiseSum = 0;
};

struct Experiment {
    FactorTable Factors;
    ModelParameters Model;
    SimulationState Simulation;
    RandomSource Random;
    // Empty until detected; ParseDecimalText then rewrites nothing.
    QString DecimalSeparator;
    bool SeriesModeEnabled = false;
};

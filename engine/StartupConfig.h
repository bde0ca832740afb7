// The configuration steps of start-up, one function per step so that the window's steps can
// run between them in their order. Each throws ConfigError naming the text that failed.
#pragma once

#include "ConfigText.h"
#include "Experiment.h"

#include <functional>

namespace ConfigId {
inline constexpr int FactorCount = 0;
inline constexpr int FirstCoefficient = 100;
inline constexpr int NoiseSigma = 200;
inline constexpr int TermFactorA = 201;
inline constexpr int TermFactorB = 202;
inline constexpr int ResponseSign = 203;
inline constexpr int TransformKind = 204;
inline constexpr int SeriesModeEnabled = 999;
} // namespace ConfigId

// The factor blocks (ids 1..5 FactorCount) must stay below the first coefficient id.
inline constexpr int MaxFactorCount = (ConfigId::FirstCoefficient - 1) / 5;

// FactorCount from text 0, then the six factor arrays, all 0. A count outside
// 1..MaxFactorCount fails.
void LoadFactorCount(const ConfigTextTable& config, Experiment& experiment);
void LoadSeriesModeEnabled(const ConfigTextTable& config, Experiment& experiment);
// Each factor's block of five texts, in factor order; `onFactorLoaded(i)` runs after factor i.
void LoadFactors(const ConfigTextTable& config, Experiment& experiment,
                 const std::function<void(int)>& onFactorLoaded = {});
void LoadModelCoefficients(const ConfigTextTable& config, Experiment& experiment);
void LoadModelSettings(const ConfigTextTable& config, Experiment& experiment);

// Every configuration step in start-up order, for a start without the window: the decimal
// separator is detected where the window would be shown.
void LoadConfiguration(const ConfigTextTable& config, Experiment& experiment);

/*
 * Fills an Experiment from the numbered texts of a configuration table. The order of the steps
 * matters: LoadFactorCount sizes the arrays that LoadFactors writes into, and DecimalSeparator
 * must be set before any step that reads decimals. When a step throws, whatever earlier steps
 * stored stays in the Experiment.
 */
#include "StartupConfig.h"

#include "ConfigConversions.h"
#include "DecimalText.h"

namespace {

std::int16_t Int16Text(const ConfigTextTable& config, int id) {
    return TextAsInt16(id, config.Require(id));
}

double DecimalText(const ConfigTextTable& config, const Experiment& experiment, int id) {
    return TextAsDecimal(config.Require(id), experiment.DecimalSeparator);
}

} // namespace

void LoadFactorCount(const ConfigTextTable& config, Experiment& experiment) {
    const std::int16_t count = Int16Text(config, ConfigId::FactorCount);
    // Keeps the factor blocks clear of the coefficients: the limit is (100 - 1) / 5 = 19, and 19
    // factors use ids up to 95.
    if (count < 1 || count > MaxFactorCount) {
        throw ConfigError(ConfigId::FactorCount,
                          QStringLiteral("A faktorok száma (0. számú konfigurációs szöveg: %1) "
                                         "1 és %2 között lehet.")
                              .arg(count)
                              .arg(MaxFactorCount));
    }
    FactorTable& f = experiment.Factors;
    f.FactorCount = count;
    // Fresh arrays replace the old ones, so LoadFactors has to run again after every call.
    f.FactorMin = OneBased<double>(count);
    f.FactorMax = OneBased<double>(count);
    f.CodedLow = OneBased<double>(count);
    f.CodedHigh = OneBased<double>(count);
    f.FactorValue = OneBased<double>(count);
    f.CodedValue = OneBased<double>(count);
}

void LoadSeriesModeEnabled(const ConfigTextTable& config, Experiment& experiment) {
    experiment.SeriesModeEnabled =
        TextAsBoolean(ConfigId::SeriesModeEnabled, config.Require(ConfigId::SeriesModeEnabled));
}

void LoadFactors(const ConfigTextTable& config, Experiment& experiment,
                 const std::function<void(int)>& onFactorLoaded) {
    FactorTable& f = experiment.Factors;
    // The id of the first text in the current block. Factor i starts at 5 (i - 1) + 1, so factor 3
    // reads ids 11 to 15.
    int k = 1;
    for (int i = 1; i <= f.FactorCount; ++i) {
        f.FactorMin(i) = DecimalText(config, experiment, k);
        f.FactorMax(i) = DecimalText(config, experiment, k + 1);
        f.FactorValue(i) = DecimalText(config, experiment, k + 2);
        f.CodedLow(i) = DecimalText(config, experiment, k + 3);
        f.CodedHigh(i) = DecimalText(config, experiment, k + 4);
        k += 5;
        // The callback is optional, and calling an empty std::function would throw.
        if (onFactorLoaded) {
            onFactorLoaded(i);
        }
    }
}

void LoadModelCoefficients(const ConfigTextTable& config, Experiment& experiment) {
    // Ids 100 to 111 go to indices 0 to 11, the numbering that the model formula uses.
    for (int j = 0; j < 12; ++j) {
        experiment.Model.ModelCoef[static_cast<std::size_t>(j)] =
            DecimalText(config, experiment, ConfigId::FirstCoefficient + j);
    }
}

void LoadModelSettings(const ConfigTextTable& config, Experiment& experiment) {
    ModelParameters& m = experiment.Model;
    m.ResponseSign = Int16Text(config, ConfigId::ResponseSign);
    // The term factors are not compared with FactorCount here; SimulateResponse reports one that
    // is out of range as a fault.
    m.TermFactorA = Int16Text(config, ConfigId::TermFactorA);
    m.TermFactorB = Int16Text(config, ConfigId::TermFactorB);
    m.TransformKind = static_cast<Transform>(Int16Text(config, ConfigId::TransformKind));
    m.NoiseSigma = DecimalText(config, experiment, ConfigId::NoiseSigma);
}

void LoadConfiguration(const ConfigTextTable& config, Experiment& experiment) {
    LoadFactorCount(config, experiment);
    LoadSeriesModeEnabled(config, experiment);
    experiment.DecimalSeparator = DetectDecimalSeparator();
    LoadFactors(config, experiment);
    LoadModelCoefficients(config, experiment);
    LoadModelSettings(config, experiment);
}

#include "DesignSeries.h"

#include <cmath>

namespace {

QString LibraryError() { return QString::fromStdString(StaLastError()); }

bool InRange(double value, double min, double max) { return min <= value && max >= value; }

} // namespace

RangeTestResult TestFactorRanges(StaHandle handle, const FactorTable& factors,
                                 std::int16_t factorColumnOffset, bool findAll,
                                 const SeriesProgress& progress) {
    RangeTestResult result;
    const std::int32_t cases = StaGetNCases(handle);
    if (cases < 0) {
        return {RangeTestStatus::FileError, {}, LibraryError()};
    }
    const std::int64_t total = static_cast<std::int64_t>(cases) * factors.FactorCount;
    std::int64_t done = 0;
    for (std::int32_t i = 1; i <= cases; ++i) {
        for (int j = 1; j <= factors.FactorCount; ++j) {
            const auto variable = static_cast<std::int16_t>(j + factorColumnOffset);
            double value = 0;
            if (StaGetData(handle, variable, i, &value) != StaOk) {
                return {RangeTestStatus::FileError, std::move(result.Violations),
                        LibraryError()};
            }
            if (!InRange(value, factors.FactorMin(j), factors.FactorMax(j))) {
                result.Status = RangeTestStatus::OutOfRange;
                result.Violations.push_back(
                    {i, j, variable, value, factors.FactorMin(j), factors.FactorMax(j)});
                if (!findAll) {
                    return result;
                }
                continue;
            }
            ++done;
            if (progress) {
                progress(done, total);
            }
        }
    }
    return result;
}

namespace {

SeriesRunResult FileFailure(StaHandle handle, std::int32_t caseNumber) {
    SeriesRunResult result;
    result.Status = SeriesRunStatus::FileError;
    result.Case = caseNumber;
    result.Error = LibraryError();
    StaDiscardChanges(handle);
    StaCloseFile(handle);
    return result;
}

SeriesRunResult FillResults(StaHandle handle, Experiment& experiment,
                            std::int16_t factorColumnOffset, const SeriesProgress& progress) {
    FactorTable& f = experiment.Factors;
    const std::int32_t cases = StaGetNCases(handle);
    const std::int16_t variables = StaGetNVars(handle);
    if (cases < 0 || variables < 0) {
        return FileFailure(handle, 0);
    }
    const auto resultVariable = static_cast<std::int16_t>(variables + 1);
    if (StaAddVars(handle, variables, 1) != StaOk ||
        StaSetVarName(handle, resultVariable, ResultColumnName) != StaOk) {
        return FileFailure(handle, 0);
    }
    for (std::int32_t i = 1; i <= cases; ++i) {
        for (int j = 1; j <= f.FactorCount; ++j) {
            const auto variable = static_cast<std::int16_t>(j + factorColumnOffset);
            if (StaGetData(handle, variable, i, &f.FactorValue(j)) != StaOk) {
                return FileFailure(handle, i);
            }
        }
        const SimulationResult measurement = ObtainMeasurement(experiment);
        if (!measurement.Ok()) {
            SeriesRunResult result;
            result.Status = SeriesRunStatus::SimulationFailed;
            result.Case = i;
            result.Simulation = measurement;
            StaDiscardChanges(handle);
            StaCloseFile(handle);
            return result;
        }
        if (StaSetData(handle, resultVariable, i, measurement.Value) != StaOk) {
            return FileFailure(handle, i);
        }
        if (progress) {
            progress(i, cases);
        }
    }
    if (StaCloseFile(handle) != StaOk) {
        // A failed commit leaves the file as it was before the run.
        SeriesRunResult result;
        result.Status = SeriesRunStatus::FileError;
        result.Error = LibraryError();
        return result;
    }
    SeriesRunResult result;
    result.ResultVariable = resultVariable;
    return result;
}

} // namespace

SeriesRunResult RunDesignSeries(StaHandle handle, Experiment& experiment,
                                std::int16_t factorColumnOffset, const SeriesProgress& progress) {
    const OneBased<double> userValues = experiment.Factors.FactorValue;
    SeriesRunResult result = FillResults(handle, experiment, factorColumnOffset, progress);
    experiment.Factors.FactorValue = userValues;
    return result;
}

QString SeriesRunFailureText(const SeriesRunResult& result) {
    switch (result.Status) {
    case SeriesRunStatus::Completed:
        return {};
    case SeriesRunStatus::SimulationFailed:
        return QStringLiteral("A(z) %1. esethez nem számítható eredmény: %2")
            .arg(result.Case)
            .arg(SimulationFaultText(result.Simulation));
    case SeriesRunStatus::FileError:
        return QStringLiteral("Fájlkezelési hiba: %1").arg(result.Error);
    }
    return {};
}

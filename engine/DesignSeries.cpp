/*
 * Tests a design's factor values against their limits, and fills a result variable by simulating
 * each case. Both loops go through the cases in order and find a factor's variable through
 * FactorColumns; the overloads taking an offset only build those columns. The run writes each
 * case's values into the experiment's factor table, because ObtainMeasurement works from there. A
 * run ends in a commit or in Abandoned, whereas the range test leaves the data open.
 */
#include "DesignSeries.h"

namespace {

QString DataError(const DesignData& data) {
    return QString::fromStdString(data.LastError());
}

// A NaN fails both comparisons, so an empty cell counts as out of range.
bool InRange(double value, double min, double max) {
    return min <= value && max >= value;
}

} // namespace

RangeTestResult TestFactorRanges(DesignData& data, const FactorTable& factors,
                                 std::int64_t factorColumnOffset, bool findAll,
                                 const SeriesProgress& progress) {
    // The offset counts the variables before the first factor: with offset 2, factor 1 is variable
    // 3.
    return TestFactorRanges(data, factors,
                            FactorColumns::Consecutive(factors.FactorCount, factorColumnOffset + 1),
                            findAll, progress);
}

RangeTestResult TestFactorRanges(DesignData& data, const FactorTable& factors,
                                 const FactorColumns& columns, bool findAll,
                                 const SeriesProgress& progress) {
    RangeTestResult result;
    const std::int64_t cases = data.CaseCount();
    if (cases < 0) {
        return {RangeTestStatus::FileError, {}, DataError(data)};
    }
    const std::int64_t total = cases * factors.FactorCount;
    std::int64_t done = 0;
    for (std::int64_t i = 1; i <= cases; ++i) {
        for (int j = 1; j <= factors.FactorCount; ++j) {
            const std::int64_t variable = columns.Of(j);
            double value = 0;
            if (!data.ReadCell(variable, i, value)) {
                // With findAll, violations found before the read failed are handed back along with
                // the error.
                return {RangeTestStatus::FileError, std::move(result.Violations), DataError(data)};
            }
            if (!InRange(value, factors.FactorMin(j), factors.FactorMax(j))) {
                result.Status = RangeTestStatus::OutOfRange;
                result.Violations.push_back(
                    {i, j, variable, value, factors.FactorMin(j), factors.FactorMax(j)});
                if (!findAll) {
                    return result;
                }
                // A violation skips the count below, so with 10 values and 2 violations the last
                // progress report is 8 of 10.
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

// The text is taken before the data is abandoned, which may change it.
SeriesRunResult Abandoned(DesignData& data, SeriesRunResult result) {
    // A simulation failure carries its own description in Simulation, so the data layer's text is
    // fetched for file errors only.
    if (result.Status == SeriesRunStatus::FileError) {
        result.Error = DataError(data);
    }
    data.Abandon();
    return result;
}

// Case number 0 means the failure belongs to no single case, as when the counts can't be read or a
// variable can't be added.
SeriesRunResult FileFailure(DesignData& data, std::int64_t caseNumber) {
    SeriesRunResult result;
    result.Status = SeriesRunStatus::FileError;
    result.Case = caseNumber;
    return Abandoned(data, std::move(result));
}

SeriesRunResult FillResults(DesignData& data, Experiment& experiment, const FactorColumns& columns,
                            const SeriesProgress& progress, const RowSigner* signer) {
    FactorTable& f = experiment.Factors;
    const std::int64_t cases = data.CaseCount();
    // Must be read before AddVariable, since the new positions are derived from it: with 5
    // variables the result goes to 6 and the check value to 7.
    const std::int64_t variables = data.VariableCount();
    if (cases < 0 || variables < 0) {
        return FileFailure(data, 0);
    }
    if (!data.AddVariable(ResultColumnName)) {
        return FileFailure(data, 0);
    }
    const std::int64_t resultVariable = variables + 1;
    if (signer && !data.AddVariable(CheckColumnName)) {
        return FileFailure(data, 0);
    }
    std::vector<double> row;
    for (std::int64_t i = 1; i <= cases; ++i) {
        for (int j = 1; j <= f.FactorCount; ++j) {
            // The cell is read straight into the factor table, overwriting the previous case's
            // value. Ranges are not tested here; that is the separate pass of TestFactorRanges.
            if (!data.ReadCell(columns.Of(j), i, f.FactorValue(j))) {
                return FileFailure(data, i);
            }
        }
        const SimulationResult measurement = ObtainMeasurement(experiment);
        if (!measurement.Ok()) {
            SeriesRunResult result;
            result.Status = SeriesRunStatus::SimulationFailed;
            result.Case = i;
            result.Simulation = measurement;
            return Abandoned(data, std::move(result));
        }
        if (!data.WriteCell(resultVariable, i, measurement.Value)) {
            return FileFailure(data, i);
        }
        if (signer) {
            // The signed row is the factor values in factor order, whatever order their variables
            // have in the design, followed by the measurement. Assigning the whole vector also
            // drops the measurement appended for the previous case.
            row = f.FactorValue.Values();
            row.push_back(measurement.Value);
            if (!data.WriteCell(resultVariable + 1, i, signer->Sign(row))) {
                return FileFailure(data, i);
            }
        }
        if (progress) {
            progress(i, cases);
        }
    }
    SeriesRunResult result;
    // A failed commit doesn't go through Abandoned, unlike the failures above.
    if (!data.Commit()) {
        // Released already, and unchanged: a failed commit keeps what the data held before.
        result.Status = SeriesRunStatus::FileError;
        result.Error = DataError(data);
        return result;
    }
    result.ResultVariable = resultVariable;
    return result;
}

} // namespace

SeriesRunResult RunDesignSeries(DesignData& data, Experiment& experiment,
                                std::int64_t factorColumnOffset, const SeriesProgress& progress,
                                const RowSigner* signer) {
    return RunDesignSeries(
        data, experiment,
        FactorColumns::Consecutive(experiment.Factors.FactorCount, factorColumnOffset + 1),
        progress, signer);
}

SeriesRunResult RunDesignSeries(DesignData& data, Experiment& experiment,
                                const FactorColumns& columns, const SeriesProgress& progress,
                                const RowSigner* signer) {
    // Copied before the first case is read, because FillResults overwrites the factor values. It
    // reports failures as a returned result, so the restoring line below is reached after a failed
    // run too.
    const OneBased<double> userValues = experiment.Factors.FactorValue;
    SeriesRunResult result = FillResults(data, experiment, columns, progress, signer);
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
    // Reached only if Status holds a value outside the enumeration.
    return {};
}

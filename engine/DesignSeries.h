// The two loops of the series mode over an open design, shared by the window and the command
// line: the range test of every factor value, and the run that appends the result variable and
// fills it with one simulated measurement per case. Factor j of the design is variable
// j + factorColumnOffset. Both work through DesignData, report progress through a callback and
// never show anything themselves. Counters are wide: a design may hold the most variables its
// format allows.
#pragma once

#include "DesignData.h"
#include "Experiment.h"
#include "FactorColumns.h"
#include "ResponseSimulation.h"
#include "RowCheck.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr char ResultColumnName[] = "EREDMENY";

// Called after each step with the steps done so far and the total.
using SeriesProgress = std::function<void(std::int64_t done, std::int64_t total)>;

struct RangeViolation {
    std::int64_t Case = 0;
    int Factor = 0;
    std::int64_t Variable = 0;
    double Value = 0; // NaN for an empty cell
    double Min = 0;
    double Max = 0;
};

enum class RangeTestStatus { Passed, OutOfRange, FileError };

struct RangeTestResult {
    RangeTestStatus Status = RangeTestStatus::Passed;
    std::vector<RangeViolation> Violations; // the first one only, unless all were asked for
    QString Error;                          // for FileError: what the data layer said
};

// Both limits are inclusive; a value that is no number fails. Values are read in case order
// and, within a case, in factor order. With `findAll` false the test stops at the first
// violation; progress is reported after every value that passed. Only reads: the data stays
// open whatever the outcome, for the run or for the caller to abandon.
RangeTestResult TestFactorRanges(DesignData& data, const FactorTable& factors,
                                 std::int64_t factorColumnOffset, bool findAll = false,
                                 const SeriesProgress& progress = {});
// The same with each factor in its own variable (found by name, say).
RangeTestResult TestFactorRanges(DesignData& data, const FactorTable& factors,
                                 const FactorColumns& columns, bool findAll = false,
                                 const SeriesProgress& progress = {});

enum class SeriesRunStatus { Completed, SimulationFailed, FileError };

struct SeriesRunResult {
    SeriesRunStatus Status = SeriesRunStatus::Completed;
    std::int64_t Case = 0;       // the case that failed, where one did
    SimulationResult Simulation; // for SimulationFailed
    QString Error;               // for FileError
    std::int64_t ResultVariable = 0;
};

// Appends "EREDMENY" after the last variable, sets FactorValue from each case, stores the
// first non-zero simulated measurement and commits. With a `signer` (a build with student
// variants) "ELLENORZO" follows "EREDMENY" and gets each row's check value. The run is one
// transaction: on any failure the data is abandoned, so nothing of the run reaches it. Either
// way the data is released. The caller's factor values are restored afterwards, so the factor
// table and the next computation agree.
SeriesRunResult RunDesignSeries(DesignData& data, Experiment& experiment,
                                std::int64_t factorColumnOffset,
                                const SeriesProgress& progress = {},
                                const RowSigner* signer = nullptr);
SeriesRunResult RunDesignSeries(DesignData& data, Experiment& experiment,
                                const FactorColumns& columns, const SeriesProgress& progress = {},
                                const RowSigner* signer = nullptr);

// Hungarian text of a failed run, for a message box or the command line.
QString SeriesRunFailureText(const SeriesRunResult& result);

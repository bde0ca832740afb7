// The build's check of a configuration table: everything that would stop the program at
// start-up, and every place in the factor box where a computation would have no value, found
// before the program is built. It runs the same start-up and simulation code as the program.
#pragma once

#include "ConfigText.h"

#include <QString>

#include <map>
#include <vector>

struct ConfigProblem {
    int Id = -1;     // the text concerned; -1 for the table as a whole
    QString Message; // Hungarian, naming the id
};

struct ConfigCheckResult {
    std::vector<ConfigProblem> Errors;   // the program must not be built with these
    std::vector<ConfigProblem> Warnings; // legal, but probably not what was meant

    bool Ok() const { return Errors.empty(); }
};

// Points per axis of the grid over the two model factors (edges included).
inline constexpr int ConfigCheckGridPoints = 201;

// Converts every text under a locale that writes a decimal comma and under one that writes a
// decimal point (a user may run the program under either); a text that fails under either, or
// gives two different values, is an error. A decimal text that is no number is an error here,
// although start-up takes it for 0: a table written by hand means something else by it.
ConfigCheckResult CheckConfiguration(const ConfigTextTable& config);

// The line of each id in a table's source, counted from 1, as the table's parser reads them:
// where a report about an id points.
std::map<int, int> ConfigTextLines(const QString& source);

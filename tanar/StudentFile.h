// A student's result file, read through the data-file library (every format it opens): a filled
// design or a measurement log. The file is opened for reading only and never changed.
#pragma once

#include "FactorColumns.h"

#include <QString>

#include <optional>
#include <vector>

struct StudentData {
    std::vector<std::vector<double>> Settings; // per used case: factors 1..FactorCount, natural
    std::vector<double> Responses;             // per used case
    int Cases = 0;                             // in the file
    int SkippedCases = 0;                      // an empty cell among the factors or the result
    int FirstFactorVariable = 0;
    FactorColumns Columns;   // where each factor was read
    QString ColumnWarning;   // Hungarian: a name that contradicts its position
    int ResultVariable = 0;  // the last variable named EREDMENY: the latest run
    int ResultVariables = 0; // how many variables are named EREDMENY
};

struct StudentFileResult {
    std::optional<StudentData> Data;
    QString Error; // Hungarian, when there is no data
    // The file could not be read (missing, no data file, damaged), rather than holding data
    // that do not fit the experiment.
    bool Unreadable = false;
};

// Factor j is variable firstFactor + j - 1. Without `firstFactor` the factors stand in the
// variables named x1..xn (any case, any place) where the file has them all, and otherwise the
// file must hold exactly `factorCount` variables before its first EREDMENY.
StudentFileResult ReadStudentFile(const QString& path, int factorCount,
                                  std::optional<int> firstFactor);

// The check values of a student's file from a build with student variants: every row's
// ELLENORZO is recomputed from the build's secret, the student's identifier and the row's
// factor values and result. A row whose value was edited, a row of another student's or
// another build's program and a row typed in by hand fail, and are named by their row.
#pragma once

#include "RowCheck.h"

#include <QString>

#include <vector>

struct RowCheckOutcome {
    bool HasCheckColumn = false; // a variable ELLENORZO right after the result's
    int CheckedRows = 0;         // rows with a result
    std::vector<int> FailedRows; // numbered from 1, as the file shows them
    QString Error;               // Hungarian, when the file could not be read
};

// Factor j is variable firstFactor + j - 1; the result is `resultVariable`.
RowCheckOutcome CheckFileRows(const QString& path, int factorCount, int firstFactor,
                              int resultVariable, const RowSigner& signer);

// One Hungarian line on the outcome: all rows right, or which rows failed.
QString RowCheckText(const RowCheckOutcome& outcome);

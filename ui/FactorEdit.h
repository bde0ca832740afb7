// The check-and-store step of the factor grid's editor, over the factor table alone.
#pragma once

#include "Experiment.h"

#include <QString>

// Converts `text` with ParseDecimalText (a text that is no number reads as 0) and stores it
// in FactorValue(row) when it lies within FactorMin(row)..FactorMax(row), limits included.
// Otherwise FactorValue(row) keeps its old value. An empty text is tested like any other.
// True when the value was stored.
bool CommitFactorEdit(FactorTable& factors, int row, const QString& text,
                      const QString& decimalSeparator);

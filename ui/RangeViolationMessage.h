// The place and value of the first factor value that failed a design's range test, as the
// window's message adds it after the designed first line.
#pragma once

#include "DesignSeries.h"

#include <QString>

// "A(z) 3. eset x2 faktorának (4. változó) értéke 250, de 0 és 240 között kell lennie." in
// the user's number format; for an empty or text cell it says that the value is no number.
QString RangeViolationPlace(const RangeViolation& violation);

// The designed message, an empty line, and the place of the first violation.
QString RangeViolationMessage(const RangeTestResult& test);

#pragma once

#include "DesignSeries.h"

#include <string>

// "A(z) 6. eset x1 faktora (2. változó) 250,5, de 0 és 240 között kell lennie."
std::string RangeViolationText(const RangeViolation& violation);

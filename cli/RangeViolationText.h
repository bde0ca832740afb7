#pragma once

#include "DesignSeries.h"

#include <string>

// "a(z) 6. eset x1 faktora (2. változó): 250, a megengedett tartomány 0..240"
std::string RangeViolationText(const RangeViolation& violation);

// The build's check of a table's student variants: the variant texts can be read, the spread
// is sensible, and every extreme variant (the optimum moved by the full spread either way
// along each model factor, the quadratic part at both ends of its scale) passes the same check
// as the table itself.
#pragma once

#include "ConfigCheck.h"
#include "ConfigText.h"

// Adds its findings to `result`; nothing when the table has no variant texts.
void CheckVariants(const ConfigTextTable& config, ConfigCheckResult& result);

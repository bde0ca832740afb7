// The names of a data file's variables, and what they say of where the factors stand.
#pragma once

#include "FactorColumns.h"
#include "StaFile.h"

#include <optional>
#include <string>
#include <vector>

// Every variable's name in order; none when the library cannot give one.
std::optional<std::vector<QString>> VariableNames(StaHandle handle);

// "x1 = 3. változó, x2 = 2. változó, x3 = 1. változó"
std::string FactorColumnsText(const FactorColumns& columns);

// Files from other tools often begin with a column of row numbers (R's write.csv2 writes one
// without a name): a hint that says so and how to skip it.
#pragma once

#include "StaFile.h"

#include <string>

// A Hungarian sentence when variable 1 has no name or holds exactly 1, 2, ..., n; else empty.
std::string RowNumberHint(StaHandle handle);

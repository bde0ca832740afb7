// Which files this process holds open through SQLite. Opening and closing another descriptor of
// such a file would drop SQLite's locks on it, so the file-system code asks first.
#pragma once

#include "FileSystem.h"

bool StaHoldsFile(const FileIdentity& identity);

// The handle layer, which keeps the open files, answers StaHoldsFile: the core below it cannot
// see them. Until it registers its answer, nothing is held.
using StaHeldFileQuery = bool (*)(const FileIdentity& identity);
void StaSetHeldFileQuery(StaHeldFileQuery query);

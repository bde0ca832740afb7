// Which files this process holds open through SQLite. Opening and closing another descriptor of
// such a file would drop SQLite's locks on it, so the file-system code asks first.
#pragma once

#include "FileSystem.h"

bool StaHoldsFile(const FileIdentity& identity);

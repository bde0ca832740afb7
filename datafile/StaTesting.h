// Internal to the library and its fuzz targets; not part of the program's API.
#pragma once

#include "StaFile.h"

#include <cstddef>

// Opens the bytes of a whole .sta file from memory, with the same checks and hardening as
// StaOpenFile, and returns a handle for the ordinary operations. Nothing reaches the disk: a
// flush writes to the in-memory copy only.
StaHandle StaOpenFromBytesForTesting(const void* bytes, std::size_t size);

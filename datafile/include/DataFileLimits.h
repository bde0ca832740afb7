// Bounds that hold for every format and that callers outside the library also need.
#pragma once

#include <cstdint>

// The most bytes of a file the library reads whole (a workbook package inflated, or a stream
// that the command line stores before it opens it).
inline constexpr std::int64_t DataFileMaxInputBytes = std::int64_t{1} << 30;

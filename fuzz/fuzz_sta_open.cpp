// A .sta file from arbitrary bytes: the open checks and the loader must refuse or accept it
// without crashing, and whatever they accept must answer every read operation.
#include "StaFile.h"
#include "StaTesting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Enough cells to reach every block of a small file; a large accepted shape is sampled.
constexpr std::int64_t MaxCellsRead = 1 << 16;

void CheckName(StaHandle h, std::int16_t variable) {
    char small[10];
    char large[StaMaxNameBytes + 1];
    if (StaGetVarName(h, variable, small, sizeof small) != StaOk ||
        StaGetVarName(h, variable, large, sizeof large) != StaOk) {
        std::abort();
    }
    // The short buffer holds a prefix of the full name, cut at a character boundary.
    const std::size_t cut = std::strlen(small);
    if (cut >= sizeof small || std::strncmp(small, large, cut) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StaHandle h = StaOpenFromBytesForTesting(data, size);
    if (h == 0) {
        if (StaLastError().empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    const std::int16_t variables = StaGetNVars(h);
    const std::int32_t cases = StaGetNCases(h);
    if (variables < 0 || cases < 0) {
        std::abort();
    }
    for (std::int16_t v = 1; v <= variables; ++v) {
        CheckName(h, v);
    }
    const std::int64_t cells = std::int64_t{variables} * cases;
    const std::int64_t step = std::max<std::int64_t>(1, cells / MaxCellsRead);
    for (std::int64_t i = 0; i < cells; i += step) {
        double value = 0;
        const auto v = static_cast<std::int16_t>(i % variables + 1);
        const auto c = static_cast<std::int32_t>(i / variables + 1);
        if (StaGetData(h, v, c, &value) != StaOk) {
            std::abort();
        }
    }
    // Case and variable 0 are outside every shape, even one of INT32_MAX empty cases.
    double outside = 0;
    char name[8];
    if (StaGetData(h, 1, 0, &outside) == StaOk || StaGetVarName(h, 0, name, sizeof name) == StaOk) {
        std::abort();
    }
    if (StaCloseFile(h) != StaOk) {
        std::abort();
    }
    return 0;
}

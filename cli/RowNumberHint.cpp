/*
 * Judges by variable 1 alone whether a file starts with a row-number column: a blank name is
 * enough, and the cells are read only when there is a name. A failed library call gives no hint
 * rather than an error.
 */
#include "RowNumberHint.h"

#include <string_view>

namespace {

bool Blank(std::string_view name) {
    return name.find_first_not_of(" \t") == std::string_view::npos;
}

bool HoldsCaseNumbers(StaHandle handle, std::int32_t cases) {
    if (cases < 2) {
        return false; // a single 1 says nothing
    }
    for (std::int32_t c = 1; c <= cases; ++c) {
        double value = 0;
        // Exact comparison works because a double holds every 32-bit integer exactly.
        if (StaGetData(handle, 1, c, &value) != StaOk || value != static_cast<double>(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string RowNumberHint(StaHandle handle) {
    // With a single variable nothing would remain after skipping it.
    if (StaGetNVars(handle) < 2) {
        return {};
    }
    const std::optional<std::string> name = StaVariableName(handle, 1);
    if (!name) {
        return {};
    }
    const bool unnamed = Blank(*name);
    if (!unnamed && !HoldsCaseNumbers(handle, StaGetNCases(handle))) {
        return {};
    }
    return std::string(unnamed ? "Az 1. változónak nincs neve"
                               : "Az 1. változó értékei 1, 2, 3, … (az esetek sorszámai)") +
           ", ezért sorszámoszlopnak látszik (az R write.csv2 például ilyet ír). Ha nem faktor, "
           "hagyja ki: --first-factor 2 (az ablakban pedig jelölje ki a faktorok oszlopait).";
}

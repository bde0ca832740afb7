/*
 * Reads a data file through one library handle: sizes first, then names, then cells case by case,
 * with variables and cases numbered from 1. A single flag carries the outcome through the loops,
 * so a failed read still reaches the close.
 */
#include "DataFileContents.h"

#include "StaFile.h"

#include <cstdint>

DataFileContents ReadDataFile(const std::string& path, bool readOnly) {
    DataFileContents contents;
    const StaHandle h = readOnly ? StaOpenFileReadOnly(path.c_str()) : StaOpenFile(path.c_str());
    if (h == 0) {
        contents.error = StaLastError();
        return contents;
    }
    const std::int16_t variables = StaGetNVars(h);
    const std::int32_t cases = StaGetNCases(h);
    bool ok = true;
    for (std::int16_t v = 1; v <= variables; ++v) {
        char name[StaMaxNameBytes + 1] = {};
        // After the first failure the short circuit skips further reads, leaving empty names and
        // zero cells.
        ok = ok && StaGetVarName(h, v, name, sizeof name) == StaOk;
        contents.names.emplace_back(name);
    }
    for (std::int32_t c = 1; c <= cases; ++c) {
        std::vector<double>& row = contents.cases.emplace_back();
        for (std::int16_t v = 1; v <= variables; ++v) {
            double value = 0;
            ok = ok && StaGetData(h, v, c, &value) == StaOk;
            row.push_back(value);
        }
    }
    if (!ok) {
        contents.error = StaLastError();
    }
    // StaCloseFile stands on the left so that it runs even when `ok` is already false.
    ok = StaCloseFile(h) == StaOk && ok;
    if (ok) {
        contents.ok = true;
    } else if (contents.error.empty()) {
        contents.error = StaLastError();
    }
    return contents;
}

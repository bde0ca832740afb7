// A child for the fault tests that does with a data file what the window's measurement log
// does: one record per case, each flushed, each acknowledged on stdout ("k\n") only after its
// flush succeeded. `log PATH RECORDS` writes; `hold PATH` keeps the file open until stdin ends.
#include "MeasurementLogRecord.h"
#include "StaFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Log(const char* path, int records) {
    const StaHandle h = StaCreateFile(MeasurementLogVariables, 1, path);
    if (h == 0) {
        std::fprintf(stderr, "%s\n", StaLastError().c_str());
        return 1;
    }
    for (std::int16_t v = 1; v <= MeasurementLogVariables; ++v) {
        StaSetVarName(h, v, MeasurementLogNames[v - 1]);
    }
    if (StaFlush(h) != StaOk) {
        std::fprintf(stderr, "%s\n", StaLastError().c_str());
        return 1;
    }
    for (int k = 1; k <= records; ++k) {
        const std::int32_t last = StaGetNCases(h);
        for (std::int16_t v = 1; v <= MeasurementLogVariables; ++v) {
            StaSetData(h, v, last, MeasurementLogValue(v, k));
        }
        StaAddCases(h, last, 1);
        if (StaFlush(h) != StaOk) {
            std::fprintf(stderr, "%s\n", StaLastError().c_str());
            return 1;
        }
        const std::string ack = std::to_string(k) + "\n";
        if (write(STDOUT_FILENO, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) {
            return 1;
        }
    }
    return StaCloseFile(h) == StaOk ? 0 : 1;
}

int Hold(const char* path) {
    const StaHandle h = StaOpenFile(path);
    if (h == 0) {
        std::fprintf(stderr, "%s\n", StaLastError().c_str());
        return 1;
    }
    if (write(STDOUT_FILENO, "held\n", 5) != 5) {
        return 1;
    }
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return StaCloseFile(h) == StaOk ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "log" && argc == 4) {
        return Log(argv[2], std::atoi(argv[3]));
    }
    if (mode == "hold" && argc == 3) {
        return Hold(argv[2]);
    }
    std::fprintf(stderr, "usage: %s log PATH RECORDS | hold PATH\n", argv[0]);
    return 2;
}

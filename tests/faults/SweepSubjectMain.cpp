// A child for the system-call sweeps: one save or open path of the library, which the sweep
// runs under strace with one failing call at a time. Before the path starts it makes a getppid
// call, so that the sweep can tell the calls of the path from those of the program's start.
//   create PATH        a new file built under a hidden name and put in place at close
//   save PATH          every name and cell of an existing file changed, then closed
//   copy SOURCE PATH   the source saved as a copy in PATH's format, replacing PATH
//   open PATH          every name and cell read, then closed
// Exit status 0 when the library reported success, 1 with its message on stderr otherwise.
#include "StaFile.h"
#include "SweepTables.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool WriteNewTable(StaHandle h) {
    bool ok = true;
    for (std::int16_t v = 1; v <= SweepVariables; ++v) {
        ok = ok && StaSetVarName(h, v, SweepName(true, v).c_str()) == StaOk;
        for (std::int32_t c = 1; c <= SweepCases; ++c) {
            ok = ok && StaSetData(h, v, c, SweepValue(true, v, c)) == StaOk;
        }
    }
    return ok;
}

bool ReadAll(StaHandle h) {
    bool ok = true;
    for (std::int16_t v = 1; v <= StaGetNVars(h); ++v) {
        char name[StaMaxNameBytes + 1] = {};
        ok = ok && StaGetVarName(h, v, name, sizeof name) == StaOk;
        for (std::int32_t c = 1; c <= StaGetNCases(h); ++c) {
            double value = 0;
            ok = ok && StaGetData(h, v, c, &value) == StaOk;
        }
    }
    return ok;
}

bool Run(const char* mode, const char* path, const char* target) {
    if (std::strcmp(mode, "create") == 0) {
        const StaHandle h = StaCreateFileOnClose(SweepVariables, SweepCases, path, true);
        if (h == 0) {
            return false;
        }
        if (!WriteNewTable(h)) {
            StaAbandonFile(h);
            return false;
        }
        return StaCloseFile(h) == StaOk;
    }
    if (std::strcmp(mode, "copy") == 0 && target != nullptr) {
        const StaHandle h = StaOpenFileReadOnly(path);
        if (h == 0) {
            return false;
        }
        StaCopyOptions options;
        options.format = StaFormatForPath(target);
        options.replace = true;
        const bool saved = StaSaveCopyAs(h, target, options) == StaOk;
        StaAbandonFile(h);
        return saved;
    }
    const bool save = std::strcmp(mode, "save") == 0;
    const StaHandle h = StaOpenFile(path);
    if (h == 0) {
        return false;
    }
    if (!(save ? WriteNewTable(h) : ReadAll(h))) {
        StaAbandonFile(h);
        return false;
    }
    return StaCloseFile(h) == StaOk;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s create|save|copy|open PATH [TARGET]\n", argv[0]);
        return 2;
    }
    syscall(SYS_getppid);
    if (!Run(argv[1], argv[2], argc > 3 ? argv[3] : nullptr)) {
        std::fprintf(stderr, "%s\n", StaLastError().c_str());
        return 1;
    }
    return 0;
}

// Writes a design file of N in-range cases for the series benchmarks:
//   bench_make_design PATH CASES
#include "StaFile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_make_design PATH CASES\n");
        return 2;
    }
    const auto cases = static_cast<std::int32_t>(std::atol(argv[2]));
    const StaHandle h = StaCreateFile(3, cases, argv[1]);
    if (h == 0) {
        std::fprintf(stderr, "%s\n", StaLastError().c_str());
        return 1;
    }
    // The remainders keep the factors within 0 to 240, 210 to 490 and 0 to 100, whatever the
    // number of cases. Case 300 gets 59, 229 and 98.
    for (std::int32_t c = 1; c <= cases; ++c) {
        StaSetData(h, 1, c, c % 241);
        StaSetData(h, 2, c, 210 + c % 281);
        StaSetData(h, 3, c, c % 101);
    }
    // The close can still fail after every cell was set, so success is reported only once it
    // returns StaOk.
    if (StaCloseFile(h) != StaOk) {
        std::fprintf(stderr, "%s\n", StaLastError().c_str());
        return 1;
    }
    return 0;
}

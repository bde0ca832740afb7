#!/usr/bin/env bash
# Whole-process figures of `meresszim-cli run` on designs of 10,000 and 1,000,000 cases, with
# the simulation floor measured in the same run. Run from the repository after a build. The
# shipped table switches the series mode off, so the runs use the same program with the mode
# switched on by an injected configuration (tests/cli/cli_series_on).
set -euo pipefail
bin=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
floor_ns=$("$bin"/bench/bench_simulation --benchmark_filter='BM_Floor<CoarseSystemClock>' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv \
    2>/dev/null | awk -F, '/_median/ {print $3}')
echo "simulation floor (median of 5): ${floor_ns} ns per measurement"
for cases in 10000 1000000; do
    "$bin"/bench/bench_make_design "$work/terv.sta" "$cases"
    /usr/bin/time -f '%e %M' -o "$work/time" "$bin"/tests/cli/cli_series_on run "$work/terv.sta" >/dev/null
    read -r seconds kib < "$work/time"
    awk -v c="$cases" -v s="$seconds" -v k="$kib" -v f="$floor_ns" 'BEGIN {
        floor = c * f / 1e9
        printf "run on %7d cases: %6.2f s wall, peak %6.1f MB; floor x cases %6.2f s; ratio %.2f\n",
               c, s, k / 1024, floor, s / floor }'
done

#!/usr/bin/env bash
# Every performance figure of docs/performance.md in one run, each as a ratio to the
# simulation floor (50 clock reads and 50 draws) measured at the start of the same run.
# Usage, after scripts/build build:   bench/report.sh [build]
# `meresszim-cli run` is timed as tests/cli/cli_series_on: the same program with the series mode
# switched on by an injected configuration, as the shipped table switches it off.
set -euo pipefail
bin=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

median() { awk -F, -v n="$1" '$1 ~ n"_median" {print $3}'; }
sim=$("$bin"/bench/bench_simulation --benchmark_filter='CoarseSystemClock' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
floor=$(echo "$sim" | median '"BM_Floor<CoarseSystemClock>')
simulate=$(echo "$sim" | median '"BM_SimulateResponse<CoarseSystemClock>')
file=$("$bin"/bench/bench_datafile --benchmark_filter=SeriesPass --benchmark_format=csv 2>/dev/null |
    awk -F, '/SeriesPass/ {print $3; exit}')

row() { # name, nanoseconds per unit, unit
    awk -v n="$1" -v t="$2" -v u="$3" -v f="$floor" \
        'BEGIN { printf "| %-44s | %12.0f ns %-10s | %7.2f |\n", n, t, u, t / f }'
}
echo "| figure | time | ratio to floor |"
echo "|---|---|---|"
row "simulation floor" "$floor" "/ meas."
row "SimulateResponse" "$simulate" "/ meas."
row "file work of a series run (pass + close)" "$file" "/ case"

for cases in 10000 1000000; do
    "$bin"/bench/bench_make_design "$work/terv.sta" "$cases"
    /usr/bin/time -f '%e %M' -o "$work/time" "$bin"/tests/cli/cli_series_on run "$work/terv.sta" >/dev/null
    read -r seconds kib < "$work/time"
    row "meresszim-cli run, $cases cases (whole process)" \
        "$(awk -v s="$seconds" -v c="$cases" 'BEGIN {print s * 1e9 / c}')" "/ case"
    echo "|   peak memory of that run | $((kib / 1024)) MB | |"
done

window=$("$bin"/bench/bench_series_window "$work" 2>/dev/null)
with=$(echo "$window" | awk '/window/ {print $(NF-1)}')
bare=$(echo "$window" | awk '/loop alone/ {print $(NF-1)}')
row "window series run, 100000 cases" "$(awk -v m="$with" 'BEGIN {print m * 1e6 / 100000}')" "/ case"
echo "|   of which progress repaints | $(echo "$window" | awk '/share/ {print $3, $4}') | |"

/usr/bin/time -f '%e %M' -o "$work/time" "$bin"/ui/meresszim-screenshot "$work/shot.png" 2>/dev/null
read -r seconds kib < "$work/time"
row "window start-up to first paint (offscreen)" "$(awk -v s="$seconds" 'BEGIN {print s * 1e9}')" ""
echo "|   peak memory of the window process | $((kib / 1024)) MB | |"

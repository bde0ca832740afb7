#!/usr/bin/env bash
# Whole-process figures of the data formats, printed (a benchmark, not a test):
#  - peak memory of `import` of a CSV file of about SIZE_MB megabytes, against the file's size;
#  - `run` on a 100,000 x 4 design in each format, and LibreOffice converting the .xlsx to CSV.
# Usage: bench/formats.sh [build folder] [SIZE_MB]
set -euo pipefail
build=${1:-build}
size_mb=${2:-100}
cli=$(realpath "$build/bin/meresszim-cli")
# The shipped configuration switches the series mode off; the test build's copy has it on.
run_cli=$(realpath "$build/tests/cli/cli_series_on")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

peak() { # peak resident set of a command, in MB; its wall time in s
    /usr/bin/time -f '%M %e' -o t.txt "$@" >/dev/null
    awk '{printf "%.1f MB, %.2f s", $1 / 1024, $2}' t.txt
}

rows=$((size_mb * 1024 * 1024 / 40))
awk -v n="$rows" 'BEGIN { print "X1;X2;X3;Y"; srand(1);
    for (i = 1; i <= n; i++) printf "%.6f;%.6f;%.6f;%d\n", rand() * 240, 210 + rand() * 280, rand() * 100, i }' \
    | sed 's/\./,/g' >big.csv
bytes=$(stat -c %s big.csv)
echo "CSV file: $(awk -v b="$bytes" 'BEGIN { printf "%.1f MB", b / 1048576 }'), $rows cases x 4"
echo "import big.csv big.sta: $(peak "$cli" import big.csv big.sta)"
echo "export big.sta -o out.csv: $(peak "$cli" export big.sta -o out.csv)"

awk 'BEGIN { print "X1;X2;X3"; srand(2);
    for (i = 1; i <= 100000; i++) printf "%.6f;%.6f;%.6f\n", rand() * 240, 210 + rand() * 280, rand() * 100 }' \
    | sed 's/\./,/g' >source.csv
for format in sta csv xlsx ods; do
    "$cli" import source.csv "design.$format" >/dev/null
    echo "run design.$format (100,000 x 3 -> 4): $(peak "$run_cli" run "design.$format")"
done
"$cli" import source.csv lo.xlsx >/dev/null
if command -v soffice >/dev/null; then
    profile="-env:UserInstallation=file://$work/profile"
    soffice "$profile" --headless --terminate_after_init >/dev/null 2>&1 || true
    echo "LibreOffice lo.xlsx -> csv: $(peak soffice "$profile" --headless --convert-to csv lo.xlsx)"
fi

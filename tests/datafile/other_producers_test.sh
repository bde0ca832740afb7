#!/usr/bin/env bash
# Workbooks written by other producers, run by the command line and read back by LibreOffice
# (and gnumeric where installed): the second sheet's average of the result column shows the
# new results, not the result its producer cached; a macro project survives byte for byte and
# `info` names the macro-enabled workbook as such.
# Usage: other_producers_test.sh other_producers.py CLI (a meresszim-cli with the series mode on)
set -euo pipefail
script=$(realpath "$1")
cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

status=0
/usr/bin/python3 "$script" fx || status=$?
[ "$status" -eq 0 ] || exit "$status" # 77: a module is missing, skipped
if ! command -v soffice >/dev/null; then
    echo "skipped: LibreOffice (soffice) is not installed"
    exit 77
fi
profile="-env:UserInstallation=file://$work/profile"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
part() { # the content of a package part
    /usr/bin/python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' "$1" "$2"
}

# An .ods of another producer, with the stale cached average in it.
if command -v ssconvert >/dev/null; then
    ssconvert fx/xlsxwriter.xlsx fx/gnumeric.ods 2>/dev/null
    ods=gnumeric.ods
else
    echo "note: gnumeric (ssconvert) is not installed; the .ods comes from LibreOffice"
    soffice "$profile" --headless --convert-to ods --outdir fx fx/xlsxwriter.xlsx >/dev/null 2>&1
    mv fx/xlsxwriter.ods fx/libreoffice.ods
    ods=libreoffice.ods
fi
files=(xlsxwriter.xlsx openpyxl.xlsx makro.xlsm "$ods")
for f in xlsxwriter.xlsx openpyxl.xlsx makro.xlsm; do
    part "fx/$f" xl/worksheets/sheet2.xml | grep -q '<v>999</v>' || fail "$f has no cached result"
done
part "fx/$ods" content.xml | grep -q 'office:value="999"' || fail "$ods has no cached result"
part fx/makro.xlsm xl/vbaProject.bin >macros.before

"$cli" info fx/makro.xlsm | grep -q 'makrókat tartalmazó Excel-munkafüzet (.xlsm)' ||
    fail "info does not name the .xlsm"

declare -A mean
for f in "${files[@]}"; do
    "$cli" run "fx/$f" >/dev/null 2>&1 || fail "run $f"
    "$cli" export "fx/$f" -o "$f.csv" >/dev/null || fail "export $f"
    head -1 "$f.csv" | grep -qx 'X1,X2,X3,EREDMENY' || fail "$f: header $(head -1 "$f.csv")"
    mean[$f]=$(awk -F, 'NR > 1 { s += $4; n++ } END { printf "%.17g", s / n }' "$f.csv")
done
part fx/makro.xlsm xl/vbaProject.bin | cmp -s - macros.before || fail "the macros changed"
# EREDMENY's name takes the bold style of the header's last cell.
for f in xlsxwriter.xlsx openpyxl.xlsx; do
    sheet=$(part "fx/$f" xl/worksheets/sheet1.xml)
    style=$(grep -o '<c r="C1" s="[0-9]*"' <<<"$sheet" | grep -o 's="[0-9]*"') || fail "$f: C1 has no style"
    grep -q "<c r=\"D1\" $style t=\"inlineStr\"><is><t>EREDMENY</t>" <<<"$sheet" ||
        fail "$f: EREDMENY's name is not in C1's style ($style)"
done

# Within 1e-9 relative: LibreOffice computes the average itself, in another order of sums.
close_to() { awk -v a="$1" -v b="$2" -v tol="$3" 'BEGIN { d = a - b; if (d < 0) d = -d;
    m = b < 0 ? -b : b; exit !(a != "" && d <= tol * m) }'; }

paths=()
for f in "${files[@]}"; do paths+=("fx/$f"); done
# The twelfth option picks the second sheet; full precision, not as shown.
soffice "$profile" --headless \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,2' \
    --outdir lo "${paths[@]}" >/dev/null 2>&1
for f in "${files[@]}"; do
    shown=$(head -1 "lo/${f%.*}-Atlag.csv" 2>/dev/null || true)
    close_to "$shown" "${mean[$f]}" 1e-9 ||
        fail "LibreOffice shows $shown for the average in $f, the results average ${mean[$f]}"
    echo "LibreOffice, $f: $shown (results: ${mean[$f]})"
done

if command -v ssconvert >/dev/null; then
    mkdir gn
    for f in "${files[@]}"; do
        ssconvert -S "fx/$f" "gn/$f-%s.csv" 2>/dev/null || fail "ssconvert $f"
        shown=$(head -1 "gn/$f-Atlag.csv")
        close_to "$shown" "${mean[$f]}" 1e-6 ||
            fail "gnumeric shows $shown for the average in $f, the results average ${mean[$f]}"
        echo "gnumeric, $f: $shown"
    done
else
    echo "note: gnumeric (ssconvert) is not installed; only LibreOffice read the files"
fi

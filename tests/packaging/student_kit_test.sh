#!/usr/bin/env bash
# scripts/student-kit puts exactly the student's programs, manual and data folder into a new
# folder (never meresszim-tanar, which the build folder holds beside them), and refuses a
# folder that already has something in it.
# Usage: student_kit_test.sh SCRIPT BUILD
set -euo pipefail
script=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -e "$build/bin/meresszim-tanar" ] || { echo "the build has no meresszim-tanar to leave out" >&2; exit 1; }
"$script" "$work/kit" "$build" >/dev/null
actual=$(cd "$work/kit" && ls -A | sort | paste -sd' ')
[ "$actual" = "Adatok Sugo.chm meresszim meresszim-cli" ] || { echo "kit holds: $actual" >&2; exit 1; }
cmp "$build/bin/meresszim-cli" "$work/kit/meresszim-cli"
[ -n "$(ls "$work/kit/Adatok")" ] || { echo "empty Adatok" >&2; exit 1; }
"$work/kit/meresszim-cli" --version >/dev/null

mkdir "$work/full" && touch "$work/full/x"
if "$script" "$work/full" "$build" 2>"$work/err"; then
    echo "a folder with a file in it was accepted" >&2
    exit 1
fi
grep -q "nem üres" "$work/err"
echo "student kit: $actual"

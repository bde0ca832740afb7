#!/usr/bin/env bash
# Runs a test program (with its arguments) as nobody when the suite runs as root, so that the
# cases about file permissions, which root passes by ignoring them, really run. The program is
# copied into a private folder nobody owns, which is also its TMPDIR and HOME; a program that
# needs files of the build beside it is not for this. Not root: exit 77 (skipped), as the
# program's ordinary run has already run those cases.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the program's ordinary run covers these cases"
    exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "setpriv (util-linux) is missing: the permission cases are not run"
    exit 77
fi
program=$1
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/bin" "$folder/tmp"
cp "$program" "$folder/bin/"
chown -R nobody:nogroup "$folder"
chmod 0755 "$folder"
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env TMPDIR="$folder/tmp" HOME="$folder/tmp" XDG_RUNTIME_DIR="$folder/tmp" \
    "$folder/bin/$(basename "$program")" "$@" || status=$?
exit "$status"

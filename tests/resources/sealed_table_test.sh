#!/usr/bin/env bash
# The programs carry the configuration table sealed. None of these is in their bytes: a line of
# the table; a text of two characters or more in its quotes that is not a plain whole number
# ("4,3", "X1"; a quoted "12" is in any picture's markup, width="12"); a
# coefficient or noise text (ids 100..111, 200) of three characters or more, or any text with
# a decimal comma, even without quotes ("4,3", "-50"); and `strings` finds no line of the
# table's form. (A one-character text, or a plain number such as 100, is in any program's bytes
# by chance, so a bare "0" or 210 proves nothing either way.) First the check is shown to
# catch a file that does hold the table.
# Usage: sealed_table_test.sh TABLE PROGRAM...
set -euo pipefail
table=$1
shift

# The needles of TABLE, one per line.
needles() {
    local line text id
    while IFS= read -r line; do
        [[ $line =~ ^([0-9]+)\ \"(.*)\"$ ]] || continue
        id=${BASH_REMATCH[1]}
        text=${BASH_REMATCH[2]}
        if [ "$1" = quoted ]; then
            echo "$line"
            if [ ${#text} -ge 2 ] && ! [[ $text =~ ^-?[0-9]+$ ]]; then
                echo "\"$text\""
            fi
        elif [[ $text == *,* ]] || { [ ${#text} -ge 3 ] && { [ "$id" -ge 100 ] && [ "$id" -le 111 ] || [ "$id" = 200 ]; }; }; then
            echo "$text"
        fi
    done < "$table"
}

# Every needle that FILE holds, one per line. The bare texts are looked for in the program
# as packaged (stripped): three bytes turn up by chance in tens of megabytes of debug data.
leaks() {
    strip -o "$stripped" -- "$1" 2>/dev/null || cp -- "$1" "$stripped"
    grep -aoF -f "$quoted_needles" -- "$1" | sort -u | sed 's/^/szöveg: /' || true
    grep -aoF -f "$bare_needles" -- "$stripped" | sort -u | sed 's/^/szöveg: /' || true
    strings -n 3 "$1" | grep -E '^[0-9]+ "[^"]*"$' | sed 's/^/strings: /' || true
}

fixture=$(mktemp)
quoted_needles=$(mktemp)
bare_needles=$(mktemp)
stripped=$(mktemp)
trap 'rm -f "$fixture" "$quoted_needles" "$bare_needles" "$stripped"' EXIT
needles quoted > "$quoted_needles"
needles bare > "$bare_needles"
{ head -c 4096 /dev/zero; cat "$table"; } > "$fixture"
if [ -z "$(leaks "$fixture")" ]; then
    echo "a check that misses the plain table proves nothing" >&2
    exit 1
fi

status=0
for program in "$@"; do
    if [ ! -f "$program" ]; then
        echo "$program: nincs ilyen program (előbb a teljes fordítás)" >&2
        status=1
        continue
    fi
    found=$(leaks "$program")
    if [ -n "$found" ]; then
        echo "$program holds the table's texts:" >&2
        echo "$found" >&2
        status=1
    else
        echo "$program: no text of the table"
    fi
done
exit $status

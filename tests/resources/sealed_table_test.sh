#!/usr/bin/env bash
# The programs carry the configuration table sealed. None of these is in their bytes: a line of
# the table; a text of two characters or more in its quotes ("4,3", "-50", "240"); a
# coefficient or noise text (ids 100..111, 200) of three characters or more, or any text with
# a decimal comma, even without quotes ("4,3", "-50"); and `strings` finds no line of the
# table's form. (A one-character text, or a plain number such as 100, is in any program's bytes
# by chance, so a bare "0" or 210 proves nothing either way.) First the check is shown to
# catch a file that does hold the table.
# Usage: sealed_table_test.sh TABLE PROGRAM...
set -euo pipefail
table=$1
shift

# Every needle of TABLE that FILE holds, one per line.
leaks() {
    local file=$1 line text id
    while IFS= read -r line; do
        [[ $line =~ ^([0-9]+)\ \"(.*)\"$ ]] || continue
        id=${BASH_REMATCH[1]}
        text=${BASH_REMATCH[2]}
        grep -qaF -- "$line" "$file" && echo "sor: $line"
        if [ ${#text} -ge 2 ]; then
            grep -qaF -- "\"$text\"" "$file" && echo "szöveg idézőjelben: \"$text\""
        fi
        if [[ $text == *,* ]] || { [ ${#text} -ge 3 ] && { [ "$id" -ge 100 ] && [ "$id" -le 111 ] || [ "$id" = 200 ]; }; }; then
            grep -qaF -- "$text" "$file" && echo "szöveg: $text"
        fi
    done < "$table"
    strings -n 3 "$file" | grep -E '^[0-9]+ "[^"]*"$' | sed 's/^/strings: /' || true
}

fixture=$(mktemp)
trap 'rm -f "$fixture"' EXIT
{ head -c 4096 /dev/zero; cat "$table"; } > "$fixture"
if [ -z "$(leaks "$fixture")" ]; then
    echo "a check that misses the plain table proves nothing" >&2
    exit 1
fi

status=0
for program in "$@"; do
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

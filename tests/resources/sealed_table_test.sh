#!/usr/bin/env bash
# The programs carry the configuration table sealed: none of the table's lines, none of its
# texts in quotes and none of its longer texts (three characters or more, where a chance match
# in a program's bytes is unlikely) appear in their bytes, and `strings` finds no line of the
# table's form. First the check is shown to catch a file that does hold the table.
# Usage: sealed_table_test.sh TABLE PROGRAM...
set -euo pipefail
table=$1
shift

# Every needle of TABLE that FILE holds, one per line.
leaks() {
    local file=$1 line text
    while IFS= read -r line; do
        [[ $line =~ ^[0-9]+\ \"(.*)\"$ ]] || continue
        text=${BASH_REMATCH[1]}
        grep -qaF -- "$line" "$file" && echo "sor: $line"
        grep -qaF -- "\"$text\"" "$file" && echo "szöveg idézőjelben: \"$text\""
        if [ ${#text} -ge 3 ]; then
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

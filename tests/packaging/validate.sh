#!/usr/bin/env bash
# Checks what the packages install with the tools that desktops and Debian use. Exit 77 (a
# skipped test) when a tool is missing.
#   validate.sh desktop FILE.desktop
#   validate.sh metainfo FILE.metainfo.xml
#   validate.sh man MAN_DIR MERESSZIM_CLI PROGRAM...
set -euo pipefail

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "$1 is not installed (scripts/install-deps installs it); skipped"
        exit 77
    fi
}

case "$1" in
desktop)
    need desktop-file-validate
    # Hints count as well: the entry is ours to keep clean.
    report=$(desktop-file-validate "$2" 2>&1) || true
    if [ -n "$report" ]; then
        echo "$report"
        exit 1
    fi
    ;;
metainfo)
    need appstreamcli
    appstreamcli validate --no-net --strict --pedantic "$2"
    ;;
man)
    need groff
    dir=$2 cli=$3
    shift 3
    status=0
    for program in "$@"; do
        for page in "$dir/$program.1" "$dir/hu/$program.1"; do
            if [ ! -f "$page" ]; then
                echo "missing man page: $page"
                status=1
            fi
        done
    done
    for page in "$dir"/*.1 "$dir"/hu/*.1; do
        name=$(basename "$page" .1)
        if ! head -n 1 "$page" | grep -q "^\.TH ${name^^} 1 "; then
            echo "$page: the first line is not .TH ${name^^} 1"
            status=1
        fi
        warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -K utf8 -ww -z "$page" 2>&1)
        if [ -n "$warnings" ]; then
            echo "$page:"
            echo "$warnings"
            status=1
        fi
    done
    # The commands as the program lists them under "Parancsok:", each an entry of its pages.
    commands=$("$cli" --help | sed -n '/^Parancsok:/,/^$/s/^  \([a-z-]*\) .*/\1/p')
    if [ -z "$commands" ]; then
        echo "meresszim-cli --help lists no commands"
        status=1
    fi
    for command in $commands; do
        for page in "$dir/meresszim-cli.1" "$dir/hu/meresszim-cli.1"; do
            if ! grep -q "^\.BI\? $command\b" "$page"; then
                echo "$page does not describe the command $command"
                status=1
            fi
        done
    done
    exit $status
    ;;
*)
    echo "unknown check: $1" >&2
    exit 2
    ;;
esac

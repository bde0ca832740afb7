#!/usr/bin/env bash
# Checks what the packages install with the tools that desktops and Debian use. Exit 77 (a
# skipped test) when a tool is missing.
#   validate.sh desktop FILE.desktop
#   validate.sh metainfo FILE.metainfo.xml
#   validate.sh man MAN_DIR MERESSZIM_CLI PROGRAM...
#   validate.sh options MAN_DIR PROGRAM_FILE...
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
options)
    # Every option that a program's --help (and each of its commands' help) names is in both
    # of its man pages, and every option that a page names outside its examples is one the
    # program knows.
    dir=$2
    shift 2
    status=0
    # Options in a text: --long and -x words (not the hyphen inside a word or number).
    options_in() {
        grep -oE '(^|[^[:alnum:]-])(--[a-z][a-z-]*[a-z]|-[a-zA-Z])([^[:alnum:]-]|$)' |
            sed -E 's/^[^-]*//; s/[^[:alnum:]]$//' | sort -u
    }
    # A page's source with its examples (.nf ... .fi) left out and groff's escapes undone.
    page_text() {
        sed -e '/^\.nf/,/^\.fi/d' -e 's/\\-/-/g; s/\\f[BIRP]//g; s/\\(..//g' "$1"
    }
    for program in "$@"; do
        name=$(basename "$program")
        help=$("$program" --help)
        for command in $(sed -n '/^Parancsok:/,/^$/s/^  \([a-z-]*\) .*/\1/p' <<<"$help"); do
            [ "$command" = help ] || help+=$'\n'$("$program" "$command" --help)
        done
        from_help=$(options_in <<<"$help")
        for page in "$dir/$name.1" "$dir/hu/$name.1"; do
            from_page=$(page_text "$page" | options_in)
            missing=$(comm -23 <(echo "$from_help") <(echo "$from_page"))
            unknown=$(comm -13 <(echo "$from_help") <(echo "$from_page"))
            if [ -n "$missing" ]; then
                echo "$page lacks options of $name --help:" $missing
                status=1
            fi
            if [ -n "$unknown" ]; then
                echo "$page names options that $name --help does not:" $unknown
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

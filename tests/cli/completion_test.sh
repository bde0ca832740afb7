#!/usr/bin/env bash
# The bash completion of meresszim-cli: it registers itself, completes commands, options and
# file names filtered by the formats each command reads, and offers exactly the commands and
# options that the program's own help lists.
# Usage: completion_test.sh COMPLETION_SCRIPT MERESSZIM_CLI
set -u
export LC_ALL=C.UTF-8
script=$1
cli=$2
failures=0

# shellcheck source=/dev/null
source "$script"
registered=$(complete -p meresszim-cli 2>&1)
if [[ $registered != "complete -F _meresszim_cli meresszim-cli" ]]; then
    echo "FAIL registration: $registered"
    failures=$((failures + 1))
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir mappa
touch terv.sta NAGY.STA adat.csv jegyzet.txt tabla.xlsx "szóköz van.sta" egyéb

# Completion of the words (the last one is being typed), sorted, one per line.
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _meresszim_cli 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

# check NAME "EXPECTED WORDS SEPARATED BY |" WORD...
check() {
    local name=$1 expected=$2
    shift 2
    local got
    got=$(complete_words "$@" | paste -sd'|')
    if [[ $got != "$expected" ]]; then
        echo "FAIL $name: got '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

check commands "check|export|help|import|info|run" meresszim-cli ""
check command_prefix "check" meresszim-cli ch
check global_options "--help|--version|-h" meresszim-cli -
check info_reads_data_files "NAGY.STA|adat.csv|jegyzet.txt|mappa|szóköz van.sta|tabla.xlsx|terv.sta" meresszim-cli info ""
check run_after_an_option_value "NAGY.STA|adat.csv|jegyzet.txt|mappa|szóköz van.sta|tabla.xlsx|terv.sta" \
    meresszim-cli run --first-factor 2 ""
check first_factor_value_not_a_file "" meresszim-cli check --first-factor ""
check import_reads_data_files "NAGY.STA|adat.csv|jegyzet.txt|mappa|szóköz van.sta|tabla.xlsx|terv.sta" meresszim-cli import ""
check import_writes_data_files "NAGY.STA|adat.csv|mappa|szóköz van.sta|tabla.xlsx|terv.sta" meresszim-cli import adat.csv ""
check import_stdin_counts "NAGY.STA|adat.csv|mappa|szóköz van.sta|tabla.xlsx|terv.sta" meresszim-cli import - ""
check export_output_data_files "NAGY.STA|adat.csv|mappa|szóköz van.sta|tabla.xlsx|terv.sta" meresszim-cli export terv.sta -o ""
check file_prefix "szóköz van.sta" meresszim-cli info sz
check help_topics "check|export|import|info|run" meresszim-cli help ""
check quiet_option "--quiet" meresszim-cli check --q

# The options and commands offered are those the program's help lists.
long_options() { grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--help' | sort -u | paste -sd'|'; }
commands=$("$cli" --help | sed -n '/^Parancsok:/,/^$/p' | awk 'NF > 1 { print $1 }' | sort |
    paste -sd'|')
check commands_of_help "$commands" meresszim-cli ""
for command in info export import run check; do
    expected=$("$cli" "$command" --help | sed -n '/^Kapcsolók:/,/^$/p' | long_options)
    got=$(complete_words meresszim-cli "$command" -- | long_options)
    if [[ $got != "$expected" ]]; then
        echo "FAIL options_of_$command: completion '$got', help '$expected'"
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "completion: all checks passed"

# SPDX-License-Identifier: MIT
# bash completion for meresszim-cli: commands, their options, and file names filtered by the
# formats each command reads (folders are always offered, to walk into).

# Files under "$1" whose extension is one of the rest (case ignored), and folders.
_meresszim_cli_files() {
    local cur=$1 extensions=" ${*:2} " path extension
    local IFS=$'\n'
    for path in $(compgen -f -- "$cur"); do
        if [[ -d $path ]]; then
            COMPREPLY+=("$path")
            continue
        fi
        extension=${path##*.}
        [[ $path == *.* && $extensions == *" ${extension,,} "* ]] && COMPREPLY+=("$path")
    done
}

_meresszim_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="info export import run check help"
    COMPREPLY=()
    compopt -o filenames 2>/dev/null

    # The command is the first word after the program that is not an option.
    local command="" i word positional=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -z $command ]]; then
            [[ $word != -* ]] && command=$word
            continue
        fi
        case $word in
        -o | --output | --first-factor) ((i++)) ;;
        -) ((positional++)) ;;
        -*) ;;
        *) ((positional++)) ;;
        esac
    done

    if [[ -z $command ]]; then
        compopt +o filenames 2>/dev/null
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--help -h --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options=""
    case $command in
    info) options="--help" ;;
    export) options="--output --force --excel-hu --help" ;;
    import) options="--force --excel-hu --help" ;;
    run | check) options="--first-factor --quiet --help" ;;
    help)
        compopt +o filenames 2>/dev/null
        ((positional == 0)) && COMPREPLY=($(compgen -W "info export import run check" -- "$cur"))
        return
        ;;
    *) return ;;
    esac

    case $prev in
    -o | --output)
        _meresszim_cli_files "$cur" csv sta xlsx ods
        return
        ;;
    --first-factor) return ;;
    esac
    if [[ $cur == -?* ]]; then
        compopt +o filenames 2>/dev/null
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command:$positional in
    info:0 | export:0 | run:0 | check:0 | import:0)
        _meresszim_cli_files "$cur" sta csv txt xlsx ods
        ;;
    import:1) _meresszim_cli_files "$cur" sta csv xlsx ods ;;
    esac
}

complete -F _meresszim_cli meresszim-cli

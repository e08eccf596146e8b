# bash completion for glyphsmithwerk-cli                              -*- shell-script -*-
# Commands, options, their choices and the file forms come from the program's own --help,
# so that new ones complete without a change here; face names come from "faces" and
# preset numbers from "presets".

# The help of the program, or of command $2, from program $1.
_glyphsmithwerk_cli_help() {
    if [[ -n $2 ]]; then "$1" "$2" --help 2>/dev/null; else "$1" --help 2>/dev/null; fi
}

# The extensions (with the dot) of form $2 ("" for all forms), from the program's
# "File forms:" text: "mtf, Mediatek fonts (.mtf, .bin); bmp, ... (.bmp); ...".
_glyphsmithwerk_cli_extensions() {
    local forms
    forms=$(_glyphsmithwerk_cli_help "$1" | tr '\n' ' ' | sed -n 's/.*File forms: \([^.]*\(\.[^ ]*[^.]*\)*\)\. .*/\1/p')
    local IFS=';' form
    for form in $forms; do
        form=${form# }
        [[ -z $2 || ${form%%,*} == "$2" ]] || continue
        grep -o '\.[A-Za-z0-9]\+' <<<"${form#*(}"
    done
}

# Files whose extension is one in the list $2.. (case ignored), and folders.
_glyphsmithwerk_cli_files() {
    local cur=$1 ext pattern=""
    shift
    for ext in "$@"; do pattern+="${pattern:+|}*${ext}"; done
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    if [[ -n $pattern ]]; then
        # The pattern needs extglob; bash-completion turns it on, a plain shell may not.
        local extglob_was_off=0
        shopt -q extglob || { extglob_was_off=1; shopt -s extglob; }
        COMPREPLY+=($(compgen -f -X "!@($pattern)" -- "$cur" 2>/dev/null))
        ((extglob_was_off)) && shopt -u extglob
    fi
    COMPREPLY+=($(compgen -d -- "$cur"))
}

# The line of option $2 (long, or short as in "-o,--output") in help $1.
_glyphsmithwerk_cli_option_line() {
    grep -E -- "^ *((-[A-Za-z0-9],)?$2|$2,--[-A-Za-z0-9]+)( |$)" <<<"$1" | head -n 1
}

# Whether option $2 takes a value, by the type its line in help $1 names after it.
_glyphsmithwerk_cli_takes_value() {
    [[ $2 == -* ]] || return 1
    local line
    line=$(_glyphsmithwerk_cli_option_line "$1" "$2")
    [[ -n $line && $line =~ ^\ *[^\ ]+\ +[A-Z] ]]
}

_glyphsmithwerk_cli() {
    local cli=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # The command: the first word after the program that is not an option.
    local i command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} != -* ]] && { command=${COMP_WORDS[i]}; break; }
    done
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$(_glyphsmithwerk_cli_help "$cli" | grep -o '^ *-[-A-Za-z0-9,]*' | tr ',' ' ')" -- "$cur"))
        else
            local commands
            commands=$(_glyphsmithwerk_cli_help "$cli" | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][-a-z0-9]*\) .*/\1/p')
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local help
    help=$(_glyphsmithwerk_cli_help "$cli" "$command")

    # The value of an option: its choices, faces, presets or files.
    local j
    if _glyphsmithwerk_cli_takes_value "$help" "$prev"; then
        local line
        line=$(_glyphsmithwerk_cli_option_line "$help" "$prev")
        case $prev in
            --face)
                # Face names hold blanks: each is put in quoted.
                local IFS=$'\n' face
                for face in $(compgen -W "$("$cli" faces 2>/dev/null)" -- "$cur"); do
                    COMPREPLY+=("$(printf '%q' "$face")")
                done
                return ;;
            --preset)
                local table=""
                for ((j = 1; j < COMP_CWORD - 1; j++)); do
                    [[ ${COMP_WORDS[j]} == --table ]] && table=${COMP_WORDS[j + 1]}
                done
                COMPREPLY=($(compgen -W "$("$cli" presets ${table:+"$table"} 2>/dev/null | awk '{print $1}')" -- "$cur"))
                return ;;
            --table)
                _glyphsmithwerk_cli_files "$cur" .ini
                return ;;
        esac
        if [[ $line =~ \{([^}]*)\} ]]; then
            COMPREPLY=($(compgen -W "${BASH_REMATCH[1]//,/ }" -- "$cur"))
            return
        fi
        # Any other value is a file: the output's form by --to.
        local form=""
        for ((j = 1; j < COMP_CWORD - 1; j++)); do
            [[ ${COMP_WORDS[j]} == --to ]] && form=${COMP_WORDS[j + 1]}
        done
        _glyphsmithwerk_cli_files "$cur" $(_glyphsmithwerk_cli_extensions "$cli" "$form")
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(sed -n 's/^ *\(-[A-Za-z0-9],\)\{0,1\}\(--[-A-Za-z0-9]*\).*/\2/p' <<<"$help")" -- "$cur"))
        return
    fi

    # An operand. The operands before this one: the first is read (--from names its
    # form), a later one written (--to), or a folder (DIR).
    local operands=0
    for ((j = i + 1; j < COMP_CWORD; j++)); do
        [[ ${COMP_WORDS[j]} == -* ]] && continue
        _glyphsmithwerk_cli_takes_value "$help" "${COMP_WORDS[j - 1]}" || ((operands++))
    done
    case $command in
        faces) return ;;
        presets) _glyphsmithwerk_cli_files "$cur" .ini; return ;;
    esac
    if ((operands > 0)) && grep -q '^ *DIR ' <<<"$help"; then
        local IFS=$'\n'
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    local form="" flag=--from
    ((operands > 0)) && flag=--to
    for ((j = 1; j < COMP_CWORD - 1; j++)); do
        [[ ${COMP_WORDS[j]} == "$flag" ]] && form=${COMP_WORDS[j + 1]}
    done
    _glyphsmithwerk_cli_files "$cur" $(_glyphsmithwerk_cli_extensions "$cli" "$form")
}

complete -F _glyphsmithwerk_cli glyphsmithwerk-cli

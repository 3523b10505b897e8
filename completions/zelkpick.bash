# bash completion for zelkpick: its options, the values of those that take a fixed set, and
# file names where an option takes a file.

_zelkpick() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=
    ((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits --option=value at the =: the option is then the word before it.
    if [[ $current == = ]]; then
        current=
    elif [[ $previous == = ]] && ((COMP_CWORD > 1)); then
        previous=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    case $previous in
        --engine)
            mapfile -t COMPREPLY < <(compgen -W "fast literal" -- "$current")
            return
            ;;
        --generator)
            mapfile -t COMPREPLY < <(compgen -W "program philox" -- "$current")
            return
            ;;
        --tickets | --save-tickets | --csv-tickets | --csv-waits)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
            return
            ;;
        --save)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
            return
            ;;
        --plot)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$current"
                compgen -f -X '!*.png' -- "$current"
                compgen -f -X '!*.svg' -- "$current")
            return
            ;;
        --seed | --picks | --quick-picks | --game | --draws | --threads | --runs | --price | \
            --prize | --draws-per-week | --interest | --pace | --shard | --range)
            return  # a value of the user's own
            ;;
    esac

    # zelkpick merge FILE...: the report options and the piece files.
    if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == merge ]]; then
        if [[ $current == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --partial --json --csv --plot --no-chart --no-lists
                --save-tickets --csv-tickets --csv-waits" -- "$current")
        else
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$current"; compgen -f -X '!*.json' -- "$current")
        fi
        return
    fi

    local options="--help --version --seed --engine --picks --tickets --quick-picks --game
        --draws --threads --json --csv --generator --runs --plot --no-chart --save-tickets
        --csv-tickets --csv-waits --no-lists --cycle --price --prize --draws-per-week --interest --pace --live --waits
        --shard --range --save"
    ((COMP_CWORD == 1)) && options+=" merge"
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
}

complete -F _zelkpick zelkpick

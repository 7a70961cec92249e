#!/usr/bin/env bash
# The bash completions of the three programs (completions/), loaded into a
# bare bash as bash-completion loads them: each case gives the words typed
# so far, the last one being completed, and the words the completion must
# offer. With the programs given too, the options each one's --help names
# must be the options its completion offers for "--".
# Usage: check_completions.sh COMPLETIONS-FOLDER [TALVORIN TALVORIN-NEC TALVORIN-IMPORT]
set -uo pipefail
folder=$(cd "$1" && pwd) || exit 1
shift
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/feeds" && touch "$work/feeds/horn_E.txt" "$work/feeds/horn_H.txt" "$work/feed.out"
cd "$work" || exit 1

failures=0
# check PROGRAM WANTED WORD...: completes the last WORD of "PROGRAM WORD...".
check() {
    local program=$1 wanted=$2
    shift 2
    local got
    got=$(bash --norc --noprofile -c '
        folder=$1 program=$2
        shift 2
        [ -n "$BASH_COMPLETION_SCRIPT" ] && { . "$BASH_COMPLETION_SCRIPT" || exit 1; }
        . "$folder/$program" || exit 1
        registered=$(complete -p "$program") || exit 1
        function=${registered#*-F }
        function=${function%% *}
        COMP_WORDS=("$program" "$@")
        COMP_CWORD=$#
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "
    ' check "$folder" "$program" "$@") || got="(the completion did not load)"
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: $program $*: offered '$got', wanted '$wanted'"
        failures=$((failures + 1))
    else
        echo "ok: $program $* -> $got"
    fi
}

# Each case runs in a bare bash and, where bash-completion is installed,
# with it loaded (its _filedir then completes the file names).
BASH_COMPLETION_SCRIPT=
export BASH_COMPLETION_SCRIPT
run_cases() {
# A partial option of each program.
check talvorin "--fields" --fi
check talvorin "--color --colour --csv" --c
check talvorin-nec "--floor --frequency" --f
check talvorin-import "--floor --format --frequency" --f
# Fixed values.
check talvorin-nec "0 90" --e-plane ""
check talvorin-import "feko" --format f
check talvorin-import "cst" --format = c
check talvorin-import "90" --e-plane 9
# Files elsewhere: the first names, a value that is a file, after "--".
check talvorin "feeds/horn_E.txt feeds/horn_H.txt" feeds/h
check talvorin "feeds/horn_E.txt" --dish 10 --csv feeds/horn_E
check talvorin "feed.out feeds" --mono -- f
check talvorin-nec "feed.out" feed.
check talvorin-import "feed.out feeds" --format nec feed
# A value that is a number is not completed.
check talvorin "" --dish ""
check talvorin "" --surface-rms-mm ""
check talvorin-nec "" --floor ""
# The beam's page is a file, --recover's value a folder.
check talvorin "feeds/horn_E.txt" --beam-page = feeds/horn_E
check talvorin "feeds" --recover f
}
run_cases
# Every option of a program's --help, and no other, offered for "--" (with
# "--" itself, which ends the options).
for ((k = 0; k < ${#programs[@]}; k++)); do
    program=$(basename "${programs[k]}" .exe)
    options=$("${programs[k]}" --help | grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u | paste -sd " ")
    [ -n "$options" ] || {
        echo "FAIL: $program --help names no option"
        failures=$((failures + 1))
    }
    check "$program" "$(printf '%s\n' $options -- | LC_ALL=C sort | paste -sd " ")" --
done
for script in /usr/share/bash-completion/bash_completion; do
    if [ -r "$script" ]; then
        echo "with $script:"
        BASH_COMPLETION_SCRIPT=$script
        run_cases
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures completion cases failed"
    exit 1
fi
echo "every completion case passed"

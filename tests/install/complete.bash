#!/usr/bin/env bash
# Runs bash's completion of tarvelin-cli for one command line, as Tab would
# at its end, and prints the candidates one a line.
#   complete.bash COMPLETION-FILE 'tarvelin-cli --si'
set -u
source /usr/share/bash-completion/bash_completion || exit 3
source "$1" || exit 3
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}

# Split as readline does for these lines: at blanks, and "=" as a word of its own.
COMP_WORDS=()
read -ra parts <<<"$COMP_LINE"
for part in "${parts[@]}"; do
    while [[ $part == *=* ]]; do
        [[ -n ${part%%=*} ]] && COMP_WORDS+=("${part%%=*}")
        COMP_WORDS+=("=")
        part=${part#*=}
    done
    [[ -n $part ]] && COMP_WORDS+=("$part")
done
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))

registered=$(complete -p tarvelin-cli) || exit 3
function=$(sed -n 's/.*-F \([^ ]*\).*/\1/p' <<<"$registered")
COMPREPLY=()
"$function" tarvelin-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
if ((${#COMPREPLY[@]})); then
    printf '%s\n' "${COMPREPLY[@]}" | sort
fi

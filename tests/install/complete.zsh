#!/usr/bin/env zsh
# Runs zsh's completion of tarvelin-cli for one command line, as Tab would at
# its end, in a zsh on a pseudo-terminal, and prints the candidates one a line.
#   complete.zsh COMPLETION-FILE 'tarvelin-cli --co'
zmodload zsh/zpty || exit 3
file=$1 line=$2
compdir=$(mktemp -d) || exit 3
trap 'rm -rf "$compdir"; zpty -d z 2>/dev/null' EXIT
cp "$file" "$compdir/_tarvelin-cli" || exit 3

zpty z zsh -f -i || exit 3
# Every candidate compadd is given is printed between markers, instead of
# being inserted; then the shell exits.
zpty -w z "PROMPT= RPROMPT= ; unsetopt zle_bracketed_paste 2>/dev/null"
zpty -w z "fpath=(${(q)compdir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z 'compadd() {
  local -a __hits
  builtin compadd -O __hits "$@"
  (( ${#__hits} )) && print -rl -- "@@${^__hits[@]}"
  builtin compadd "$@"
}'
zpty -w z 'comppostfuncs=(__done); __done() { print -r -- "@@END"; exit }'
zpty -w z "zstyle ':completion:*' menu no; print -r -- @@READY"
while zpty -r z out; do [[ $out == *@@READY* && $out != *print* ]] && break; done
zpty -w -n z "$line"$'\t'
typeset -a got
while zpty -r z out; do
  out=${out%$'\r'}; out=${out%$'\n'}; out=${out%$'\r'}
  [[ $out == *@@END* ]] && break
  # The first may follow the echo of the line itself.
  [[ $out == *@@* ]] && got+=("${out#*@@}")
done
print -rl -- ${(ou)got}

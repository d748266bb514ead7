# The words of tarvelin-cli's --help, for the tests that compare the manual
# and the completions with it. Sourced; needs $cli.
#   options: every option name (-c, --color, ...), one a line
#   papers:  every paper word of the PAPER lines, one a line
helptext=$("$cli" --help) || { echo "tarvelin-cli --help failed"; exit 1; }
# The option column of each option line: what comes before its description.
options=$(sed -n 's/^ *\(-[^ ].*\)$/\1/p' <<<"$helptext" | sed 's/  .*//' |
    grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
options+=$'\n--'
# "PAPER  a | b | c" and any lines that go on with "| d | e"; the first word
# of each alternative.
papers=$(awk '/^ *PAPER / { on = 1; sub(/^ *PAPER /, ""); print; next }
              on && /^ *\|/ { print; next } { on = 0 }' <<<"$helptext" |
    tr '|' '\n' | awk 'NF { print $1 }' | sort -u)
if [[ -z $options || -z $papers ]]; then
    echo "no options or papers found in --help"
    exit 1
fi

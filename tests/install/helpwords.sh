# The words of tarvelin-cli's --help, for the tests that compare the manual
# and the completions with it. Sourced; needs $cli.
#   options: every option name (-c, --color, ...), one a line
#   papers:  every paper word of the PAPER line, one a line
helptext=$("$cli" --help) || { echo "tarvelin-cli --help failed"; exit 1; }
options=$(grep -E '^ +-' <<<"$helptext" | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' |
    tr -d ' ,' | sort -u)
options+=$'\n--'
papers=$(sed -n 's/^ *PAPER  *//p' <<<"$helptext" | tr '|' '\n' | tr -d ' ' | grep . | sort -u)
if [[ -z $options || -z $papers ]]; then
    echo "no options or papers found in --help"
    exit 1
fi

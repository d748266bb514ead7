#!/usr/bin/env bash
# The manual page names every option and paper of --help, and man reads it
# without a complaint.
#   manual_test.sh TARVELIN-CLI PAGE   (PAGE: the built tarvelin-cli.1 or .1.gz)
set -u
cli=$1 page=$2
command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }
source "$(dirname "$0")/helpwords.sh"

warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
text=$(MANWIDTH=200 MAN_KEEP_FORMATTING= LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$warnings" | col -b)
status=0
if [[ -s $warnings || -z $text ]]; then
    echo "man -l $page:"
    cat "$warnings"
    status=1
fi
grep -q '^NAME' <<<"$text" && grep -q 'tarvelin-cli - make printable graph paper' <<<"$text" ||
    { echo "the page has no NAME section"; status=1; }
# The text of one section: from its heading to the next.
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on' <<<"$text"; }
# Each option is the heading of an entry under OPTIONS, not only used in an example.
headings=$(section OPTIONS | grep -E '^ {7}-')
paperlist=$(section PAPERS)
mentions() { grep -qE -- "(^|[^-[:alnum:]])$1([^-[:alnum:]]|\$)"; }
for word in $options; do
    mentions "$word" <<<"$headings" || { echo "OPTIONS has no entry for $word"; status=1; }
done
for word in $papers; do
    mentions "$word" <<<"$paperlist" || { echo "PAPERS does not list $word"; status=1; }
done
exit $status

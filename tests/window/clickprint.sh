#!/bin/sh
# Runs under a bare X server (no window manager): starts the window, picks
# Letter in the page size chooser with the real mouse and keyboard, clicks
# Print..., takes the print dialog as it comes with Return and answers Return
# to each message that follows, then ends the program. Prints what it did.
set -eu
. "$(dirname "$0")/clickcommon.sh"

main=$(otherwindow none) || { echo "no window appeared" >&2; exit 1; }
echo "window: $(xdotool getwindowname "$main")"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The page size chooser is 161 by 21 at (128, 334).
xdotool mousemove --sync $((X + 128 + 80)) $((Y + 334 + 10)) click 1
list=$(otherwindow "$main") || { echo "the size list did not open" >&2; exit 1; }
sleep 0.5
xdotool key --window "$list" l Return
gone "$list"
echo "picked a size"
# Print... is 105 by 25 at (536, 388).
xdotool mousemove --sync $((X + 536 + 52)) $((Y + 388 + 12)) click 1
dialog=$(otherwindow "$main") || { echo "no print dialog appeared" >&2; exit 1; }
sleep 0.5
echo "print dialog: $(xdotool getwindowname "$dialog")"
xdotool windowfocus --sync "$dialog" key Return
gone "$dialog"
echo "printed from the dialog"
# The report of the job, after a warning when the printer's paper is smaller.
first=1
# The first may take a while; once none comes within 3 s, there are no more.
while tenths=$([ "$first" = 1 ] && echo 200 || echo 30) && box=$(otherwindow "$main" 2>/dev/null); do
    first=0
    sleep 0.2
    xdotool windowfocus --sync "$box" key Return
    echo "answered a message"
    gone "$box"
done

kill -0 "$pid"
echo "still running"

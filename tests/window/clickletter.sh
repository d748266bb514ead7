#!/bin/sh
# Runs under a bare X server (no window manager): starts the window, picks
# Letter in the page size chooser with the real mouse and keyboard, clicks
# the millimetre paper's button, answers Return to the report and Escape to
# the preview question, then ends the program. Prints what it did.
set -eu
. "$(dirname "$0")/clickcommon.sh"

main=$(otherwindow none)
echo "window: $(xdotool getwindowname "$main")"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The page size chooser is 161 by 21 at (128, 334): open its list, type the
# first letter of Letter (the first size starting with L) and take it.
xdotool mousemove --sync $((X + 128 + 80)) $((Y + 334 + 10)) click 1
list=$(otherwindow "$main")
sleep 0.5
xdotool key --window "$list" l Return
gone "$list"
echo "picked a size"
# Button1 is 129 by 49 at (48, 48) in the window.
xdotool mousemove --sync $((X + 48 + 64)) $((Y + 48 + 24)) click 1

box=$(otherwindow "$main")
xdotool windowfocus --sync "$box" key Return
echo "answered the report"
gone "$box"

question=$(otherwindow "$main")
xdotool windowfocus --sync "$question" key Escape
echo "answered the question"
gone "$question"

kill -0 "$pid"
echo "still running"

#!/bin/sh
# Runs under a bare X server (no window manager): starts the window, clicks
# its first button with the real mouse, answers OK to the report and Escape
# to the preview question, then ends the program. Prints what it did.
set -eu
. "$(dirname "$0")/clickcommon.sh"

main=$(otherwindow none)
echo "window: $(xdotool getwindowname "$main")"
eval "$(xdotool getwindowgeometry --shell "$main")"
# Button1 is 129 by 49 at (48, 48) in the window.
xdotool mousemove --sync $((X + 48 + 64)) $((Y + 48 + 24)) click 1

box=$(otherwindow "$main")
xdotool windowfocus --sync "$box" key Return
echo "answered the report"
while xdotool getwindowname "$box" >/dev/null 2>&1 &&
    xdotool search --onlyvisible --pid "$pid" | grep -qx "$box"; do
    sleep 0.1
done

question=$(otherwindow "$main")
xdotool windowfocus --sync "$question" key Escape
echo "answered the question"
gone "$question"

kill -0 "$pid"
echo "still running"

#!/bin/sh
# Runs under a bare X server (no window manager): starts the window, clicks
# its Preview button with the real mouse and prints the title of the window
# that opens, then ends the program.
set -eu
. "$(dirname "$0")/clickcommon.sh"

main=$(otherwindow none)
echo "window: $(xdotool getwindowname "$main")"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The Preview button is 105 by 25 at (536, 332) in the window.
xdotool mousemove --sync $((X + 536 + 52)) $((Y + 332 + 12)) click 1

preview=$(otherwindow "$main")
echo "preview: $(xdotool getwindowname "$preview")"
eval "$(xdotool getwindowgeometry --shell "$preview")"
echo "preview size: ${WIDTH}x${HEIGHT}"
kill -0 "$pid"
echo "still running"

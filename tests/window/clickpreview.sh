#!/bin/sh
# Runs under a bare X server (no window manager): starts the window, clicks
# its Preview button with the real mouse and prints the title of the window
# that opens, then ends the program.
set -eu
app=$1

QT_QPA_PLATFORM=xcb "$app" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The one visible window of the program that is not $1; waits up to 20 s.
otherwindow() {
    tries=0
    while [ "$tries" -lt 200 ]; do
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
            if [ "$w" != "$1" ]; then
                echo "$w"
                return 0
            fi
        done
        tries=$((tries + 1))
        sleep 0.1
    done
    echo "no new window appeared" >&2
    return 1
}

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

#!/bin/sh
# Runs under a bare X server (no window manager): starts the window, clicks
# its first button with the real mouse, answers OK to the report and Escape
# to the preview question, then ends the program. Prints what it did.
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
while xdotool search --onlyvisible --pid "$pid" | grep -qx "$question"; do
    sleep 0.1
done

kill -0 "$pid"
echo "still running"

# Sourced by the click scripts, which run under a bare X server (no window
# manager): starts the program given as $1 and ends it when the script ends,
# and gives the two waits every script needs.
app=$1

QT_QPA_PLATFORM=xcb "$app" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The one visible window of the program that is none of the arguments; waits
# up to $tenths tenths of a second (20 s when it is not set).
otherwindow() {
    tries=0
    while [ "$tries" -lt "${tenths:-200}" ]; do
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
            known=no
            for k in "$@"; do
                if [ "$w" = "$k" ]; then
                    known=yes
                fi
            done
            if [ "$known" = no ]; then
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

# Waits until the window $1 is no longer shown.
gone() {
    while xdotool search --onlyvisible --pid "$pid" | grep -qx "$1"; do
        sleep 0.1
    done
}

#!/bin/sh
# Runs a command (a GUI test binary and its options) on a virtual X display
# of its own with a window manager, where windows get real frames and are
# placed as on a user's desktop. The first argument is the screen's size,
# WIDTHxHEIGHT. Exits with the command's status.
set -u
screen=$1
shift
work=$(mktemp -d /tmp/cerulox-wm-XXXXXX)
xpid=""
wmpid=""
cleanup() {
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Waits up to ten seconds until the test command CHECK holds, while the
# process PID lives; otherwise says that WHAT did not start, shows LOG and
# fails.
wait_for() {
    pid=$1 what=$2 log=$3 check=$4
    n=0
    until eval "$check"; do
        n=$((n + 1))
        if [ $n -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "with_window_manager: $what did not start" >&2
            cat "$log" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# the X server picks a free display and writes its number
Xvfb -displayfd 3 -screen 0 ${screen}x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
wait_for "$xpid" "the X server" "$work/xvfb.log" '[ -s "$work/display" ]'
DISPLAY=:$(cat "$work/display")
export DISPLAY

openbox --sm-disable >"$work/wm.log" 2>&1 &
wmpid=$!
# the window manager is ready once it names itself on the root window
wait_for "$wmpid" "the window manager" "$work/wm.log" \
    'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

# the display has no session bus: Qt is told so instead of trying to reach
# one (the library's failed connection leaks a buffer the sanitizers report)
DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb "$@"

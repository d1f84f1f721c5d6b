#!/bin/sh
# Runs a command (a GUI test binary and its options) on a virtual X display
# of its own with a window manager, where windows get real frames and are
# placed as on a user's desktop. Exits with the command's status.
set -u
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

# the X server picks a free display and writes its number
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
n=0
while [ ! -s "$work/display" ]; do
    n=$((n + 1))
    if [ $n -gt 100 ] || ! kill -0 "$xpid" 2>/dev/null; then
        echo "with_window_manager: the X server did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

openbox --sm-disable >"$work/wm.log" 2>&1 &
wmpid=$!
# the window manager is ready once it names itself on the root window
n=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    n=$((n + 1))
    if [ $n -gt 100 ] || ! kill -0 "$wmpid" 2>/dev/null; then
        echo "with_window_manager: the window manager did not start" >&2
        cat "$work/wm.log" >&2
        exit 1
    fi
    sleep 0.1
done

# the display has no session bus: Qt is told so instead of trying to reach
# one (the library's failed connection leaks a buffer the sanitizers report)
DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb "$@"

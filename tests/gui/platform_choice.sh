#!/bin/sh
# The desktop program (the argument: its executable) in a Wayland session
# that offers XWayland (run under tests/gui/with_desktop.sh weston-xwayland):
# of its own choice it runs on X11, where it places its windows; a platform
# the user names, by QT_QPA_PLATFORM or -platform, is the one it runs on;
# and where the X display cannot be opened it runs on Wayland.
set -u
program=$1
work=$(mktemp -d /tmp/cerulox-platform-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() {
    echo "platform_choice: $*" >&2
    failed=1
}
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] || { fail "not in a Wayland session with XWayland"; exit 1; }

# The program's windows on each display: X windows of the process, and
# the compositor's Wayland windows (xdg toplevels) of it.
x_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
wayland_windows() { weston-debug scene-graph 2>/dev/null | grep -c "role xdg_toplevel, PID $pid,"; }

# Starts the program with the environment and arguments given (env's
# words), waits for its main window and the canvas on either display, and
# says which: x11 or wayland.
run() {
    n=$((${n:-0} + 1))
    env HOME="$work/home" "$@" --folder "$work/folder$n" >"$work/out" 2>&1 &
    pid=$!
    shown=""
    i=0
    while [ -z "$shown" ] && [ $i -lt 150 ] && kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        sleep 0.1
        if [ "$(x_windows)" -ge 2 ]; then
            shown=x11
        elif [ "$(wayland_windows)" -ge 2 ]; then
            shown=wayland
        fi
    done
    # both at once would be two programs' worth of windows
    [ "$shown" = x11 ] && [ "$(wayland_windows)" -gt 0 ] && shown="x11 and wayland"
    [ -n "$shown" ] || shown="no windows: $(cat "$work/out")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

run env -u QT_QPA_PLATFORM "$program"
[ "$shown" = x11 ] || fail "of its own choice: $shown, not x11"
run env QT_QPA_PLATFORM= "$program"
[ "$shown" = x11 ] || fail "with QT_QPA_PLATFORM empty: $shown, not x11"
run env QT_QPA_PLATFORM=wayland "$program"
[ "$shown" = wayland ] || fail "with QT_QPA_PLATFORM=wayland: $shown, not wayland"
run env -u QT_QPA_PLATFORM "$program" -platform wayland
[ "$shown" = wayland ] || fail "with -platform wayland: $shown, not wayland"
# an X display that cannot be opened (none listens on :97)
run env -u QT_QPA_PLATFORM DISPLAY=:97 "$program"
[ "$shown" = wayland ] || fail "with no X server at DISPLAY: $shown, not wayland"
# in a word of its own, not the toolkit's about its X11 platform
grep -q "^cerulox: the X display :97 cannot be opened" "$work/out" || fail "with no X server at DISPLAY it says: $(cat "$work/out")"
grep -q "xcb" "$work/out" && fail "with no X server at DISPLAY the toolkit speaks: $(cat "$work/out")"
exit $failed

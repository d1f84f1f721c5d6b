#!/bin/sh
# Runs a command (a GUI test binary and its options, or a script) on a
# desktop of its own, as a user's session has it: a display server with a
# window manager or a Wayland compositor, at a given screen size.
#
#   with_desktop.sh [--seat] DESKTOP WIDTHxHEIGHT COMMAND [ARGUMENT...]
#
# DESKTOP is one of
#   openbox          an X server (Xvfb) with openbox;
#   xfwm4            an X server with xfwm4 and its compositor, in a D-Bus
#                    session of its own (xfwm4 keeps its settings there);
#   weston           weston's desktop shell, Wayland alone: the command is
#                    told QT_QPA_PLATFORM=wayland and has no X display;
#   weston-xwayland  weston with XWayland: the command has both displays
#                    and no platform named, so that it makes its own choice.
# weston runs on its headless backend, which has no seat: no pointer and no
# keyboard. With --seat it runs instead on its X11 backend, inside an X
# server of its own whose pointer and keyboard become the compositor's seat,
# so that xdotool there clicks and types as a user would.
#
# The command is told CERULOX_DESKTOP (the desktop's name), CERULOX_SCREEN
# (the size) and CERULOX_DESKTOP_TOOL (tests/gui/desktop_tool.sh, which
# takes screenshots, lists the windows as the desktop places and stacks
# them, and clicks and types where the desktop has a seat). Exits with the
# command's status; fails when the desktop did not start, and when the
# command is a test binary (Google Test's output) that ran no case or whose
# cases were all skipped.
set -u
seat=0
if [ "${1:-}" = "--seat" ]; then
    seat=1
    shift
fi
if [ $# -lt 3 ]; then
    echo "usage: with_desktop.sh [--seat] openbox|xfwm4|weston|weston-xwayland WIDTHxHEIGHT COMMAND [ARGUMENT...]" >&2
    exit 2
fi
desktop=$1
screen=$2
shift 2
width=${screen%x*}
height=${screen#*x}
case "$desktop" in
openbox | xfwm4 | weston | weston-xwayland) ;;
*)
    echo "with_desktop: no desktop $desktop" >&2
    exit 2
    ;;
esac
here=$(cd "$(dirname "$0")" && pwd)

# xfwm4 keeps its settings in xfconf, reached over the session bus: the
# whole run goes inside a D-Bus session of its own, which ends with it
if [ "$desktop" = xfwm4 ] && [ -z "${CERULOX_IN_DBUS_SESSION:-}" ]; then
    CERULOX_IN_DBUS_SESSION=1
    export CERULOX_IN_DBUS_SESSION
    exec dbus-run-session -- sh "$0" "$desktop" "$screen" "$@"
fi

work=$(mktemp -d /tmp/cerulox-desktop-XXXXXX)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "with_desktop ($desktop $screen): $*" >&2
    exit 1
}

# Waits up to ten seconds until the test command CHECK holds, while the
# process PID lives; otherwise says that WHAT did not start, shows LOG (and
# the desktop's other logs) and fails.
wait_for() {
    pid=$1 what=$2 log=$3 check=$4
    n=0
    until eval "$check"; do
        n=$((n + 1))
        if [ $n -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
            for f in "$log" "$work"/*.log "$work"/*.out; do
                [ -s "$f" ] && { echo "--- $f"; cat "$f"; } >&2
            done
            fail "$what did not start"
        fi
        sleep 0.1
    done
}

# An X server of its own at the screen's size, or at the size given; sets
# DISPLAY.
start_x() {
    # The X server picks a free display and writes its number. -noreset:
    # an X server resets itself whenever its last client leaves, and a
    # client that connects during the reset is refused. Until the window
    # manager (or weston) holds its connection open, any client that comes
    # and goes leaves the server with none, and the window manager that
    # comes next may then find no display.
    Xvfb -displayfd 3 -screen 0 "${1:-${width}x${height}}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xpid=$!
    pids="$xpid $pids"
    wait_for "$xpid" "the X server" "$work/xvfb.log" '[ -s "$work/display" ]'
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
}

# the window manager is ready once it names itself on the root window
wm_ready='xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
# an X desktop is no Wayland session, whatever session runs the tests
[ "$desktop" = openbox ] || [ "$desktop" = xfwm4 ] && unset WAYLAND_DISPLAY

case "$desktop" in
openbox)
    start_x
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wmpid=$!
    pids="$wmpid $pids"
    wait_for "$wmpid" "openbox" "$work/wm.log" "$wm_ready"
    CERULOX_INPUT_DISPLAY=$DISPLAY
    export CERULOX_INPUT_DISPLAY QT_QPA_PLATFORM=xcb
    ;;
xfwm4)
    start_x
    xfwm4 --compositor=on --sm-client-disable >"$work/wm.log" 2>&1 &
    wmpid=$!
    pids="$wmpid $pids"
    wait_for "$wmpid" "xfwm4" "$work/wm.log" "$wm_ready"
    CERULOX_INPUT_DISPLAY=$DISPLAY
    export CERULOX_INPUT_DISPLAY QT_QPA_PLATFORM=xcb
    ;;
weston | weston-xwayland)
    XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    # --debug: the screenshooter and the scene graph are open to every
    # client, the test's tool among them
    set -- --socket=cerulox --no-config --debug --use-pixman --width="$width" --height="$height" \
        --log="$work/weston.log" -- "$@"
    if [ "$desktop" = weston-xwayland ]; then set -- --xwayland "$@"; fi
    if [ $seat -eq 1 ]; then
        # a pixel wider and higher than weston's window, so that the pointer
        # can leave the window and enter it again (see desktop_tool.sh)
        start_x "$((width + 1))x$((height + 1))"
        CERULOX_INPUT_DISPLAY=$DISPLAY
        export CERULOX_INPUT_DISPLAY
        set -- --backend=x11-backend.so "$@"
    else
        set -- --backend=headless-backend.so "$@"
    fi
    # weston's own options, up to the "--" put before the command
    options=""
    while [ "$1" != "--" ]; do
        options="$options $1"
        shift
    done
    shift
    # shellcheck disable=SC2086 # the options are words without blanks
    weston $options >"$work/weston.out" 2>&1 &
    wpid=$!
    pids="$wpid $pids"
    # a path, not a name: it holds when a command sets a runtime folder of its own
    WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/cerulox
    export WAYLAND_DISPLAY
    # the shell is ready once its background is in the scene
    wait_for "$wpid" "weston" "$work/weston.log" \
        'weston-debug scene-graph 2>/dev/null | grep -q "background for output"'
    if [ "$desktop" = weston-xwayland ]; then
        wait_for "$wpid" "weston's X server" "$work/weston.log" \
            'grep -q "xserver listening on display" "$work/weston.log"'
        DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
        export DISPLAY
        # XWayland starts at its first client: this one, which waits for
        # weston's window manager on it
        wait_for "$wpid" "XWayland" "$work/weston.log" "$wm_ready"
        unset QT_QPA_PLATFORM
    else
        unset DISPLAY
        QT_QPA_PLATFORM=wayland
        export QT_QPA_PLATFORM
        # a sanitizer's leak check leaves the Wayland libraries' own leaks at
        # exit to the suppressions, which need the leaks' whole stacks
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/wayland.supp"
        export ASAN_OPTIONS LSAN_OPTIONS
    fi
    ;;
esac
CERULOX_DESKTOP=$desktop
CERULOX_SCREEN=$screen
CERULOX_DESKTOP_TOOL=$here/desktop_tool.sh
export CERULOX_DESKTOP CERULOX_SCREEN CERULOX_DESKTOP_TOOL
# the test's own session bus where the desktop has one (xfwm4's); otherwise
# Qt is told there is none instead of trying to reach one (the library's
# failed connection leaks a buffer the sanitizers report)
[ "$desktop" = xfwm4 ] || DBUS_SESSION_BUS_ADDRESS=disabled:
export DBUS_SESSION_BUS_ADDRESS

"$@" >"$work/out" 2>&1
rc=$?
cat "$work/out"
# a test binary that ran nothing proves nothing
if grep -q '^\[==========\] Running' "$work/out"; then
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$work/out" | tail -n 1)
    if [ -z "$passed" ] || [ "$passed" -eq 0 ]; then
        echo "with_desktop ($desktop $screen): the test binary passed no case (none matched, or all were skipped)" >&2
        [ $rc -eq 0 ] && rc=1
    fi
fi
exit $rc

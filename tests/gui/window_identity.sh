#!/bin/sh
# The desktop program's windows as a desktop sees them (run on an X display
# with a window manager: tests/gui/with_window_manager.sh; the argument: the
# program): each carries the program's icon, and its window class names
# the desktop entry's StartupWMClass, so that a task bar shows the windows
# under the entry.
set -u
program=$1
work=$(mktemp -d /tmp/cerulox-identity-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# a runtime folder of the test's own, for the socket a started program listens on
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
failed=0
fail() {
    echo "window_identity: $*" >&2
    failed=1
}
entry=$(dirname "$0")/../../desktop/data/org.cerulox.Cerulox.desktop
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || fail "the desktop entry names no StartupWMClass"

HOME="$work/home" "$program" --folder "$work/data" >"$work/out" 2>&1 &
pid=$!
n=0
until [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ]; do
    n=$((n + 1))
    [ $n -gt 100 ] && { fail "the program shows no windows: $(cat "$work/out")"; exit 1; }
    sleep 0.1
done
for w in $(xdotool search --onlyvisible --pid "$pid"); do
    name=$(xprop -id "$w" _NET_WM_NAME | sed 's/^[^=]*= //')
    xprop -id "$w" WM_CLASS | grep -q "= \"cerulox\", \"$class\"$" || fail "$name: window class $(xprop -id "$w" WM_CLASS)"
    # the icon in the sizes drawn for it, the title bar's among them
    sizes=$(xprop -id "$w" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' | sort -n | tr '\n' ' ')
    for s in 16 32 48 64 128; do
        echo " $sizes" | grep -q " $s " || fail "$name: no $s x $s icon (sizes: $sizes)"
    done
done
exit $failed

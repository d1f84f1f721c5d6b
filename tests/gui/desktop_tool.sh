#!/bin/sh
# What a test sees of and does on the desktop that tests/gui/with_desktop.sh
# started (CERULOX_DESKTOP names it), as a user would:
#
#   desktop_tool.sh screenshot FILE   the screen as the desktop shows it, a PNG
#   desktop_tool.sh windows           the windows the desktop manages, the top
#                                     of the stack first, one a line:
#                                     X Y WIDTH HEIGHT PID TITLE (the outer
#                                     rectangle, frame or decorations included)
#   desktop_tool.sh click X Y         a press and release of the left button
#                                     at a point of the screen
#   desktop_tool.sh key KEY...        keys pressed and released (xdotool's
#                                     names: alt+e, Escape)
#   desktop_tool.sh type TEXT         the text typed
#
# Under weston the screenshot is the compositor's own (its screenshooter),
# and so is the window list of Wayland alone (its scene graph); on an X
# display, XWayland's included, the windows are the X server's, in the
# window manager's stacking order, and the screenshot is the X server's
# picture of the screen.
# Clicks and keys go through the X display of the desktop's seat
# (CERULOX_INPUT_DISPLAY): under weston only where it runs with a seat.
set -u
desktop=${CERULOX_DESKTOP:?the desktop is not named: run under tests/gui/with_desktop.sh}
what=${1:-}
[ $# -gt 0 ] && shift

input() {
    if [ -z "${CERULOX_INPUT_DISPLAY:-}" ]; then
        echo "desktop_tool: $desktop has no seat here: no pointer or keyboard to use" >&2
        exit 3
    fi
    DISPLAY=$CERULOX_INPUT_DISPLAY xdotool "$@"
}

tmp=$(mktemp -d /tmp/cerulox-tool-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# The views of top-level windows in weston's scene graph, the top first:
# X Y WIDTH HEIGHT PID TITLE. A view's heading names its role, process and
# title; the line after it, its place: "position: (x1, y1) -> (x2, y2)".
weston_views() {
    weston-debug scene-graph 2>/dev/null | awk '
        /^\tView [0-9]+ \(/ {
            title = ""; pid = ""
            if (match($0, /PID [0-9]+/)) pid = substr($0, RSTART + 4, RLENGTH - 4)
            if (match($0, /top-level window .*/)) {
                t = substr($0, RSTART, RLENGTH)
                first = index(t, "\x27")
                rest = substr(t, first + 1)
                # the title runs to the last quote of the heading
                last = 0
                for (i = 1; i <= length(rest); i++) if (substr(rest, i, 1) == "\x27") last = i
                if (first > 0 && last > 0) title = substr(rest, 1, last - 1)
            }
            view = (pid != "" && title != "")
            next
        }
        view && /position: \(/ {
            sub(/->/, " ")
            gsub(/[(),]/, " ")
            print $2, $3, $4 - $2, $5 - $3, pid, title
            view = 0
        }'
}

# A client window of the X display, where it is shown: ID X Y RELATIVE-X
# RELATIVE-Y WIDTH HEIGHT PID TITLE (X and Y on the screen, the relative
# ones in the window's frame).
x_client() {
    info=$(xwininfo -id "$1")
    echo "$info" | grep -q "Map State: IsViewable" || return 0
    field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
    pid=$(xprop -id "$1" _NET_WM_PID | sed -n 's/.*= *//p')
    title=$(xprop -id "$1" _NET_WM_NAME | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    echo "$1 $(field 'Absolute upper-left X') $(field 'Absolute upper-left Y')" \
        "$(field 'Relative upper-left X') $(field 'Relative upper-left Y') $(field Width) $(field Height) ${pid:-0} $title"
}

# The client windows of the X display that are shown, the top first: from
# the window manager's stacking list, which runs from the bottom up, or
# where it keeps none, in the order of the root's children (the frames),
# which xwininfo gives the top first.
x_clients() {
    if xprop -root _NET_CLIENT_LIST_STACKING | grep -q "window id"; then
        for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,/ /g' | tr ' ' '\n' | tac); do
            x_client "$w"
        done
        return
    fi
    for f in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        for w in $f $(xwininfo -id "$f" -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
            xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state" && x_client "$w"
        done
    done
}

case "$what" in
screenshot)
    file=${1:?screenshot FILE}
    case "$desktop" in
    weston*)
        # the screenshooter writes into the current folder, under a name of its own
        dir=$(mktemp -d /tmp/cerulox-shot-XXXXXX)
        (cd "$dir" && weston-screenshooter) >/dev/null 2>&1
        rc=$?
        shot=$(ls "$dir"/*.png 2>/dev/null | head -n 1)
        [ $rc -eq 0 ] && [ -n "$shot" ] && mv "$shot" "$file"
        rm -rf "$dir"
        [ -s "$file" ]
        ;;
    *) import -window root "png:$file" ;;
    esac
    ;;
windows)
    case "$desktop" in
    weston) weston_views ;;
    weston-xwayland)
        # the compositor's places and stacking; an X window's view holds its
        # frame with its shadow, and the window's client area lies in it
        # where the window lies in its frame
        x_clients >"$tmp/clients"
        weston_views | while read -r x y width height pid title; do
            if line=$(awk -v t="$title" '{ n = $0; for (i = 1; i <= 8; i++) sub(/^[^ ]* /, "", n) } n == t { print; exit 1 }' "$tmp/clients"); then
                echo "$x $y $width $height $pid $title"
            else
                set -- $line
                echo "$((x + $4)) $((y + $5)) $6 $7 $8 $title"
            fi
        done
        ;;
    *)
        x_clients | while read -r w x y relx rely width height pid title; do
            # the frame: left, right, top, bottom (none where the window
            # manager names none)
            set -- $(xprop -id "$w" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr ',' ' ') 0 0 0 0
            echo "$((x - $1)) $((y - $3)) $((width + $1 + $2)) $((height + $3 + $4)) $pid $title"
        done
        ;;
    esac
    ;;
click)
    x=${1:?click X Y}
    y=${2:?click X Y}
    case "$desktop" in
    weston*)
        # weston's X11 backend follows the X pointer by its moves, from the
        # place where it last entered the window: the pointer leaves the
        # window (its X server is a pixel larger) and enters it at the point
        size=${CERULOX_SCREEN:?}
        input mousemove --sync "${size%x*}" "${size#*x}" mousemove --sync "$x" "$y" sleep 0.1 click 1
        ;;
    *) input mousemove --sync "$x" "$y" sleep 0.1 click 1 ;;
    esac
    ;;
key)
    input key --delay 50 "$@"
    ;;
type)
    input type --delay 50 "${1:?type TEXT}"
    ;;
*)
    echo "usage: desktop_tool.sh screenshot FILE | windows | click X Y | key KEY... | type TEXT" >&2
    exit 2
    ;;
esac

#!/bin/sh
# Which sources may include which (the argument: the source tree). Each rule
# names a header and the files that must not reach it, whether they include
# it themselves or through the project's headers they include.
set -u
root=$1
failed=0

# The project's headers a file reaches, one a line.
reach() {
    seen=" "
    todo=$1
    while [ -n "$todo" ]; do
        set -- $todo
        f=$1
        shift
        todo="$*"
        for h in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$root/$f"); do
            # from the tree's top, or else beside the including file
            if [ ! -f "$root/$h" ]; then
                d=$(dirname "$f")
                [ -f "$root/$d/$h" ] || continue
                h="$d/$h"
            fi
            case "$seen" in *" $h "*) continue ;; esac
            seen="$seen$h "
            todo="$todo $h"
        done
    done
    printf '%s\n' $seen
}

# rule WHY HEADER FILE...
rule() {
    why=$1
    header=$2
    shift 2
    for f in "$@"; do
        if [ ! -f "$root/$f" ]; then
            echo "include_layers: $f is missing (a rule names it)" >&2
            failed=1
        elif reach "$f" | grep -qx "$header"; then
            echo "include_layers: $f reaches $header: $why" >&2
            failed=1
        fi
    done
}

rule "the widgets stand below the front: they see it only as their host" \
    desktop/front.h desktop/widget_host.h desktop/widgets.h desktop/widgets.cpp

exit $failed

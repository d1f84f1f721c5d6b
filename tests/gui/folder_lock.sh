#!/bin/sh
# One program per program folder, with real processes (run on an X display
# with a window manager: tests/gui/with_window_manager.sh). The arguments:
# the desktop program and the scenario driver.
#  - While a desktop program runs on a folder, a second desktop program and
#    a driver on that folder are refused: exit status 1, the reason on
#    standard error (and in a message box, which is closed here as a user
#    would), and no file of the folder changed.
#  - While a driver runs on a folder, a desktop program on it is refused.
#  - A holder killed with SIGKILL leaves the folder free: a driver and a
#    desktop program start on it.
set -u
program=$1
drive=$2
work=$(mktemp -d /tmp/cerulox-lock-XXXXXX)
pids=""
cleanup() {
    for p in $pids; do kill -9 "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "folder_lock: $*" >&2
    failed=1
}
folder="$work/data"
export HOME="$work/home"

# Waits up to ten seconds until the test command CHECK holds.
wait_for() {
    n=0
    until eval "$1"; do
        n=$((n + 1))
        [ $n -gt 100 ] && return 1
        sleep 0.1
    done
}

# Every file of the folder with its size, time of last change and content.
fingerprint() {
    (cd "$folder" && find . -print0 | sort -z | xargs -0 stat -c '%n %F %s %y %Z %i' && find . -type f -print0 | sort -z | xargs -0 md5sum)
}

# Starts the desktop program on the folder and waits until it has started.
start_holder() {
    rm -f "$folder/draw.dat"
    "$program" --folder "$folder" >"$work/holder.out" 2>&1 &
    holder=$!
    pids="$pids $holder"
    wait_for '[ -f "$folder/draw.dat" ]' || fail "the first program did not start: $(cat "$work/holder.out")"
}

# A second desktop program on the folder: refused with the reason on
# standard error and in a message box, which is answered with Return.
second_refused() {
    what=$1
    before=$(fingerprint)
    "$program" --folder "$folder" >"$work/second.out" 2>"$work/second.err" &
    second=$!
    pids="$pids $second"
    if wait_for 'grep -q "Another Cerulox is using the folder" "$work/second.err"'; then
        grep -q -- "cerulox --folder DIR" "$work/second.err" || fail "$what: the second program does not say how: $(cat "$work/second.err")"
        # its message box (the only window of that process) answered as a user would
        box=$(xdotool search --sync --onlyvisible --pid "$second" 2>/dev/null | head -n 1)
        [ -n "$box" ] || fail "$what: the second program shows no message box"
        [ -n "$box" ] && xdotool windowactivate --sync "$box" key Return 2>/dev/null
    else
        fail "$what: the second program does not say that the folder is in use: $(cat "$work/second.err")"
    fi
    n=0
    while kill -0 "$second" 2>/dev/null && [ $n -lt 100 ]; do n=$((n + 1)); sleep 0.1; done
    if kill -0 "$second" 2>/dev/null; then
        fail "$what: the second program is still running"
        kill -9 "$second"
    fi
    wait "$second"
    rc=$?
    [ $rc -eq 1 ] || fail "$what: the second program's exit status $rc, not 1"
    [ "$(fingerprint)" = "$before" ] || fail "$what: the second program changed the folder"
}

# a driver on the folder: refused, exit status 1, nothing changed
driver_refused() {
    what=$1
    before=$(fingerprint)
    echo load | "$drive" --folder "$folder" >"$work/drive.out" 2>"$work/drive.err"
    rc=$?
    [ $rc -eq 1 ] || fail "$what: the driver's exit status $rc, not 1"
    grep -q "Another Cerulox is using the folder $folder" "$work/drive.err" || fail "$what: the driver says: $(cat "$work/drive.err")"
    grep -q -- "cerulox-drive --folder DIR" "$work/drive.err" || fail "$what: the driver does not say how: $(cat "$work/drive.err")"
    [ "$(fingerprint)" = "$before" ] || fail "$what: the driver changed the folder"
}

# a desktop program holds the folder; the holder has drawn nothing, a save
# would show: its draw.dat is there and stays as it is
mkdir -p "$folder"
start_holder
echo "1" >"$folder/MyFiles/mine.ilf"
second_refused "desktop on desktop"
driver_refused "driver on desktop"
kill -0 "$holder" 2>/dev/null || fail "the first program ended"

# a holder that dies without cleaning up leaves the folder free
kill -9 "$holder"
wait "$holder" 2>/dev/null
echo load | "$drive" --folder "$folder" >"$work/drive.out" 2>"$work/drive.err"
rc=$?
[ $rc -eq 0 ] || fail "after a killed holder: the driver's exit status $rc: $(cat "$work/drive.err")"
start_holder
kill -0 "$holder" 2>/dev/null || fail "after a killed holder: the desktop program did not start: $(cat "$work/holder.out")"
kill "$holder"
wait "$holder" 2>/dev/null

# a driver holds the folder (waiting for its script): a desktop program is refused
mkfifo "$work/script"
"$drive" --folder "$folder" <"$work/script" >"$work/holder.out" 2>&1 &
holder=$!
pids="$pids $holder"
exec 3>"$work/script"
echo load >&3
echo "echo loaded" >&3
wait_for 'grep -q loaded "$work/holder.out"' || fail "the driver did not start: $(cat "$work/holder.out")"
second_refused "desktop on driver"
driver_refused "driver on driver"
exec 3>&-
wait "$holder"
rc=$?
[ $rc -eq 0 ] || fail "the holding driver's exit status $rc"

exit $failed

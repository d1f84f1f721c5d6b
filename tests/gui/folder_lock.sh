#!/bin/sh
# One program per program folder, with real processes (run on an X display
# with a window manager: tests/gui/with_window_manager.sh). The arguments:
# the desktop program and the scenario driver.
#  - While a desktop program runs on a folder, a second desktop program and
#    a driver on that folder are refused: exit status 1, the reason on
#    standard error (and in a message box, which is closed here as a user
#    would), and no file of the folder changed.
#  - The lock is the folder's own: whatever becomes of the lock file an
#    older program left (deleted, replaced, made a folder) while a program
#    runs, a second one is still refused. A folder whose draw.dat is a link
#    into another folder is refused outright, both folders left as they were.
#  - While a driver runs on a folder, a desktop program on it is refused,
#    with a settings file to hand over too (a driver takes none).
#  - A holder killed with SIGKILL leaves the folder free: a driver and a
#    desktop program start on it.
#  - A settings file on the command line opens as the dialog's double click
#    opens it: the canvas is captioned with its name and takes the canvas
#    size it holds, and its run keeps a core busy with the busy-wait it
#    holds. A file the loader refuses gets the loader's message box, and the
#    program stays. A second program with a file hands it to the first,
#    which opens it and comes to the front, and exits 0; one without a file
#    is still refused, changing nothing.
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
# the user's runtime folder, where the hand-over's socket lies
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Waits up to ten seconds until the test command CHECK holds.
wait_for() {
    n=0
    until eval "$1"; do
        n=$((n + 1))
        [ $n -gt 100 ] && return 1
        sleep 0.1
    done
}

# Every file of a folder with its size, times of last change, inode and content.
fingerprint() {
    (cd "$1" && find . -print0 | sort -z | xargs -0 stat -c '%n %F %s %y %Z %i' && find . -type f -print0 | sort -z | xargs -0 md5sum)
}

# Waits up to ten seconds for a process to end and gives its exit status;
# one still running then is killed.
ended() {
    n=0
    while kill -0 "$1" 2>/dev/null && [ $n -lt 100 ]; do n=$((n + 1)); sleep 0.1; done
    kill -0 "$1" 2>/dev/null && kill -9 "$1"
    wait "$1"
}

# The visible window of a process whose name matches a pattern.
window_of() {
    xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1
}

# The message box of a process: its dialog window.
box_of() {
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$w" && return
    done
}

# Answers the message box of a process with Return, as a user would; fails
# when it shows none.
answer_box() {
    boxpid=$1
    wait_for '[ -n "$(box_of "$boxpid")" ]' || return 1
    xdotool windowactivate --sync "$(box_of "$boxpid")" key Return 2>/dev/null
}

# Starts the desktop program on the folder and waits until it has started.
start_holder() {
    rm -f "$folder/draw.dat"
    "$program" --folder "$folder" "$@" >"$work/holder.out" 2>&1 &
    holder=$!
    pids="$pids $holder"
    wait_for '[ -f "$folder/draw.dat" ]' || fail "the first program did not start: $(cat "$work/holder.out")"
}

# refused WHAT FOLDER TEXT [ARGS...]: a desktop program on FOLDER (ARGS go
# on to it) is refused with TEXT on standard error and in a message box,
# which is answered with Return; status 1; neither FOLDER nor the held
# folder changed.
refused() {
    what=$1 on=$2 text=$3
    shift 3
    before=$(fingerprint "$on"; fingerprint "$folder")
    "$program" --folder "$on" "$@" >"$work/second.out" 2>"$work/second.err" &
    second=$!
    pids="$pids $second"
    # the reason, and how to start one on another folder
    if wait_for 'grep -q "$text" "$work/second.err" && grep -q -- "cerulox --folder DIR" "$work/second.err"'; then
        answer_box "$second" || fail "$what: the second program shows no message box"
    else
        fail "$what: the second program does not say '$text' and how to go on: $(cat "$work/second.err")"
    fi
    ended "$second"
    rc=$?
    [ $rc -eq 1 ] || fail "$what: the second program's exit status $rc, not 1"
    [ "$(fingerprint "$on"; fingerprint "$folder")" = "$before" ] || fail "$what: the second program changed a folder"
}
in_use="Another Cerulox is using the folder"

# a driver on the folder: refused, exit status 1, nothing changed
driver_refused() {
    what=$1
    before=$(fingerprint "$folder")
    echo load | "$drive" --folder "$folder" >"$work/drive.out" 2>"$work/drive.err"
    rc=$?
    [ $rc -eq 1 ] || fail "$what: the driver's exit status $rc, not 1"
    grep -q "$in_use $folder" "$work/drive.err" || fail "$what: the driver says: $(cat "$work/drive.err")"
    grep -q -- "cerulox-drive --folder DIR" "$work/drive.err" || fail "$what: the driver does not say how: $(cat "$work/drive.err")"
    [ "$(fingerprint "$folder")" = "$before" ] || fail "$what: the driver changed the folder"
}

# a desktop program holds the folder; the holder has drawn nothing, a save
# would show: its draw.dat is there and stays as it is. The folder still has
# the lock file of an older program.
mkdir -p "$folder"
echo "an older lock" >"$folder/.cerulox.lock"
start_holder
echo "1" >"$folder/MyFiles/mine.ilf"
refused "desktop on desktop" "$folder" "$in_use"
driver_refused "driver on desktop"
lock="$folder/.cerulox.lock"
rm "$lock"
refused "the lock file deleted" "$folder" "$in_use"
driver_refused "the lock file deleted"
echo "another" >"$lock"
refused "the lock file replaced" "$folder" "$in_use"
rm "$lock" && mkdir "$lock"
refused "the lock file made a folder" "$folder" "$in_use"
driver_refused "the lock file made a folder"
rmdir "$lock"
kill -0 "$holder" 2>/dev/null || fail "the first program ended"

# two folders that would share one drawing: the second's draw.dat a link to the first's
other="$work/other"
mkdir -p "$other"
ln -s "$folder/draw.dat" "$other/draw.dat"
refused "a linked draw.dat" "$other" "The drawing file draw.dat in the folder $other is a link to $folder/draw.dat"
rm -rf "$other"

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

# settings files: each holds a canvas size of its own and a busy-wait
# (parameter 333 at 6) that keeps a run's core busy; one the loader refuses
shelf="$work/shelf"
mkdir -p "$shelf"
for made in "a.ilf 321 203" "b.ilf 401 257"; do
    set -- $made
    printf 'load\n%s\nclick Command3\n' "$(printf 'click lblfine(333)\n%.0s' 1 2 3 4 5 6)" |
        "$drive" --folder "$work/maker" --canvas "$2" "$3" >"$work/drive.out" 2>&1 ||
        fail "the driver made no $1: $(cat "$work/drive.out")"
    mv "$work/maker/MyFiles/StartUp.ilf" "$shelf/$1"
done
printf 'x\r\n' >"$shelf/damaged.ilf"

# a driver holds the folder (waiting for its script): a desktop program is
# refused, with a file to hand over too
mkfifo "$work/script"
"$drive" --folder "$folder" <"$work/script" >"$work/holder.out" 2>&1 &
holder=$!
pids="$pids $holder"
exec 3>"$work/script"
echo load >&3
echo "echo loaded" >&3
wait_for 'grep -q loaded "$work/holder.out"' || fail "the driver did not start: $(cat "$work/holder.out")"
refused "desktop on driver" "$folder" "$in_use"
refused "desktop with a file on driver" "$folder" "$in_use" "$shelf/a.ilf"
driver_refused "driver on driver"
exec 3>&-
wait "$holder"
rc=$?
[ $rc -eq 0 ] || fail "the holding driver's exit status $rc"

# The canvas window of a process is captioned NAME and is W x H: the
# settings file of that name is open.
opened() {
    what=$1 pid=$2 name=$3 size=$4
    wait_for '[ -n "$(window_of "$pid" "^$name\$")" ]' || { fail "$what: no canvas captioned $name"; return; }
    eval "$(xdotool getwindowgeometry --shell "$(window_of "$pid" "^$name\$")")"
    [ "${WIDTH}x$HEIGHT" = "$size" ] || fail "$what: the canvas is ${WIDTH}x$HEIGHT, not the file's $size"
}
# Whether a process keeps a core at least a tenth busy over three seconds,
# in any of the next $2 such stretches, by default ten (a run with the
# files' busy-wait takes all it gets, an idle program next to nothing; on a
# loaded machine the run may start late, or get little of a core for a
# while).
busy() {
    tries=0
    while [ $tries -lt "${2:-10}" ]; do
        t0=$(awk '{ print $14 + $15 }' "/proc/$1/stat") || return 1
        sleep 3
        t1=$(awk '{ print $14 + $15 }' "/proc/$1/stat") || return 1
        [ $((t1 - t0)) -ge $(($(getconf CLK_TCK) * 3 / 10)) ] && return 0
        tries=$((tries + 1))
    done
    return 1
}

# the command line's file opens, and a run of it starts
start_holder "$shelf/a.ilf"
opened "the command line's file" "$holder" "a\\.ilf" 321x203
busy "$holder" || fail "the command line's file started no run"
main=$(window_of "$holder" '^Cerulox$')
# a second program with a file: handed over, and the first comes to the front
xdotool windowminimize --sync "$main" 2>/dev/null
timeout 30 "$program" --folder "$folder" "$shelf/b.ilf" >"$work/second.out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "the second program with a file: exit status $rc, not 0: $(cat "$work/second.out")"
opened "the handed-over file" "$holder" "b\\.ilf" 401x257
busy "$holder" || fail "the handed-over file started no run"
wait_for '[ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]' ||
    fail "the first program's main window did not come to the front: $(xprop -id "$main" _NET_WM_STATE)"
xprop -id "$main" _NET_WM_STATE | grep -q HIDDEN && fail "the first program's main window stays minimised"
# one without a file is still refused, and changes nothing
refused "desktop without a file on desktop" "$folder" "$in_use"
kill -0 "$holder" 2>/dev/null || fail "the first program ended"
kill "$holder"
wait "$holder" 2>/dev/null

# a file the loader refuses: its message, and the program stays, with no run
start_holder "$shelf/damaged.ilf"
answer_box "$holder" || fail "the refused file shows no message: $(cat "$work/holder.out")"
opened "the refused file" "$holder" "damaged\\.ilf" 318x192
kill -0 "$holder" 2>/dev/null || fail "the program ended after the refused file: $(cat "$work/holder.out")"
busy "$holder" 1 && fail "the refused file started a run"
kill "$holder"
wait "$holder" 2>/dev/null

exit $failed

#!/bin/sh
# Starts the desktop program (the argument: its executable) as a user would:
# without a display it says so and exits with status 1, making nothing; on
# a display it makes its folder and "MyFiles" in the user's data folder, or
# in the folder --folder names.
set -u
program=$1
work=$(mktemp -d /tmp/cerulox-start-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# a runtime folder of the test's own, for the socket a started program listens on
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
failed=0
fail() {
    echo "desktop_start: $*" >&2
    failed=1
}

# the command line without a display: --help and --version answer on
# standard output with status 0, a wrong line gives the usage on standard
# error with status 2; none of them makes the data folder
nodisplay() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_DATA_HOME= "$program" "$@" \
        >"$work/out" 2>"$work/err"
}
mkdir -p "$work/home"
for help in --help -h; do
    nodisplay $help
    rc=$?
    [ $rc -eq 0 ] || fail "$help: exit status $rc, not 0"
    for word in "Usage: $program" "--folder DIR" "--threads N" "FILE.ilf" "--version" ".local/share/cerulox" "MyFiles" \
        "share/doc/cerulox" "Exit status" "-platform"; do
        grep -qF -- "$word" "$work/out" || fail "$help does not say $word: $(cat "$work/out")"
    done
    [ -s "$work/err" ] && fail "$help writes to standard error: $(cat "$work/err")"
done
nodisplay --version
rc=$?
[ $rc -eq 0 ] || fail "--version: exit status $rc, not 0"
grep -Eqx 'cerulox [0-9]+\.[0-9]+\.[0-9]+' "$work/out" || fail "--version says: $(cat "$work/out")"
[ -s "$work/err" ] && fail "--version writes to standard error: $(cat "$work/err")"
for wrong in "--verbose" "a.ilf b.ilf" "--folder" "-platform"; do
    nodisplay $wrong
    rc=$?
    [ $rc -eq 2 ] || fail "$wrong: exit status $rc, not 2"
    [ -s "$work/out" ] && fail "$wrong writes to standard output: $(cat "$work/out")"
    grep -qF "Usage: $program" "$work/err" || fail "$wrong gives no usage: $(cat "$work/err")"
    head -n 1 "$work/err" | grep -q "^cerulox: " || fail "$wrong does not say what is wrong first: $(cat "$work/err")"
done
[ -e "$work/home/.local" ] && fail "the command line alone made the data folder"
rm -rf "$work/home"

# without a display: no variable names one, or the one named cannot be opened
for display in "" ":97"; do
    mkdir -p "$work/home"
    if [ -z "$display" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" "$program" >"$work/out" 2>&1
    else
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" HOME="$work/home" "$program" >"$work/out" 2>&1
    fi
    rc=$?
    [ $rc -eq 1 ] || fail "display '$display': exit status $rc, not 1"
    grep -q "no graphical display" "$work/out" || fail "display '$display': no plain word: $(cat "$work/out")"
    grep -q "Reinstalling" "$work/out" && fail "display '$display': the toolkit's own message: $(cat "$work/out")"
    [ -e "$work/home/.local/share/cerulox" ] && fail "display '$display': the data folder was made"
    rm -rf "$work/home"
done

# on a display: the folder is made, with its MyFiles, while the program runs
started() {
    # $1: the folder that must appear; the rest: the command
    want=$1
    shift
    "$@" >"$work/out" 2>&1 &
    pid=$!
    n=0
    while [ ! -d "$want/MyFiles" ] && [ $n -lt 300 ] && kill -0 "$pid" 2>/dev/null; do
        n=$((n + 1))
        sleep 0.1
    done
    [ -d "$want/MyFiles" ] || fail "no $want/MyFiles: $(cat "$work/out")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}
started "$work/data/cerulox" env QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_DATA_HOME="$work/data" "$program"
started "$work/home/.local/share/cerulox" env -u XDG_DATA_HOME QT_QPA_PLATFORM=offscreen HOME="$work/home" "$program"
started "$work/own" env QT_QPA_PLATFORM=offscreen HOME="$work/home2" "$program" --folder "$work/own"
[ -e "$work/home2/.local/share/cerulox" ] && fail "--folder: the data folder was made as well"
# the toolkit's own option names the platform, with no variable set
started "$work/qt" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home3" "$program" -platform offscreen --folder "$work/qt"

exit $failed

#!/bin/sh
# --threads N of the scenario driver (the first argument) and of the other
# programs named after it (the benchmark, the desktop program, where built):
# a value that is not a number of threads from 1 to 64 in digits alone is
# refused alike by all, with status 2 and the same words; the driver takes
# one that is.
set -u
drive=$1
work=$(mktemp -d /tmp/cerulox-thread-option-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "thread_option: $*" >&2
    failed=1
}
words="--threads needs a number of threads from 1 to 64"

for value in 1e9 4294967297 2abc 0 65 -2 "" " 2"; do
    for p in "$@"; do
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" "$p" --threads "$value" \
            </dev/null >"$work/out" 2>"$work/err"
        rc=$?
        [ $rc -eq 2 ] || fail "$p --threads '$value': exit status $rc, not 2"
        head -n 1 "$work/err" | grep -qF -- "$words" || fail "$p --threads '$value' says: $(cat "$work/err")"
        [ -s "$work/out" ] && fail "$p --threads '$value' writes to standard output: $(cat "$work/out")"
    done
done

for value in 1 3 64 08; do
    got=$(echo threads | "$drive" --threads "$value" 2>"$work/err")
    [ "$got" = "$((${value#0}))" ] || fail "$drive --threads $value runs on '$got' threads: $(cat "$work/err")"
done
exit $failed

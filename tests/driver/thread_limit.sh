#!/bin/sh
# Runs under a limit of the user's processes that allows no thread (the
# argument: the scenario driver): several generations of a canvas large
# enough that its clear and fill go to the worker pool, asked to run on 8
# threads, must run to the end with the output of the same run on one
# thread: no error box, every plane and the canvas alike, and the pool left
# with the caller's thread alone.
#
# The limit (RLIMIT_NPROC, `ulimit -u`) does not hold for root, so as root
# the driver runs as the unprivileged user 65534 ("nobody"), from a copy in
# a folder that user may read, with a program folder it may write. The
# limit is set after the change of user, so that the driver itself can
# start. Exit status 77: the test cannot be set up here.
set -u
drive=$1
work=$(mktemp -d /tmp/cerulox-thread-limit-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$drive" "$work/cerulox-drive"
chmod 755 "$work/cerulox-drive"
cat >"$work/gens.drive" <<'EOF'
load
run 10
yields
threads
hash CellNow
hash CellNext
hash CellPrev
hash CellPrev2
hash canvas
messages
EOF
chmod 644 "$work/gens.drive"
mkdir "$work/one" "$work/limited"

# the run on one thread, no limit
"$work/cerulox-drive" --folder "$work/one" --canvas 2048 2048 --threads 1 "$work/gens.drive" >"$work/one.out" 2>"$work/one.err"
rc=$?
if [ $rc -ne 0 ]; then
    echo "thread_limit: the run on one thread failed (status $rc): $(cat "$work/one.err")" >&2
    exit 1
fi

# LeakSanitizer's check at the end makes a thread of its own, which the
# limit refuses too
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
limited="prlimit --nproc=1 --"
if [ "$(id -u)" -eq 0 ]; then
    if ! command -v setpriv >/dev/null; then
        echo "thread_limit: running as root, and no setpriv to run as another user" >&2
        exit 77
    fi
    chown 65534:65534 "$work/limited"
    limited="setpriv --reuid=65534 --regid=65534 --clear-groups $limited"
fi
$limited "$work/cerulox-drive" --folder "$work/limited" --canvas 2048 2048 --threads 8 "$work/gens.drive" \
    >"$work/limited.out" 2>"$work/limited.err"
rc=$?
if [ $rc -ne 0 ]; then
    echo "thread_limit: the run under the limit failed (status $rc): $(cat "$work/limited.err")" >&2
    exit 1
fi
if ! cmp -s "$work/one.out" "$work/limited.out"; then
    echo "thread_limit: the run under the limit differs from the run on one thread:" >&2
    diff "$work/one.out" "$work/limited.out" >&2
    exit 1
fi
echo "thread_limit: 10 generations at 2048x2048 under a limit of one process, as on one thread:"
cat "$work/limited.out"

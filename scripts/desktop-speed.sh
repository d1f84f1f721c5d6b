#!/bin/sh
# Times the desktop program as a user sees it and the scan's speed-up over
# the machine's cores, for the four benchmark settings (bench/settings.h) at
# 1920x1080 and 3840x2160, and the drawn set (the pictures users make):
# - generations and frames a second of `cerulox-bench --gui` on a virtual X
#   display with a window manager (Xvfb and openbox, the xcb platform: a
#   real X connection, each run on a display of its own), the scan on one
#   thread and on the machine's (at most 8);
# - without a display, the scan on the machine's threads against one
#   thread, timed interleaved in the same process on the same generations
#   (the benchmark's "speed-up"): on a shared machine a ratio taken in one
#   run moves less than two absolute times taken apart;
# - without a display, `cerulox-bench --drawn` at 1920x1080 (DRAWN="SIZE
#   ..." other sizes): each drawn setting on one thread and on the machine's,
#   their median and slowest tenth and the share of generations split.
# Each figure comes from one run of 100 timed generations (GENS=N another
# stretch). It measures; it checks nothing.
#   sh scripts/desktop-speed.sh            # builds build/ first if its benchmark is missing
#   sh scripts/desktop-speed.sh BENCHMARK  # times that binary (built with the desktop front)
set -e
cd "$(dirname "$0")/.."
bench=$1
if [ -z "$bench" ]; then
  bench=build/bench/cerulox-bench
  if [ ! -x "$bench" ]; then
    echo "desktop-speed: building the benchmark in build/" >&2
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCERULOX_GUI=ON >/dev/null
    cmake --build build --target cerulox-bench >/dev/null
  fi
fi
if [ ! -x "$bench" ]; then
  echo "desktop-speed: no benchmark at $bench" >&2
  exit 1
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "desktop-speed: $tool is not installed (sh scripts/deps.sh installs it)" >&2
    exit 1
  fi
done
gens=${GENS:-100}
all=$(nproc 2>/dev/null || echo 1)
if [ "$all" -gt 8 ]; then all=8; fi
sizes="1920x1080 3840x2160"
drawn=${DRAWN:-1920x1080}
work=$(mktemp -d /tmp/cerulox-speed-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM PIPE

# One run of setting $1 at size $2 on $3 threads, $4 "gui" or "core"; its
# line of figures goes to $work/$4.$1.$2.$3.
run() {
  out="$work/$4.$1.$2.$3"
  if [ "$4" = gui ]; then
    # the screen holds a 3840x2160 canvas with its window frame
    sh tests/gui/with_window_manager.sh 4000x2300 \
      "$bench" --gui --setting "$1" --size "$2" --threads "$3" --gens "$gens" >"$out" 2>"$out.err"
  else
    "$bench" --setting "$1" --size "$2" --threads "$3" --gens "$gens" >"$out" 2>"$out.err"
  fi || {
    echo "desktop-speed: the run of setting $1 at $2 on $3 threads ($4) failed:" >&2
    cat "$out.err" >&2
    exit 1
  }
}

# The figure after (or, with "before", before) the word $2 in the line of
# file $1, or "-".
figure() {
  awk -v word="$2" -v at="${3:-after}" '{
    for (i = 1; i <= NF; ++i)
      if ($i == word) { v = (at == "before" ? $(i - 1) : $(i + 1)); sub(/,$/, "", v); print v; found = 1; exit }
  } END { if (!found) print "-" }' "$1"
}

name() { cut -c1-18 "$1" | sed 's/ *$//'; }

for s in 0 1 2 3; do
  for size in $sizes; do
    run "$s" "$size" 1 gui
    if [ "$all" -gt 1 ]; then run "$s" "$size" "$all" gui; fi
    run "$s" "$size" "$all" core
  done
done

echo "desktop program (--gui, xcb, openbox), generations a second (frames a second on the canvas):"
printf '%-18s' ''
for size in $sizes; do printf ' %31s' "$size"; done
echo
printf '%-18s' settings
for size in $sizes; do printf ' %15s %15s' "1 thread" "$all threads"; done
echo
for s in 0 1 2 3; do
  printf '%-18s' "$(name "$work/core.$s.1920x1080.$all")"
  for size in $sizes; do
    for t in 1 "$all"; do
      printf ' %7s (%5s)' "$(figure "$work/gui.$s.$size.$t" gen/s before)" "$(figure "$work/gui.$s.$size.$t" frames/s before)"
    done
  done
  echo
done
echo
echo "the scan on $all threads against one thread, interleaved (no display):"
printf '%-18s' settings
for size in $sizes; do printf ' %10s' "$size"; done
echo
for s in 0 1 2 3; do
  printf '%-18s' "$(name "$work/core.$s.1920x1080.$all")"
  for size in $sizes; do printf ' %10s' "$(figure "$work/core.$s.$size.$all" speed-up)"; done
  echo
done

echo
args=""
for size in $drawn; do args="$args --size $size"; done
# shellcheck disable=SC2086 # one word a size
"$bench" --drawn $args --threads "$all" --gens "$gens" 2>"$work/drawn.err" || {
  echo "desktop-speed: the drawn set failed:" >&2
  cat "$work/drawn.err" >&2
  exit 1
}

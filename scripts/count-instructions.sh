#!/bin/sh
# Counts the engine's instructions per lattice cell under callgrind: the four
# benchmark settings (bench/settings.h) at 800x600, generations 1 to 100, the
# four runs side by side (four cores), each scanning on one thread (--threads
# 1). Prints one figure per setting.
#
# What is counted: every instruction of generations 1 to 100 as a whole (the
# yield, the canvas clear and copies, the scan, the plane shift; the scan is
# 99% of it), divided by the lattice cells times the generations. The
# warm-up generation 0, the start-up of the program and the benchmark's
# reference and floor passes are left out: cerulox-bench switches
# callgrind's collection on at the end of generation 0 and off around its
# own passes (bench/bench.cpp). The counts do not depend on the machine's
# load, as the times do; they do depend on the compiler's options, so the
# script counts a Release build (-O3) of its own, made in build-count/. The
# RelWithDebInfo build of scripts/test.sh (-O2) runs about 9% fewer.
#
# It takes a few minutes and needs valgrind:
#   sh scripts/count-instructions.sh            # builds build-count/ first
#   sh scripts/count-instructions.sh BENCHMARK  # counts that binary instead
# SIZE=WxH and GENS=N count another canvas or stretch.
set -e
cd "$(dirname "$0")/.."
bench=$1
if [ -z "$bench" ]; then
  cmake -S . -B build-count -G Ninja -DCMAKE_BUILD_TYPE=Release -DCERULOX_GUI=OFF -DCERULOX_TESTS=OFF >/dev/null
  cmake --build build-count -j 4 --target cerulox-bench >/dev/null
  bench=build-count/bench/cerulox-bench
fi
size=${SIZE:-800x600}
gens=${GENS:-100}
if ! command -v valgrind >/dev/null 2>&1; then
  echo "count-instructions: valgrind is not installed" >&2
  exit 1
fi
if [ ! -x "$bench" ]; then
  echo "count-instructions: no benchmark at $bench" >&2
  exit 1
fi
work=$(mktemp -d /tmp/cerulox-count-XXXXXX)
trap 'rm -rf "$work"' EXIT

pids=""
for n in 0 1 2 3; do
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.$n" \
    "$bench" --setting "$n" --size "$size" --gens "$gens" --threads 1 >"$work/bench.$n" 2>"$work/valgrind.$n" &
  pids="$pids $!"
done
failed=0
for pid in $pids; do wait "$pid" || failed=1; done
if [ "$failed" -ne 0 ]; then
  for n in 0 1 2 3; do tail -n 5 "$work/valgrind.$n" >&2; done
  exit 1
fi

printf '%-18s %9s  %s\n' settings "instr/cell" "(instructions, cells x generations)"
for n in 0 1 2 3; do
  # the benchmark's line: the settings' name first, "N cells x M generations" last
  line=$(cat "$work/bench.$n")
  name=$(printf '%s\n' "$line" | cut -c1-18 | sed 's/ *$//')
  cells=$(printf '%s\n' "$line" | awk '{ print $(NF-4) }')
  timed=$(printf '%s\n' "$line" | awk '{ print $(NF-1) }')
  total=$(awk '/^totals:/ { print $2 }' "$work/cg.$n")
  if [ -z "$total" ] || [ "$total" = 0 ]; then
    echo "count-instructions: nothing counted for $name (a benchmark without callgrind's switches?)" >&2
    exit 1
  fi
  awk -v name="$name" -v total="$total" -v cells="$cells" -v gens="$timed" 'BEGIN {
    printf "%-18s %9.0f  (%s, %s x %s)\n", name, total / (cells * gens), total, cells, gens }'
done

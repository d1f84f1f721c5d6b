#!/bin/sh
# Installs what is missing, then builds and runs every test twice: a normal
# build in build/ and a build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (scripts/run.sh builds in
# build-release/ of its own, so the two never rebuild each other's).
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCERULOX_GUI=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCERULOX_SANITIZE=ON -DCERULOX_GUI=ON -DCERULOX_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

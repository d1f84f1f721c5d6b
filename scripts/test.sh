#!/bin/sh
# Installs what is missing, then builds and runs every test twice: a normal
# build in build/ and a build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (scripts/run.sh builds in
# build-release/ of its own, so the two never rebuild each other's). A third
# build in build-tsan/, with ThreadSanitizer, runs the tests that run
# threads (tests/CMakeLists.txt names them); any report fails the test.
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

# ThreadSanitizer maps its shadow memory at fixed addresses, which a kernel
# with more address randomisation than it expects can take: the tests run
# with the randomisation off (setarch -R, util-linux)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCERULOX_TSAN=ON -DCERULOX_GUI=OFF -DCERULOX_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target cerulox_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  setarch "$(uname -m)" -R ctest --test-dir build-tsan --output-on-failure -j "$jobs"

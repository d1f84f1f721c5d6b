#!/bin/sh
# Installs what is missing, builds Cerulox (Release, in build-release/) and
# starts it; arguments go on to the program (for example --folder DIR).
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --target cerulox
exec ./build-release/cerulox "$@"

#!/bin/sh
# Installs what is missing, builds Cerulox and starts it.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target cerulox
exec ./build/cerulox

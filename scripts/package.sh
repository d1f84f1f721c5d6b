#!/bin/sh
# Installs what is missing, builds Cerulox (Release, in build-release/, as
# scripts/run.sh does) and makes its Debian package there:
# build-release/cerulox_VERSION_ARCH.deb. With --check (as root) it then
# installs the package with dpkg, checks it and removes it again.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --target cerulox
(cd build-release && cpack -G DEB)
if [ "${1:-}" = --check ]; then
  sh tests/install/package_check.sh build-release --system
fi

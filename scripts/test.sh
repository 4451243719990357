#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
#   FW_WERROR=ON   warnings stop the build (CI sets it)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# A build folder made before the presets chose Ninja keeps its old generator,
# which CMake refuses to switch: start that folder's configuration afresh.
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
    rm -rf build/CMakeCache.txt build/CMakeFiles
fi
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

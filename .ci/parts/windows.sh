#!/usr/bin/env bash
# The Windows program, cross-built with MinGW-w64: the ZIP, then the whole
# suite under Wine. The Wine prefix is the build folder's own
# (build-windows/wineprefix), made once under a lock by cmake/wine-run.sh,
# so no other part shares or races it.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset windows
cmake --build --preset windows --target package
ctest --preset windows

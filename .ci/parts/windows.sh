#!/usr/bin/env bash
# The Windows program, cross-built with MinGW-w64: the ZIP, then the whole
# suite under Wine. The Wine prefix is the build folder's own
# (build-windows/wineprefix), made once under a lock by cmake/wine-run.sh,
# so no other part shares or races it.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset windows
cmake --build --preset windows --target package

# One Wine server for the prefix stays up for the whole suite: with
# hundreds of short runs side by side, a run that starts while the last
# server shuts down can fail before the program does anything.
wine=$(sed -n 's/^TALVORIN_WINE:FILEPATH=//p' build-windows/CMakeCache.txt)
prefix=$PWD/build-windows/wineprefix
if [ -n "$wine" ] && [ -f "$prefix/.talvorin-ready" ]; then
  wineserver=$(dirname "$wine")/wineserver
  [ -x "$wineserver" ] || wineserver=wineserver
  export WINEPREFIX=$prefix
  "$wineserver" -p
  trap '"$wineserver" -k || true' EXIT
  # One run alone first, so that Wine's own services are up before the
  # suite starts many runs at once.
  cmake/wine-run.sh "$wine" "$prefix" build-windows/talvorin.exe --version
fi
ctest --preset windows

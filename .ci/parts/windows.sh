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
# Rarely (one test in a few thousand, under heavy load) a Wine run ends at
# once with no output at all, before the test program prints anything. So
# when at most three tests fail, they run once more, one at a time: one that
# fails again fails the part, and each that passed only the second time is
# named in CI's summary.
if ! ctest --preset windows; then
  failed_log=build-windows/Testing/Temporary/LastTestsFailed.log
  count=$(wc -l <"$failed_log")
  if [ "$count" -gt 3 ]; then
    echo "$count tests failed under Wine: not run again"
    exit 1
  fi
  cp "$failed_log" build-windows/failed-at-first.log
  echo "=== running the $count failed tests again, one at a time"
  ctest --preset windows --rerun-failed --parallel 1
  sed 's/^[0-9]*:/ci-note: windows: passed only when run again: /' build-windows/failed-at-first.log
fi

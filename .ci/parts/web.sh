#!/usr/bin/env bash
# The web page: the wasm preset's folder, the native programs to compare it
# with, and the browser tests in the system's headless Chromium. The node
# packages come from the lock file; the browser is Debian's, never one of
# playwright's downloads.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset wasm
cmake --build --preset wasm
test -s build-wasm/web/index.html && test -s build-wasm/web/talvorin_web.js

cmake -S . -B build-web-native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-web-native --parallel 2 --target talvorin talvorin-nec talvorin-import

# One analytic feed in every simulator's format that the page takes, and in
# openEMS's HDF5 file where the HDF5 library is installed.
hdf5_writer=tests/support/hdf5/openems_writer_missing.cpp
hdf5_flags=()
if pkg-config --exists hdf5 2>/dev/null; then
  hdf5_writer=tests/support/hdf5/openems_writer.cpp
  read -r -a hdf5_flags <<<"$(pkg-config --cflags --libs hdf5)"
fi
g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Werror -Itests \
  -o build-web-native/write_feed_files tests/web/write_feed_files.cpp tests/support/feed_files.cpp \
  "$hdf5_writer" "${hdf5_flags[@]}"

command -v npm >/dev/null || { echo "web: npm is missing (it comes with node)" >&2; exit 1; }
(cd tests/web && npm ci --no-audit --no-fund)
node tests/web/run-tests.mjs --web build-wasm/web --talvorin build-web-native/talvorin \
  --nec build-web-native/talvorin-nec --import build-web-native/talvorin-import \
  --feed-files build-web-native/write_feed_files

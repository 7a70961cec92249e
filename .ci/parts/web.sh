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
cmake --build build-web-native --parallel 2 --target talvorin talvorin-nec

command -v npm >/dev/null || { echo "web: npm is missing (it comes with node)" >&2; exit 1; }
(cd tests/web && npm ci --no-audit --no-fund)
node tests/web/run-tests.mjs --web build-wasm/web --talvorin build-web-native/talvorin \
  --nec build-web-native/talvorin-nec

#!/usr/bin/env bash
# The strict build: implicit conversions and float-to-double promotions are
# errors, and the suite passes in it too.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset strict
cmake --build --preset strict
ctest --preset strict

#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer;
# the tests of the real executable run the sanitized binary.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

#!/usr/bin/env bash
# The suite built with clang and libc++, the standard library of macOS.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset clang-libcxx
cmake --build --preset clang-libcxx
ctest --preset clang-libcxx

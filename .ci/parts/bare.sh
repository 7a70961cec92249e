#!/usr/bin/env bash
# A machine with only a compiler and CMake (no GoogleTest, no Google
# Benchmark, no Ninja): the configure says what it leaves out, and the
# example still builds and runs.
set -euo pipefail
cd "$(dirname "$0")/../.."

rm -rf build-bare
mkdir -p build-bare
cmake -S . -B build-bare -G "Unix Makefiles" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON | tee build-bare/configure.log
grep -q "GoogleTest not found: the tests are left out" build-bare/configure.log
cmake --build build-bare --target example
test -s build-bare/horn.eps

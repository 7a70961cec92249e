#!/usr/bin/env bash
# Builds the fuzz preset, then runs every libFuzzer target it made
# (build-fuzz/fuzz/talvorin_NAME_fuzz) at the same time for FUZZ_SECONDS
# (default 60), each from its committed seeds in fuzz/corpus/NAME with the
# dictionary fuzz/NAME.dict, or fuzz/talvorin.dict where it has none. Fails
# on any crash, sanitizer report, leak or timeout, and prints how many inputs
# each target ran.
set -euo pipefail
cd "$(dirname "$0")/../.."

fuzz_seconds="${FUZZ_SECONDS:-60}"

cmake --preset fuzz
cmake --build --preset fuzz

work=build-fuzz/fuzz-run
rm -rf "$work"
shopt -s nullglob
binaries=(build-fuzz/fuzz/talvorin_*_fuzz)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "no fuzz target in build-fuzz/fuzz/" >&2
  exit 1
fi

declare -A target_of_pid
for binary in "${binaries[@]}"; do
  target=${binary#build-fuzz/fuzz/talvorin_}
  target=${target%_fuzz}
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  dict=fuzz/talvorin.dict
  if [ -f "fuzz/$target.dict" ]; then dict="fuzz/$target.dict"; fi
  seeds=()
  if [ -d "fuzz/corpus/$target" ]; then seeds=("fuzz/corpus/$target"); fi
  # The first folder receives what the fuzzer finds; the committed seeds
  # are only read.
  "$binary" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=20000 \
    -dict="$dict" -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
    "$work/$target/corpus" "${seeds[@]}" >"$work/$target/log" 2>&1 &
  target_of_pid[$!]=$target
done

passed=0
failed=0
for pid in "${!target_of_pid[@]}"; do
  target=${target_of_pid[$pid]}
  if wait "$pid"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz target $target failed; the end of its log:"
    tail -n 60 "$work/$target/log"
    ls -l "$work/$target/artifacts"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log")
  echo "fuzz target $target: ${runs:-no} executions in ${fuzz_seconds} s"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

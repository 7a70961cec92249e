#!/usr/bin/env bash
# The line coverage of the fuzz corpora, per source file of src/.
#
# Builds the coverage preset (the fuzz targets and both programs with
# clang's source-based coverage), fuzzes each target for COVERAGE_FUZZ_SECONDS
# (default 30; 0 for none) from its committed seeds, then replays, each input
# once: the committed corpus fuzz/corpus/NAME, what that fuzzing found, and
# what the fuzz part has found (build-fuzz/fuzz-run/NAME/corpus) when it has
# run before or is running beside this part. The two programs run once each
# on a bundled example, for their entry points. Then llvm-profdata merges
# the counts and llvm-cov reports every file of src/.
#
# Fails when a source file of src/ is not reached at all (the Windows-only
# one excepted), or when the lines reached are fewer than COVERAGE_MINIMUM
# per cent (default 85) of all.
#
#   bash .ci/parts/coverage.sh      from the repository root
set -euo pipefail
cd "$(dirname "$0")/../.."

fuzz_seconds="${COVERAGE_FUZZ_SECONDS:-30}"
minimum="${COVERAGE_MINIMUM:-85}"
profdata="${LLVM_PROFDATA:-llvm-profdata-14}"
cov="${LLVM_COV:-llvm-cov-14}"

cmake --preset coverage
cmake --build --preset coverage

build=build-coverage
work=$build/coverage-run
rm -rf "$work"
mkdir -p "$work/profiles"
# Every fuzz target the preset built (build-coverage/fuzz/talvorin_NAME_fuzz).
targets=()
for binary in "$build"/fuzz/talvorin_*_fuzz; do
  target=${binary#"$build"/fuzz/talvorin_}
  targets+=("${target%_fuzz}")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz target in $build/fuzz/" >&2
  exit 1
fi

# Fuzzing, its counts thrown away: only what it keeps is replayed.
if [ "$fuzz_seconds" -gt 0 ]; then
  pids=()
  for target in "${targets[@]}"; do
    mkdir -p "$work/found/$target"
    dict=fuzz/talvorin.dict
    if [ -f "fuzz/$target.dict" ]; then dict="fuzz/$target.dict"; fi
    LLVM_PROFILE_FILE=/dev/null "$build/fuzz/talvorin_${target}_fuzz" \
      -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=20000 -dict="$dict" \
      -print_final_stats=1 -artifact_prefix="$work/found/$target-" \
      "$work/found/$target" "fuzz/corpus/$target" >"$work/fuzz-$target.log" 2>&1 &
    pids+=($!)
  done
  for index in "${!targets[@]}"; do
    target=${targets[$index]}
    if ! wait "${pids[$index]}"; then
      echo "fuzz target $target failed while fuzzing for coverage; the end of its log:"
      tail -n 60 "$work/fuzz-$target.log"
      exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz-$target.log")
    echo "fuzz target $target: ${runs:-no} executions in $fuzz_seconds s, $(ls "$work/found/$target" | wc -l) inputs kept"
  done
fi

# The replay: every input once (-runs=0 runs the corpora given and stops).
for target in "${targets[@]}"; do
  folders=("fuzz/corpus/$target")
  if [ -d "$work/found/$target" ]; then folders+=("$work/found/$target"); fi
  # The fuzz part may be running beside this one (.ci/run starts the parts
  # together): what it has found so far is copied first, so that its own
  # clean-up or a file it is writing cannot fail the replay.
  if [ -d "build-fuzz/fuzz-run/$target/corpus" ]; then
    mkdir -p "$work/fuzz-part/$target"
    cp -r "build-fuzz/fuzz-run/$target/corpus/." "$work/fuzz-part/$target/" 2>/dev/null || true
    folders+=("$work/fuzz-part/$target")
  fi
  LLVM_PROFILE_FILE="$work/profiles/$target.profraw" "$build/fuzz/talvorin_${target}_fuzz" -runs=0 \
    -rss_limit_mb=2048 "${folders[@]}" >"$work/replay-$target.log" 2>&1 || {
    echo "the replay of $target failed; the end of its log:"
    tail -n 60 "$work/replay-$target.log"
    exit 1
  }
  echo "replayed $target: $(grep -c . <(find "${folders[@]}" -type f)) inputs from ${folders[*]}"
done

# The programs' entry points: one example run each.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
LLVM_PROFILE_FILE="$work/profiles/talvorin.profraw" "$build/fuzz/talvorin_coverage" \
  examples/horn_E.txt examples/horn_H.txt "$scratch/horn.eps" <examples/answers.txt >/dev/null 2>&1
LLVM_PROFILE_FILE="$work/profiles/talvorin-nec.profraw" "$build/fuzz/talvorin-nec_coverage" \
  examples/nec/dipole_reflector.out "$scratch/E.txt" "$scratch/H.txt" >/dev/null 2>&1
# A table finer than whole degrees, whose cuts keep their whole degrees:
# the bundled deck at a step of 0.5 degree, computed by nec2c.
if command -v nec2c >/dev/null; then
  sed 's/^RP 0 37 2 1000 0 0 5 90$/RP 0 361 2 1000 0 0 0.5 90/' examples/nec/dipole_reflector.nec >"$scratch/fine.nec"
  nec2c -i "$scratch/fine.nec" -o "$scratch/fine.out" >/dev/null 2>&1
  LLVM_PROFILE_FILE="$work/profiles/talvorin-nec-fine.profraw" "$build/fuzz/talvorin-nec_coverage" \
    "$scratch/fine.out" "$scratch/fine_E.txt" "$scratch/fine_H.txt" >/dev/null 2>&1
fi
# talvorin-import: NEC-2 output through talvorin-nec's driver, a CST file,
# and a file that is no HDF5 file given as openEMS's.
LLVM_PROFILE_FILE="$work/profiles/talvorin-import-nec.profraw" "$build/fuzz/talvorin-import_coverage" \
  examples/nec/dipole_reflector.out "$scratch/iE.txt" "$scratch/iH.txt" >/dev/null 2>&1
LLVM_PROFILE_FILE="$work/profiles/talvorin-import-cst.profraw" "$build/fuzz/talvorin-import_coverage" \
  fuzz/corpus/import_cst/ffs "$scratch/cE.txt" "$scratch/cH.txt" >/dev/null 2>&1 || true
LLVM_PROFILE_FILE="$work/profiles/talvorin-import-h5.profraw" "$build/fuzz/talvorin-import_coverage" \
  --format openems examples/horn_E.txt "$scratch/oE.txt" "$scratch/oH.txt" >/dev/null 2>&1 || true

"$profdata" merge -sparse -o "$work/all.profdata" "$work"/profiles/*.profraw
objects=("$build/fuzz/talvorin_coverage" -object "$build/fuzz/talvorin-nec_coverage"
  -object "$build/fuzz/talvorin-import_coverage")
for target in "${targets[@]}"; do objects+=(-object "$build/fuzz/talvorin_${target}_fuzz"); done
"$cov" export -summary-only -instr-profile="$work/all.profdata" "${objects[@]}" >"$work/summary.json"
"$cov" report -instr-profile="$work/all.profdata" "${objects[@]}" "$PWD/src" >"$work/report.txt"

python3 - "$work/summary.json" "$PWD" "$minimum" <<'PY'
import json, pathlib, sys

summary, root, minimum = sys.argv[1], pathlib.Path(sys.argv[2]), float(sys.argv[3])
# Compiled only where built: the Windows calls are in none of these programs;
# of the openEMS reader and its stand-in, only the one this build has. A file
# of these that is built is held to the same rule as the others.
windows_only = {"src/output/output_file_windows.cpp", "src/convert/hdf5/openems_missing.cpp",
                "src/convert/hdf5/openems_reader.cpp"}
# Tables without a line of code: nothing to count, though every run uses them.
no_code = {"src/page/font_widths.cpp"}
lines = {}
for entry in json.load(open(summary))["data"][0]["files"]:
    path = pathlib.Path(entry["filename"]).resolve()
    try:
        name = path.relative_to(root).as_posix()
    except ValueError:
        continue
    if name.startswith("src/"):
        lines[name] = entry["summary"]["lines"]
sources = sorted(p.relative_to(root).as_posix() for p in (root / "src").rglob("*") if p.suffix in (".cpp", ".h"))
unreached = []
print(f"{'file':44} {'lines':>6} {'missed':>7} {'cover':>7}")
for name in sources:
    if name in lines:
        c = lines[name]
        print(f"{name:44} {c['count']:6d} {c['count'] - c['covered']:7d} {c['percent']:6.1f}%")
        if c["covered"] == 0:
            unreached.append(name)
    elif name in no_code:
        print(f"{name:44} {'-':>6} {'-':>7}   (tables only)")
    elif name.endswith(".cpp") and name not in windows_only:
        print(f"{name:44} {'-':>6} {'-':>7}   none")
        unreached.append(name)
total = sum(c["count"] for c in lines.values())
covered = sum(c["covered"] for c in lines.values())
percent = 100.0 * covered / total if total else 0.0
print(f"{'total':44} {total:6d} {total - covered:7d} {percent:6.1f}%")
print("(headers without code of their own have no lines; " + ", ".join(sorted(windows_only)) + ": only where built)")
print(f"ci-note: fuzz corpora line coverage {percent:.1f} % of {total} lines in src/ (at least {minimum:g} % needed)")
failed = False
if unreached:
    print("not reached by any input: " + ", ".join(unreached))
    failed = True
if percent < minimum:
    print(f"line coverage {percent:.1f} % is below {minimum:g} %")
    failed = True
sys.exit(1 if failed else 0)
PY

#!/usr/bin/env bash
# Whole-run benchmark: talvorin on the bundled examples, answers piped in,
# against the floor program, alternately; then the in-process stage timings.
#
#   bench/run-bench.sh [build-dir [talvorin_bench options...]]
#
# build-dir defaults to build/ in the source tree. RUNS (default 200) and
# WARMUP (default 10) set the number of runs of each program. Nothing is
# written outside a scratch directory, which is removed at the end.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
shift || true
runs=${RUNS:-200}
warmup=${WARMUP:-10}

talvorin=$build_dir/talvorin
floor=$build_dir/bench/talvorin_floor
runner=$build_dir/bench/talvorin_benchrun
stages=$build_dir/bench/talvorin_bench
for exe in "$talvorin" "$floor" "$runner"; do
  if [[ ! -x $exe ]]; then
    echo "run-bench.sh: $exe not built (cmake --build $build_dir)" >&2
    exit 1
  fi
done

e_plane=$source_dir/examples/horn_E.txt
h_plane=$source_dir/examples/horn_H.txt
answers=$source_dir/examples/answers.txt

scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvorin-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One run first: it must succeed, and its EPS gives the floor's output size.
(cd "$scratch" && "$talvorin" "$e_plane" "$h_plane" talvorin.eps < "$answers" > /dev/null 2>&1)
eps_bytes=$(wc -c < "$scratch/talvorin.eps")

echo "== whole run against the floor"
echo "machine: $(nproc) CPUs, $(uname -sr), load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "EPS written by a run: $eps_bytes bytes; the floor writes as many"
# The PDF and SVG pages have the same budget against the same floor.
for page in talvorin.eps talvorin.pdf talvorin.svg; do
  echo "-- page $page"
  "$runner" -n "$runs" -w "$warmup" -i "$answers" -d "$scratch" \
    --time-budget 1.3 --rss-budget 1.5 \
    -- "$talvorin" "$e_plane" "$h_plane" "$page" \
    -- "$floor" "$e_plane" "$h_plane" floor.eps "$eps_bytes"
done

# The field analysis and the noise model: a run with both, on the horn's
# patterns given a phase column (a feed 0.3 wavelength in front of the
# reference, so that the phase-centre search runs), against the same run
# without them.
awk '/^[0-9]/ { printf "%s %s %.6f\n", $1, $2, 108 * cos($1 * 3.141592653589793 / 180); next } { print }' \
  "$e_plane" > "$scratch/phase_E.txt"
awk '/^[0-9]/ { printf "%s %s %.6f\n", $1, $2, 108 * cos($1 * 3.141592653589793 / 180); next } { print }' \
  "$h_plane" > "$scratch/phase_H.txt"
echo "-- --fields --noise against no option (page talvorin.eps, files with phases)"
"$runner" -n "$runs" -w "$warmup" -i "$answers" -d "$scratch" \
  --time-budget 1.3 --rss-budget 1.5 \
  -- "$talvorin" --fields --noise --csv fields.csv phase_E.txt phase_H.txt fields.eps \
  -- "$talvorin" --csv plain.csv phase_E.txt phase_H.txt plain.eps
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "== stages in process"
if [[ -x $stages ]]; then
  "$stages" "$@"
  "$build_dir/bench/talvorin_fields_bench" "$@"
else
  echo "talvorin_bench not built (Google Benchmark missing)"
fi

#!/usr/bin/env bash
# Whole-run benchmark: talvorin against the floor program, alternately, in
# every page format (EPS, PDF, SVG), on the bundled horn patterns and on
# patterns of 181 points (every degree from 0 to 180); then the in-process
# stage timings.
#
#   bench/run-bench.sh [build-dir [talvorin_bench options...]]
#
# build-dir defaults to build/ in the source tree. RUNS (default 200) and
# WARMUP (default 10) set the number of runs of each program in each case.
# The budget of every case: a run's median wall time and median peak
# resident memory at most 1.05 times the floor's (TIME_BUDGET, RSS_BUDGET).
# The floor reads the same pattern files and answers and writes a file of
# the size of that case's page. Each case is also compared, without a
# budget, with the floor linked as talvorin is (STATIC_FLOOR=0 leaves that
# out). The load average is printed beside every figure: the machine may be
# shared, and a busy machine makes times noisier, not the ratio biased,
# because the two programs alternate. Nothing fails on a time: the script
# exits 0 whatever the figures, unless a run fails. Nothing is written
# outside a scratch directory, which is removed at the end.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
shift || true
runs=${RUNS:-200}
warmup=${WARMUP:-10}
time_budget=${TIME_BUDGET:-1.05}
rss_budget=${RSS_BUDGET:-1.05}
static_floor_too=${STATIC_FLOOR:-1}

talvorin=$build_dir/talvorin
floor=$build_dir/bench/talvorin_floor
static_floor=$build_dir/bench/talvorin_floor_static
runner=$build_dir/bench/talvorin_benchrun
stages=$build_dir/bench/talvorin_bench
for exe in "$talvorin" "$floor" "$runner"; do
  if [[ ! -x $exe ]]; then
    echo "run-bench.sh: $exe not built (cmake --build $build_dir)" >&2
    exit 1
  fi
done
[[ -x $static_floor ]] || static_floor_too=0

answers=$source_dir/examples/answers.txt
scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvorin-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Patterns of 181 points, the most a file may hold: the bundled horn's
# aperture model (examples/make_examples.py) at every degree, levels to
# 0.01 dB, with the same kind of heading lines.
write_181_points() {  # plane (E or H), file
  awk -v plane="$1" 'BEGIN {
    pi = atan2(0, -1)
    printf "%s-plane: small pyramidal horn\n", plane
    print "aperture 1.2 x 0.9 wavelengths"
    print "every degree, 181 points"
    print ""
    print "angle(deg)  dB"
    for (deg = 0; deg <= 180; ++deg) {
      t = deg * pi / 180
      if (plane == "E") {
        x = pi * 0.9 * sin(t)
        f = (x < 1e-12 && x > -1e-12) ? 1 : sin(x) / x
      } else {
        x = 2 * 1.2 * sin(t); d = 1 - x * x
        f = (d < 1e-12 && d > -1e-12) ? pi / 4 : cos(pi * 1.2 * sin(t)) / d
      }
      f = (1 + cos(t)) / 2 * f
      if (deg == 0) f0 = f
      db = -10 * log((f / f0) ^ 2 + 1e-4) / log(10)
      if (db < 0.005 && db > -0.005) db = 0
      printf "%d\t%.2f\n", deg, db
    }
    print "end of pattern"
  }' > "$2"
}
write_181_points E "$scratch/horn181_E.txt"
write_181_points H "$scratch/horn181_H.txt"

echo "== whole run against the floor"
echo "machine: $(nproc) CPUs, $(uname -sr), load average before: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || uptime)"
echo "budget of every case: wall time and peak RSS at most $time_budget and $rss_budget times the floor's"
summaries=()
for patterns in horn horn181; do
  if [[ $patterns == horn ]]; then
    e_plane=$source_dir/examples/horn_E.txt
    h_plane=$source_dir/examples/horn_H.txt
  else
    e_plane=$scratch/horn181_E.txt
    h_plane=$scratch/horn181_H.txt
  fi
  for format in eps pdf svg; do
    page=talvorin.$format
    # One run first: it must succeed, and its page gives the floor's output size.
    (cd "$scratch" && "$talvorin" "$e_plane" "$h_plane" "$page" < "$answers" > /dev/null 2>&1)
    page_bytes=$(wc -c < "$scratch/$page")
    label=$(printf '%-8s %s' "$patterns" "$format")
    echo
    echo "-- $patterns patterns ($(grep -c '^[0-9]' "$e_plane") and $(grep -c '^[0-9]' "$h_plane") points), $format page of $page_bytes bytes"
    output=$("$runner" -n "$runs" -w "$warmup" -i "$answers" -d "$scratch" \
      --time-budget "$time_budget" --rss-budget "$rss_budget" --label "$label" \
      -- "$talvorin" "$e_plane" "$h_plane" "$page" \
      -- "$floor" "$e_plane" "$h_plane" floor.out "$page_bytes")
    echo "$output" | grep -v '^summary:'
    summaries+=("$(echo "$output" | sed -n 's/^summary: //p')")
    if [[ $static_floor_too == 1 ]]; then
      echo "   against the floor linked as talvorin is (no budget):"
      output=$("$runner" -n "$runs" -w "$warmup" -i "$answers" -d "$scratch" --label "$label static floor" \
        -- "$talvorin" "$e_plane" "$h_plane" "$page" \
        -- "$static_floor" "$e_plane" "$h_plane" floor.out "$page_bytes")
      echo "$output" | grep -v '^summary:' | sed 's/^/   /'
      summaries+=("$(echo "$output" | sed -n 's/^summary: //p')")
    fi
  done
done
echo
echo "== summary: ratio of talvorin to the floor (medians of $runs alternated runs each), load average (1 min) before-after"
for line in "${summaries[@]}"; do echo "$line"; done
# The field analysis and the noise model: a run with both, on the horn's
# patterns given a phase column (a feed 0.3 wavelength in front of the
# reference, so that the phase-centre search runs), against the same run
# without them.
awk '/^[0-9]/ { printf "%s %s %.6f\n", $1, $2, 108 * cos($1 * 3.141592653589793 / 180); next } { print }' \
  "$source_dir/examples/horn_E.txt" > "$scratch/phase_E.txt"
awk '/^[0-9]/ { printf "%s %s %.6f\n", $1, $2, 108 * cos($1 * 3.141592653589793 / 180); next } { print }' \
  "$source_dir/examples/horn_H.txt" > "$scratch/phase_H.txt"
echo "-- --fields --noise against no option (page talvorin.eps, files with phases)"
"$runner" -n "$runs" -w "$warmup" -i "$answers" -d "$scratch" \
  --time-budget 1.3 --rss-budget 1.5 \
  -- "$talvorin" --fields --noise --csv fields.csv phase_E.txt phase_H.txt fields.eps \
  -- "$talvorin" --csv plain.csv phase_E.txt phase_H.txt plain.eps
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || uptime)"
# The offset dish: its 11 rows and the 21 of its CSV file, each tilt with
# its phase-centre search and cross-polar peak, on the same files (whose
# answers give a dish of 10 wavelengths) against the plain run; budget 10.
echo "-- --offset-rim with --offset-csv against no option (page talvorin.eps, files with phases)"
"$runner" -n "$runs" -w "$warmup" -i "$answers" -d "$scratch" \
  --time-budget 10 --rss-budget 1.5 \
  -- "$talvorin" --offset-rim 6.01,10.81 --offset-csv offset.csv --csv offset-results.csv phase_E.txt phase_H.txt \
     offset.eps \
  -- "$talvorin" --csv plain.csv phase_E.txt phase_H.txt plain.eps
# The dish's beam: a run with --beam and its CSV columns (the beam at all 71
# half-angles) against the same run without the option.
echo "-- --beam against no option (page talvorin.eps, files with phases, CSV file)"
"$runner" -n "$runs" -w "$warmup" -i "$answers" -d "$scratch" \
  --time-budget 5 \
  -- "$talvorin" --beam --csv beam.csv phase_E.txt phase_H.txt beam.eps \
  -- "$talvorin" --csv plain.csv phase_E.txt phase_H.txt plain.eps
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || uptime)"

echo
echo "== stages in process"
if [[ -x $stages ]]; then
  "$stages" "$@"
  "$build_dir/bench/talvorin_fields_bench" "$@"
else
  echo "talvorin_bench not built (Google Benchmark missing)"
fi

#!/usr/bin/env bash
# talvorin-nec on whole-sphere pattern tables, against the figures its
# budgets name:
#   - on the table at 1 degree (theta 0 to 180, phi 0 to 359: 65,160 rows,
#     about 9 MB), its wall time against awk 'NF>=5{print $1,$2,$5}' on the
#     same file, budget 0.5;
#   - on that table and on the one at 0.25 degree (721 x 1440 rows, about
#     130 MB), its peak memory against a floor program that only reads the
#     file's lines (bench/nec_floor.cpp), budget 2.
# Each pair of commands runs alternately; the medians are printed with the
# machine's load average before and after.
#
#   bench/run-nec-bench.sh [build-dir]
#
# build-dir defaults to build/ in the source tree. RUNS (default 50) and
# WARMUP (default 5) set the number of runs of each program on the 1-degree
# table, FINE_RUNS (default 10) on the 0.25-degree table. The tables are
# generated in a scratch directory, which is removed at the end. These are
# measurements, not tests: the script fails only when a run fails.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
runs=${RUNS:-50}
warmup=${WARMUP:-5}
fine_runs=${FINE_RUNS:-10}

converter=$build_dir/talvorin-nec
floor=$build_dir/bench/talvorin_nec_floor
runner=$build_dir/bench/talvorin_benchrun
for exe in "$converter" "$floor" "$runner"; do
  if [[ ! -x $exe ]]; then
    echo "run-nec-bench.sh: $exe not built (cmake --build $build_dir)" >&2
    exit 1
  fi
done
awk_program=$(command -v awk)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvorin-nec-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A nec2c-shaped output with theta and phi every STEP degrees: the frequency
# block, the table's title and heads, then the rows with phi outer and theta
# inner, as an RP card writes them. The gain is that of a feed with a
# (1 + cos theta)^2 power pattern, a little stronger across phi 0 than
# across phi 90, and no power straight behind.
make_table() {
  awk -v step="$1" 'BEGIN {
  pi = atan2(0, -1)
  print "                                FREQUENCY : 1.2960E+03 MHz"
  print ""
  print "                             ---------- RADIATION PATTERNS -----------"
  print ""
  print " ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   ---- E(THETA) ----    ----- E(PHI) ------"
  print "  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    PHASE    MAGNITUDE     PHASE"
  print " DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            VOLTS/M   DEGREES     VOLTS/M   DEGREES"
  nphi = 360 / step; ntheta = 180 / step
  for (j = 0; j < nphi; ++j) {
    phi = j * step
    for (i = 0; i <= ntheta; ++i) {
      theta = i * step
      t = theta * pi / 180; p = phi * pi / 180
      power = ((1 + cos(t)) / 2) ^ 2 * (1 - 0.2 * sin(p) ^ 2 * sin(t) ^ 2)
      g = (power > 1e-30) ? 6 + 10 * log(power) / log(10) : -999.99
      if (g < -999.99) g = -999.99
      et = sqrt(power) * cos(p); ep = sqrt(power) * sin(p)
      if (et < 0) et = -et
      if (ep < 0) ep = -ep
      printf "%8.2f%10.2f%10.2f%9.2f%9.2f%12.4f%10.2f %-6s%12.4E%10.2f%12.4E%10.2f\n",
             theta, phi, g, -999.99, g, 0, 0, "LINEAR", et, 0, ep, 0
    }
  }
  print ""
}'
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

make_table 1 > "$scratch/sphere.out"
make_table 0.25 > "$scratch/fine.out"
for table in sphere fine; do
  # One run first: it must succeed.
  (cd "$scratch" && "$converter" $table.out ${table}_E.txt ${table}_H.txt >/dev/null)
done

echo "== talvorin-nec"
echo "machine: $(nproc) CPUs, $(uname -sr)"
for table in sphere fine; do
  echo "table $table.out: $(grep -c LINEAR "$scratch/$table.out") rows, $(wc -c < "$scratch/$table.out") bytes"
done

echo
echo "-- 1-degree table: wall time against awk (budget 0.5)"
echo "load average before: $(load)"
"$runner" -n "$runs" -w "$warmup" -d "$scratch" --time-budget 0.5 \
  -r "$scratch/sphere_E.txt" -r "$scratch/sphere_H.txt" \
  -- "$converter" sphere.out sphere_E.txt sphere_H.txt \
  -- "$awk_program" 'NF>=5{print $1,$2,$5}' sphere.out
echo "load average after: $(load)"

echo
echo "-- 1-degree table: peak memory against the floor (budget 2)"
echo "load average before: $(load)"
"$runner" -n "$runs" -w "$warmup" -d "$scratch" --rss-budget 2 \
  -r "$scratch/sphere_E.txt" -r "$scratch/sphere_H.txt" \
  -- "$converter" sphere.out sphere_E.txt sphere_H.txt \
  -- "$floor" sphere.out
echo "load average after: $(load)"

echo
echo "-- 0.25-degree table: peak memory against the floor (budget 2)"
echo "load average before: $(load)"
"$runner" -n "$fine_runs" -w 1 -d "$scratch" --rss-budget 2 \
  -r "$scratch/fine_E.txt" -r "$scratch/fine_H.txt" \
  -- "$converter" fine.out fine_E.txt fine_H.txt \
  -- "$floor" fine.out
echo "load average after: $(load)"

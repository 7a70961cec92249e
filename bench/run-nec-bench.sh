#!/usr/bin/env bash
# talvorin-nec on a whole-sphere pattern table at 1 degree (theta 0 to 180,
# phi 0 to 359: 65,160 rows, about 9 MB), against a floor program that only
# reads the file's lines, alternately.
#
#   bench/run-nec-bench.sh [build-dir]
#
# build-dir defaults to build/ in the source tree. RUNS (default 50) and
# WARMUP (default 5) set the number of runs of each program. The table is
# generated in a scratch directory, which is removed at the end.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
runs=${RUNS:-50}
warmup=${WARMUP:-5}

converter=$build_dir/talvorin-nec
floor=$build_dir/bench/talvorin_nec_floor
runner=$build_dir/bench/talvorin_benchrun
for exe in "$converter" "$floor" "$runner"; do
  if [[ ! -x $exe ]]; then
    echo "run-nec-bench.sh: $exe not built (cmake --build $build_dir)" >&2
    exit 1
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvorin-nec-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A nec2c-shaped output: the frequency block, the table's title and heads,
# then the rows with phi outer and theta inner, as an RP card writes them.
# The gain is that of a feed with a (1 + cos theta)^2 power pattern, a little
# stronger across phi 0 than across phi 90, and no power straight behind.
awk 'BEGIN {
  pi = atan2(0, -1)
  print "                                FREQUENCY : 1.2960E+03 MHz"
  print ""
  print "                             ---------- RADIATION PATTERNS -----------"
  print ""
  print " ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   ---- E(THETA) ----    ----- E(PHI) ------"
  print "  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    PHASE    MAGNITUDE     PHASE"
  print " DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            VOLTS/M   DEGREES     VOLTS/M   DEGREES"
  for (phi = 0; phi < 360; ++phi) {
    for (theta = 0; theta <= 180; ++theta) {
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
}' > "$scratch/sphere.out"
rows=$(grep -c LINEAR "$scratch/sphere.out")
bytes=$(wc -c < "$scratch/sphere.out")

# One run first: it must succeed.
(cd "$scratch" && "$converter" sphere.out sphere_E.txt sphere_H.txt)

echo "== talvorin-nec on a whole-sphere table against the floor"
echo "machine: $(nproc) CPUs, $(uname -sr), load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "table: $rows rows, $bytes bytes"
"$runner" -n "$runs" -w "$warmup" -d "$scratch" \
  -r "$scratch/sphere_E.txt" -r "$scratch/sphere_H.txt" \
  -- "$converter" sphere.out sphere_E.txt sphere_H.txt \
  -- "$floor" sphere.out
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

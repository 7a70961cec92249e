#!/usr/bin/env bash
# A real openEMS run through talvorin-import and talvorin: two half-wave
# dipoles side by side (one beam along z) simulated by openEMS on a coarse
# mesh, their NF2FF file converted, and the cuts held against the half-wave
# dipole's closed form and against NEC-2's model of the same wires converted
# by talvorin-nec (tests/tools/check_openems_cuts.py); then talvorin makes
# the page from the converted files.
#
# openEMS needs Debian's /usr/bin/python3: Debian's openEMS (packages
# openems, python3-openems) is built for Debian's Python, so the simulation
# and the check run under /usr/bin/python3, whatever python3 comes first on
# PATH.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build-openems
work=$build/openems-run
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
if grep -q "HDF5 not found" "$build/configure.log"; then
  echo "HDF5 not found: talvorin-import cannot read openEMS"
  exit 1
fi
cmake --build "$build" --target talvorin talvorin-nec talvorin-import >/dev/null
rm -rf "$work"
mkdir -p "$work"

/usr/bin/python3 tests/tools/openems_dipoles.py "$work" >"$work/openems.log" 2>&1 || { cat "$work/openems.log"; exit 1; }
"$build/talvorin-import" "$work/sim/nf2ff.h5" "$work/E.txt" "$work/H.txt"
nec2c -i "$work/dipoles.nec" -o "$work/dipoles.out" >/dev/null
"$build/talvorin-nec" "$work/dipoles.out" "$work/nec_E.txt" "$work/nec_H.txt"
/usr/bin/python3 tests/tools/check_openems_cuts.py "$work/E.txt" "$work/H.txt" "$work/nec_E.txt" "$work/nec_H.txt"

# talvorin on the converted feed: dish of 10 wavelengths, f/D 0.6.
printf '10\n0.6\nopenEMS dipoles\nn\n' | "$build/talvorin" "$work/E.txt" "$work/H.txt" "$work/dipoles.eps" >"$work/talvorin.log"
head -c 11 "$work/dipoles.eps" | grep -q '%!PS-Adobe-' || { echo "talvorin wrote no page"; exit 1; }
grep -E "^ +[0-9]+ " "$work/talvorin.log" | head -3

#!/usr/bin/env bash
# A real openEMS run through talvorin-import and talvorin: two half-wave
# dipoles side by side (one beam along z) simulated by openEMS on a coarse
# mesh, their NF2FF file converted, and the cuts held against the half-wave
# dipole's closed form and against NEC-2's model of the same wires converted
# by talvorin-nec (tests/tools/check_openems_cuts.py); then talvorin makes
# the page from the converted files. Then the bundled example feed, a
# dipole in front of a disc (examples/openems/dipole_disc.py): simulated,
# converted, and its E- and H-plane files held within 0.3 dB, out to 90
# degrees, against NEC-2's model of the same wires converted by
# talvorin-nec (tests/tools/compare_cuts.py).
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

example=$work/dipole_disc
/usr/bin/python3 examples/openems/dipole_disc.py "$example" >"$example.log" 2>&1 || { cat "$example.log"; exit 1; }
if grep -q "Unused primitive" "$example.log"; then
  echo "openEMS left a part of the example's model out:"
  grep "Unused primitive" "$example.log"
  exit 1
fi
grep -E "^Time for|^Speed" "$example.log"
"$build/talvorin-import" "$example/sim/nf2ff.h5" "$example/E.txt" "$example/H.txt"
nec2c -i "$example/dipole_disc.nec" -o "$example/dipole_disc.out" >/dev/null
"$build/talvorin-nec" "$example/dipole_disc.out" "$example/nec_E.txt" "$example/nec_H.txt"
# Every angle to 90 degrees where NEC-2 is at most 25 dB down: beyond, in
# the E-plane's null along the wire, both are noise.
/usr/bin/python3 tests/tools/compare_cuts.py --limit 0.3 --to 90 --deepest 25 \
  "$example/E.txt" "$example/H.txt" "$example/nec_E.txt" "$example/nec_H.txt"

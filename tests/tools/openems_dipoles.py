#!/usr/bin/python3
"""Simulates a small feed with openEMS and writes its NF2FF file, and the
NEC-2 deck of the same wires, for the openEMS check of talvorin-import.

The feed: two half-wave dipoles along x, side by side at y = +-d/2 and fed
in phase, at 2 GHz. A lone dipole's strongest field lies on a ring; the
pair has one beam along +z (and -z), while its E-plane (phi 0, the plane
x-z, where both wires are at the same distance) is the lone dipole's.

Usage: /usr/bin/python3 openems_dipoles.py OUT_DIR
Writes OUT_DIR/sim/nf2ff.h5 (the far field, theta 0..180 every 2 degrees
at phi 0, 90, 180, 270) and OUT_DIR/dipoles.nec.

Debian's openEMS is built for Debian's Python (/usr/bin/python3). Debian
12's python3-openems still uses np.float, which its NumPy no longer has.
"""
import os
import sys

import numpy as np

if not hasattr(np, "float"):
    np.float = float  # what openEMS 0.0.35 still calls

from CSXCAD import ContinuousStructure  # noqa: E402
from openEMS import openEMS  # noqa: E402

C0 = 299792458.0
F0 = 2e9
WAVELENGTH_MM = C0 / F0 * 1e3  # 149.9 mm
HALF_LENGTH = 36.0  # mm: a dipole 72 mm (0.48 wavelength) long
SPACING = 52.5  # mm: 0.35 wavelength between the two wires
GAP = 2.5  # mm: the feed gap, one cell of the fine mesh
FINE = 2.5  # mm near the wires
COARSE = 10.0  # mm elsewhere (a fifteenth of a wavelength)


def main(out_dir):
    out_dir = os.path.abspath(out_dir)  # the simulation changes the working folder
    sim = os.path.join(out_dir, "sim")
    os.makedirs(sim, exist_ok=True)

    fdtd = openEMS(NrTS=20000, EndCriteria=1e-4)
    fdtd.SetGaussExcite(F0, F0 / 2)
    fdtd.SetBoundaryCond(["PML_8"] * 6)
    csx = ContinuousStructure()
    fdtd.SetCSX(csx)
    mesh = csx.GetGrid()
    mesh.SetDeltaUnit(1e-3)

    half_box = 130.0  # mm: the wires, a clearance of about 0.6 wavelength, the PML
    y_wires = [-SPACING / 2, SPACING / 2]
    x_lines = [-half_box, half_box, -GAP / 2, GAP / 2, -HALF_LENGTH, HALF_LENGTH]
    x_lines += list(np.arange(-HALF_LENGTH - 5, HALF_LENGTH + 5.01, FINE))
    y_lines = [-half_box, half_box] + [y + k * FINE for y in y_wires for k in range(-2, 3)]
    z_lines = [-half_box, half_box] + [k * FINE for k in range(-2, 3)]
    mesh.AddLine("x", x_lines)
    mesh.AddLine("y", y_lines)
    mesh.AddLine("z", z_lines)
    mesh.SmoothMeshLines("all", COARSE, 1.4)

    metal = csx.AddMetal("wires")
    for number, y in enumerate(y_wires, start=1):
        metal.AddBox([-HALF_LENGTH, y, 0], [-GAP / 2, y, 0], priority=10)
        metal.AddBox([GAP / 2, y, 0], [HALF_LENGTH, y, 0], priority=10)
        fdtd.AddLumpedPort(number, 73, [-GAP / 2, y, 0], [GAP / 2, y, 0], "x", 1.0, priority=5)

    nf2ff = fdtd.CreateNF2FFBox()
    fdtd.Run(sim, verbose=0, cleanup=True)
    theta = np.arange(0.0, 180.1, 2.0)
    phi = np.array([0.0, 90.0, 180.0, 270.0])
    nf2ff.CalcNF2FF(sim, F0, theta, phi, center=[0, 0, 0], read_cached=False)

    # The same wires for NEC-2: lengths in metres, 21 segments, the middle
    # one fed; thin (0.1 mm radius).
    with open(os.path.join(out_dir, "dipoles.nec"), "w") as deck:
        deck.write("CM two half-wave dipoles along x, side by side along y, fed in phase\nCE\n")
        for number, y in enumerate(y_wires, start=1):
            deck.write("GW %d 21 %g %g 0 %g %g 0 0.0001\n" % (number, -HALF_LENGTH / 1e3, y / 1e3,
                                                             HALF_LENGTH / 1e3, y / 1e3))
        deck.write("GE 0\n")
        for number in (1, 2):
            deck.write("EX 0 %d 11 0 1 0\n" % number)
        deck.write("FR 0 1 0 0 %g 0\nRP 0 91 4 1000 0 0 2 90\nEN\n" % (F0 / 1e6))


if __name__ == "__main__":
    main(sys.argv[1])

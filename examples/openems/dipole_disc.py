#!/usr/bin/python3
"""A dipole in front of a disc at 1296 MHz, modelled in openEMS as a feed
for talvorin: the commonest amateur prime-focus feed, and a first openEMS
model done the right way.

The feed looks along +z. A half-wave dipole along x, a quarter wavelength
in front of a disc of 0.8 wavelength across (a grid of wires in the plane
z = 0, a twentieth of a wavelength apart), is fed in its middle and held by
its line: two wires along z from the dipole's feed gap back to the disc's
centre, a quarter wavelength long and shorted there, as a balun-stub
holder is. The same wires, as a NEC-2 deck, are written beside it, so that
nec2c and talvorin-nec can check the simulation.

What makes it right, for any openEMS feed model:
- The near-field box (NF2FF) encloses the whole feed: the dipole, its
  line and the disc. openEMS's CreateNF2FFBox() with no arguments takes the
  whole simulated space less the absorbing boundary, which does that. A box
  that cuts through the feed or its line misses the currents outside it and
  gives a wrong pattern without a word (--box-through-feed shows it).
- The mesh is about a twentieth of a wavelength at its coarsest (11.6 mm),
  finer (2.3 mm, a fifth of that) around the dipole and its line, with
  every wire on a mesh line, and grows smoothly in between.
- The absorbing boundary (8 cells of PML) is at least a quarter wavelength
  from the feed, and the far field is asked for on theta 0 to 180 at phi 0,
  90, 180 and 270, with the phase, at the design frequency.

Run time: 30 seconds for the whole script (2400 time steps of 155 000
cells, to an energy 40 dB down) on this project's build machine, 15 cores
of an AMD EPYC shared with other builds; nec2c takes a tenth of a second.

Usage (Debian: apt-get install openems python3-openems libhdf5-dev):
  /usr/bin/python3 dipole_disc.py OUT_DIR [--box-through-feed]
  talvorin-import OUT_DIR/sim/nf2ff.h5 disc_E.txt disc_H.txt
  nec2c -i OUT_DIR/dipole_disc.nec -o dipole_disc.out
  talvorin-nec dipole_disc.out nec_E.txt nec_H.txt
Writes OUT_DIR/sim/nf2ff.h5 (the far field) and OUT_DIR/dipole_disc.nec.
With --box-through-feed the near-field box starts halfway up the line, in
front of the disc: the wrong model, for comparison.

Debian's openEMS is built for Debian's Python (/usr/bin/python3), and
Debian 12's python3-openems still uses np.float, which its NumPy no longer
has: it is given back before openEMS is imported.
"""
import os
import sys

import numpy as np

if not hasattr(np, "float"):
    np.float = float  # what openEMS 0.0.35 still calls

from CSXCAD import ContinuousStructure  # noqa: E402
from openEMS import openEMS  # noqa: E402

C0 = 299792458.0
F0 = 1296e6
WAVELENGTH = C0 / F0 * 1e3  # mm: 231.3
FINE = WAVELENGTH / 100  # mm: the fine cells, around the dipole and its line, 2.3
# Every place is a whole number of fine cells from the origin, so that a
# wire and the mesh line it lies on are the same number to the last bit:
# openEMS leaves out a wire (or a port) that misses its line by any amount,
# saying only "Unused primitive".
PITCH = 5  # the grid's pitch and the coarsest cell: a twentieth of a wavelength, 11.6 mm
DIPOLE_HALF = 23  # a dipole of 0.46 wavelength
HEIGHT = 25  # the dipole a quarter wavelength in front of the disc
GAP = 1  # the line's wires at x = -GAP and +GAP; the port between them
DISC_RADIUS = 0.4 * WAVELENGTH  # mm: 92.5
CLEARANCE = 0.3 * WAVELENGTH  # mm: from the feed to the absorbing boundary
# The wires' radius in NEC-2: what a wire on a mesh line is in FDTD, about
# 0.135 of the cell around it (the fine cells of the dipole, its line and
# the disc's layer), 0.31 mm.
RADIUS_NEC = 0.135 * FINE


def mm(point):
    """A point of whole fine cells, in mm."""
    return [n * FINE for n in point]


def disc_wires():
    """The disc's grid, in fine cells: a wire between each two neighbouring
    grid points (PITCH apart, centred on the axis) that are both on the
    disc. The two wires along the x axis next to the centre are split
    where the line's wires meet them (x = -GAP and +GAP), which shorts the
    line there."""
    count = int(DISC_RADIUS // (PITCH * FINE))
    points = {(i, j) for i in range(-count, count + 1) for j in range(-count, count + 1)
              if (i * PITCH * FINE) ** 2 + (j * PITCH * FINE) ** 2 <= DISC_RADIUS ** 2}
    wires = []
    for i, j in sorted(points):
        for di, dj in ((1, 0), (0, 1)):
            if (i + di, j + dj) not in points:
                continue
            start, stop = (i * PITCH, j * PITCH, 0), ((i + di) * PITCH, (j + dj) * PITCH, 0)
            if j == 0 and dj == 0 and i in (-1, 0):
                middle = (-GAP if i == -1 else GAP, 0, 0)
                wires += [(start, middle), (middle, stop)]
            else:
                wires.append((start, stop))
    return wires


def feed_wires():
    """The dipole's two arms, the port's gap and the line's two wires, in
    fine cells."""
    return {
        "arms": [((-DIPOLE_HALF, 0, HEIGHT), (-GAP, 0, HEIGHT)), ((GAP, 0, HEIGHT), (DIPOLE_HALF, 0, HEIGHT))],
        "gap": ((-GAP, 0, HEIGHT), (GAP, 0, HEIGHT)),
        "line": [((-GAP, 0, HEIGHT), (-GAP, 0, 0)), ((GAP, 0, HEIGHT), (GAP, 0, 0))],
    }


def simulate(sim, box_through_feed):
    fdtd = openEMS(NrTS=40000, EndCriteria=1e-4)
    fdtd.SetGaussExcite(F0, F0 / 2)
    fdtd.SetBoundaryCond(["PML_8"] * 6)
    csx = ContinuousStructure()
    fdtd.SetCSX(csx)
    mesh = csx.GetGrid()
    mesh.SetDeltaUnit(1e-3)

    # Every wire on a mesh line: the grid's lines, and a fine lattice over
    # the dipole and its line; smoothed to the coarse pitch between.
    side = DISC_RADIUS + CLEARANCE
    count = int(DISC_RADIUS // (PITCH * FINE))
    grid = [k * PITCH for k in range(-count, count + 1)]
    fine_x = list(range(-DIPOLE_HALF - 2, DIPOLE_HALF + 3))
    fine_y = list(range(-2, 3))
    fine_z = list(range(-2, HEIGHT + 3))
    mesh.AddLine("x", [-side, side] + [n * FINE for n in sorted(set(grid + fine_x))])
    mesh.AddLine("y", [-side, side] + [n * FINE for n in sorted(set(grid + fine_y))])
    mesh.AddLine("z", [-CLEARANCE, HEIGHT * FINE + CLEARANCE] + [n * FINE for n in fine_z])
    mesh.SmoothMeshLines("all", PITCH * FINE, 1.3)
    # Smoothing may move a given line by a last bit: each is put back where
    # its wires are.
    for direction, wanted in (("x", grid + fine_x), ("y", grid + fine_y), ("z", fine_z)):
        lines = np.array(mesh.GetLines(direction))
        for n in wanted:
            lines[np.argmin(np.abs(lines - n * FINE))] = n * FINE
        mesh.SetLines(direction, lines)

    metal = csx.AddMetal("wires")
    wires = feed_wires()
    for start, stop in wires["arms"] + wires["line"] + disc_wires():
        metal.AddBox(mm(start), mm(stop), priority=10)
    start, stop = wires["gap"]
    fdtd.AddLumpedPort(1, 50, mm(start), mm(stop), "x", 1.0, priority=5)

    if box_through_feed:
        # The pitfall: a box whose back face cuts the line halfway, leaving
        # the disc and the line's lower half outside.
        margin = 4 * PITCH * FINE
        nf2ff = fdtd.CreateNF2FFBox(start=[-side + margin, -side + margin, HEIGHT * FINE / 2],
                                    stop=[side - margin, side - margin, HEIGHT * FINE + CLEARANCE - margin])
    else:
        nf2ff = fdtd.CreateNF2FFBox()
    fdtd.Run(sim, verbose=0, cleanup=True)
    theta = np.arange(0.0, 180.1, 2.0)
    phi = np.array([0.0, 90.0, 180.0, 270.0])
    nf2ff.CalcNF2FF(sim, F0, theta, phi, center=[0, 0, 0], read_cached=False)


def write_nec(path):
    """The same wires for NEC-2, in metres: one segment a fine cell long on
    the dipole and its line, one on the port's gap, which is fed, and one on
    each wire of the grid."""
    wires = feed_wires()
    segments = [(start, stop, abs(stop[0] - start[0])) for start, stop in wires["arms"]]
    segments.append(wires["gap"] + (1,))
    segments += [(start, stop, HEIGHT) for start, stop in wires["line"]]
    segments += [(start, stop, 1) for start, stop in disc_wires()]
    with open(path, "w") as deck:
        deck.write("CM a half-wave dipole a quarter wavelength in front of a disc of wires, at 1296 MHz,\n")
        deck.write("CM held by its shorted quarter-wave line; written by dipole_disc.py\nCE\n")
        for number, (start, stop, count) in enumerate(segments, start=1):
            deck.write("GW %d %d %.6f %.6f %.6f %.6f %.6f %.6f %g\n" % (
                number, count, *(v / 1e3 for v in mm(start)), *(v / 1e3 for v in mm(stop)), RADIUS_NEC / 1e3))
        deck.write("GE 0\n")
        deck.write("EX 0 3 1 0 1 0\n")  # the gap, wire 3
        deck.write("FR 0 1 0 0 %g 0\nRP 0 91 4 1000 0 0 2 90\nEN\n" % (F0 / 1e6))


def main(args):
    if not args or len(args) > 2 or (len(args) == 2 and args[1] != "--box-through-feed"):
        sys.exit("usage: dipole_disc.py OUT_DIR [--box-through-feed]")
    out_dir = os.path.abspath(args[0])  # the simulation changes the working folder
    sim = os.path.join(out_dir, "sim")
    os.makedirs(sim, exist_ok=True)
    write_nec(os.path.join(out_dir, "dipole_disc.nec"))
    simulate(sim, len(args) == 2)


if __name__ == "__main__":
    main(sys.argv[1:])

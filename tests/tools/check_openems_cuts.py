#!/usr/bin/env python3
"""Holds the pattern files that talvorin-import made from openEMS's far field
of the two side-by-side dipoles (tests/tools/openems_dipoles.py) against
the half-wave dipole's closed form and against talvorin-nec's files of the
same wires computed by NEC-2.

  E-plane (phi 0, the plane of the wire), 0 to 80 degrees off the axis:
    within 0.5 dB of the half-wave dipole, cos(pi/2 sin t) / cos t;
  both planes, 0 to 90 degrees: within 0.5 dB of NEC-2, except where NEC-2
    is more than 30 dB down (the null along the wire, at 90 degrees in the
    E-plane, where both are only numerical noise).

Usage: check_openems_cuts.py E.txt H.txt NEC_E.txt NEC_H.txt
Prints the largest differences; exits 1 when a limit is broken.
"""
import math
import sys

LIMIT_DB = 0.5


def number(word):
    try:
        return float(word)
    except ValueError:
        return None


def levels(path):
    """Angle to level of a pattern file, after its heading: one line, or
    talvorin-nec's two."""
    with open(path) as f:
        lines = f.read().splitlines()
    table = {}
    for line in lines:
        words = line.split()
        if len(words) < 2 or number(words[0]) is None or number(words[1]) is None:
            if table:
                raise ValueError("%s: not a data line: %r" % (path, line))
            continue
        table[float(words[0])] = float(words[1])
    return table


def main(e_file, h_file, nec_e_file, nec_h_file):
    failed = False
    e, h = levels(e_file), levels(h_file)
    worst = (0.0, 0.0)
    for angle, level in e.items():
        if angle > 80.0:
            continue
        t = math.radians(angle)
        field = math.cos(math.pi / 2 * math.sin(t)) / math.cos(t)
        difference = abs(level - (-20.0 * math.log10(field)))
        worst = max(worst, (difference, angle))
    print("E-plane against the half-wave dipole, 0 to 80 degrees: at most %.3f dB (at %s degrees)" % worst)
    failed |= worst[0] > LIMIT_DB
    for name, ours, theirs in (("E-plane", e, levels(nec_e_file)), ("H-plane", h, levels(nec_h_file))):
        worst = (0.0, 0.0)
        compared = 0
        for angle, level in ours.items():
            if angle > 90.0 or angle not in theirs or theirs[angle] > 30.0:
                continue
            worst = max(worst, (abs(level - theirs[angle]), angle))
            compared += 1
        print("%s against NEC-2, 0 to 90 degrees (%d angles): at most %.3f dB (at %s degrees)"
              % (name, compared, worst[0], worst[1]))
        failed |= worst[0] > LIMIT_DB or compared < 40
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))

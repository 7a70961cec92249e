#!/usr/bin/env python3
"""Holds two pairs of pattern files of one feed against each other: the E-
and H-plane files that talvorin-import made from a simulation, and those
that talvorin-nec made from NEC-2's model of the same wires. Every angle
from 0 to --to degrees (90) that both files have is compared, where the
reference (NEC-2) is at most --deepest dB (20) below its maximum: deeper,
in a null such as the one along a dipole's wire, both are numerical noise
and a dish sees nothing of it.

Usage: compare_cuts.py [--limit DB] [--to DEG] [--deepest DB] E.txt H.txt NEC_E.txt NEC_H.txt
Prints each plane's largest difference and the angle of it; exits 1 when a
difference passes --limit (0.3 dB) or fewer than --least (20) angles of a
plane are compared.
"""
import argparse
import sys


def levels(path):
    """Angle to level of a pattern file, after its heading lines."""
    table = {}
    with open(path) as f:
        for line in f:
            words = line.split()
            try:
                angle, level = float(words[0]), float(words[1])
            except (IndexError, ValueError):
                if table:
                    raise ValueError("%s: not a data line: %r" % (path, line))
                continue
            table[angle] = level
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=float, default=0.3)
    parser.add_argument("--to", type=float, default=90.0)
    parser.add_argument("--deepest", type=float, default=20.0)
    parser.add_argument("--least", type=int, default=20)
    parser.add_argument("files", nargs=4)
    args = parser.parse_args()
    e, h, nec_e, nec_h = args.files
    failed = False
    for name, ours, theirs in (("E-plane", levels(e), levels(nec_e)), ("H-plane", levels(h), levels(nec_h))):
        worst = (0.0, 0.0)
        compared = 0
        for angle, level in sorted(ours.items()):
            if angle > args.to or angle not in theirs or theirs[angle] > args.deepest:
                continue
            worst = max(worst, (abs(level - theirs[angle]), angle))
            compared += 1
        print("%s: %d angles from 0 to %g degrees, at most %.3f dB apart (at %g degrees); limit %g dB"
              % (name, compared, args.to, worst[0], worst[1], args.limit))
        failed |= worst[0] > args.limit or compared < args.least
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

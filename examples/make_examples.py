#!/usr/bin/env python3
"""Writes the example feed patterns of this folder.

horn_E.txt, horn_H.txt: a small pyramidal horn, aperture 1.2 x 0.9
wavelengths, in the usual aperture model: the E-plane aperture field is
uniform across b, the H-plane field follows the TE10 cosine across a, and
both far fields carry the Huygens obliquity factor (1 + cos theta) / 2.
A -40 dB floor stands for the diffraction and scatter that a real horn
shows behind it. Levels are rounded to 0.1 dB, as a measurement would be.

Run it from anywhere: python3 examples/make_examples.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FLOOR = 1e-4  # -40 dB


def e_plane(theta, b):
    x = math.pi * b * math.sin(theta)
    field = 1.0 if abs(x) < 1e-12 else math.sin(x) / x
    return (1 + math.cos(theta)) / 2 * field


def h_plane(theta, a):
    x = 2 * a * math.sin(theta)
    d = 1 - x * x
    field = math.pi / 4 if abs(d) < 1e-12 else math.cos(math.pi * a * math.sin(theta)) / d
    return (1 + math.cos(theta)) / 2 * field


def level_db(field, field0):
    return -10 * math.log10((field / field0) ** 2 + FLOOR)


def write_pattern(name, plane, field, size):
    path = os.path.join(HERE, name)
    f0 = field(0.0, size)
    with open(path, "w") as out:
        # The program echoes 40 characters of a text line: keep each shorter.
        out.write(f"{plane}-plane: small pyramidal horn\n")
        out.write("aperture 1.2 x 0.9 wavelengths\n")
        out.write("computed from an aperture model\n")
        out.write("(make_examples.py), not measured\n")
        out.write("-40 dB floor behind the feed\n")
        out.write("\n")
        out.write("angle(deg)  dB\n")
        for deg in range(0, 181, 5):
            if deg == 95:
                out.write("-- behind the aperture plane --\n")
            value = level_db(field(math.radians(deg), size), f0)
            out.write(f"{deg}\t{abs(value) if abs(value) < 0.05 else value:.1f}\n")
        out.write("end of pattern\n")


if __name__ == "__main__":
    write_pattern("horn_E.txt", "E", e_plane, 0.9)
    write_pattern("horn_H.txt", "H", h_plane, 1.2)

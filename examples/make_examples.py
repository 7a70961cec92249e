#!/usr/bin/env python3
"""Writes the example feed patterns of this folder.

horn_E.txt, horn_H.txt: a small pyramidal horn, aperture 1.2 x 0.9
wavelengths, in the usual aperture model: the E-plane aperture field is
uniform across b, the H-plane field follows the TE10 cosine across a, and
both far fields carry the Huygens obliquity factor (1 + cos theta) / 2.
A -40 dB floor stands for the diffraction and scatter that a real horn
shows behind it. Levels are rounded to 0.1 dB, as a measurement would be.

cos2_E.txt, cos2_H.txt, cos4_*, cos6_*: the idealised cos^n feed, power
pattern cos^n(theta) in front of the feed and nothing behind it, the same
in both planes. Its illumination and spillover efficiencies have closed
forms (Silver, Microwave Antenna Theory and Design, 1949; Kildal,
Foundations of Antennas), so these files show how close the program's
table comes to theory. Every 2 degrees to 90, levels to 0.01 dB; below
60 dB, and behind the feed, the level is written as 60 dB, the floor the
program itself uses for a pattern that reaches zero.

waveguide_E.txt, waveguide_H.txt: an open-ended circular waveguide of
radius 0.38 wavelength (the "coffee-can" feed) in its dominant TE11 mode,
from the aperture-integration (Kirchhoff-Huygens) result with the
reflection at the open end neglected, u = ka sin(theta):
    E-plane  (1 + (beta/k) cos theta) J1(u) / u
    H-plane  (beta/k + cos theta) J1'(u) / (1 - (u / chi'11)^2)
with chi'11 = 1.8412 the first zero of J1' and beta/k = sqrt(1 - (chi'11 /
ka)^2) the guide's phase constant. The model is used on both sides of the
aperture plane, with the horn's -40 dB floor added. J0 and J1 are summed
from their power series, which converge fast for the u < 2.4 needed here.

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


# The program echoes only the first 40 characters of a text line.
ECHO_WIDTH = 40


def write_file(name, header, points, decimals):
    """Writes header lines, a column heading and (angle, dB) points."""
    for line in header:
        # Longer lines would be cut in the echo; a leading digit would make
        # the line a data line.
        assert len(line) <= ECHO_WIDTH and not line[:1].isdigit(), line
    with open(os.path.join(HERE, name), "w") as out:
        for line in header:
            out.write(line + "\n")
        out.write("\n")
        out.write("angle(deg)  dB\n")
        for deg, db in points:
            text = f"{db:.{decimals}f}"
            if float(text) == 0.0:
                text = f"{0.0:.{decimals}f}"  # no "-0.00"
            out.write(f"{deg:g}\t{text}\n")
        out.write("end of pattern\n")


# cos^n feed ---------------------------------------------------------------

COS_FLOOR_DB = 60.0  # the program's own floor, a power ratio of 1e-06


def cos_n_level_db(theta_deg, n):
    """dB below maximum of the power pattern cos^n, floored at 60 dB."""
    c = math.cos(math.radians(theta_deg))
    if theta_deg >= 90 or c <= 0.0:
        return COS_FLOOR_DB
    return min(-10.0 * n * math.log10(c), COS_FLOOR_DB)


def write_cos_n(n):
    angles = list(range(0, 90, 2)) + list(range(90, 181, 10))
    points = [(deg, cos_n_level_db(deg, n)) for deg in angles]
    for plane in ("E", "H"):
        header = [
            f"{plane}-plane: ideal cos^{n} feed",
            f"power cos^{n}(theta) to 90 deg, none",
            "behind; same in E and H planes",
            "computed (make_examples.py)",
            "levels past 60 dB written as 60",
        ]
        write_file(f"cos{n}_{plane}.txt", header, points, 2)


# Open-ended circular waveguide, TE11 ----------------------------------------

CHI11 = 1.8412  # first zero of J1'(x): the TE11 cutoff of a circular guide


def bessel_j(order, x):
    """J0 or J1 from the power series sum (-1)^k (x/2)^(2k+m) / (k! (k+m)!)."""
    half = x / 2.0
    term = half ** order / math.factorial(order)
    total = term
    k = 0
    while abs(term) > 1e-17 * max(abs(total), 1e-300):
        k += 1
        term *= -half * half / (k * (k + order))
        total += term
    return total


def j1_over_x(u):
    return 0.5 if u == 0.0 else bessel_j(1, u) / u


def j1_prime(u):
    """J1'(u) = J0(u) - J1(u) / u."""
    return bessel_j(0, u) - j1_over_x(u)


def waveguide_fields(theta, radius):
    """E- and H-plane far fields of the TE11 aperture, radius in wavelengths."""
    ka = 2.0 * math.pi * radius
    beta = math.sqrt(1.0 - (CHI11 / ka) ** 2)  # beta / k
    u = ka * math.sin(theta)
    c = math.cos(theta)
    e_field = (1.0 + beta * c) * j1_over_x(u)
    d = 1.0 - (u / CHI11) ** 2
    if abs(d) < 1e-9:
        # J1'(chi) = 0 too: the limit is (chi / 2) (1 - 1 / chi^2) J1(chi).
        h_factor = CHI11 / 2.0 * (1.0 - 1.0 / CHI11 ** 2) * bessel_j(1, CHI11)
    else:
        h_factor = j1_prime(u) / d
    h_field = (beta + c) * h_factor
    return e_field, h_field


def write_waveguide(radius):
    e0, h0 = waveguide_fields(0.0, radius)
    for plane, index, field0 in (("E", 0, e0), ("H", 1, h0)):
        points = []
        for deg in range(0, 181, 5):
            field = waveguide_fields(math.radians(deg), radius)[index]
            points.append((deg, level_db(field, field0)))
        header = [
            f"{plane}-plane: open circular waveguide",
            f"TE11 mode, radius {radius} wavelength",
            "aperture model, no end reflection,",
            "also used behind the aperture",
            "computed (make_examples.py)",
            "-40 dB floor added",
        ]
        write_file(f"waveguide_{plane}.txt", header, points, 1)


if __name__ == "__main__":
    write_pattern("horn_E.txt", "E", e_plane, 0.9)
    write_pattern("horn_H.txt", "H", h_plane, 1.2)
    for n in (2, 4, 6):
        write_cos_n(n)
    write_waveguide(0.38)

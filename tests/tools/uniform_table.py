#!/usr/bin/env python3
"""Independent check of the efficiency table for a feed of uniform level.

With 0 dB at 0 and at 180 degrees in both planes every resampled level is 1,
so the feed voltage is 1 at every degree. This script integrates that feed
with the one-degree midpoint rule (57.29577951 degrees per radian) in
Python's double precision and prints the table rows as the program formats
them. Usage: uniform_table.py DISH_DIAMETER FEED_DIAMETER
"""
import math
import sys

CRAD = 57.29577951


def table(refl_dia, feed_dia):
    v = [1.0] * 181
    in1 = [0.0] * 181
    in2 = [0.0] * 181
    denom = 0.0
    for i in range(1, 181):
        u = (v[i - 1] + v[i]) * 0.5
        theta = (i - 0.5) / CRAD
        in1[i] = math.tan(0.5 * theta) * u
        in2[i] = math.sin(theta) * (u * u)
        denom += in2[i]
    denom /= CRAD
    rows = []
    for ang in range(20, 91):
        tmp = math.tan(ang / (2.0 * CRAD))
        fd = 1.0 / (4.0 * tmp)
        block_deg = int(math.atan2(feed_dia, refl_dia * 2.0 * fd) * CRAD)
        num = deni = numb = 0.0
        for i in range(1, ang + 1):
            num += in1[i]
            deni += in2[i]
            if i > block_deg:
                numb += in1[i]
        num /= CRAD
        deni /= CRAD
        numb /= CRAD
        k = 2.0 / (tmp * tmp)
        edge = math.log10(v[ang]) * 20.0
        unblocked = ((k * num) * num) / denom
        illum = ((k * num) * num) / deni
        spill = unblocked / illum
        total = ((k * numb) * numb) / denom
        block = total / (illum * spill)
        rows.append((ang, fd, edge, total, illum, spill, block))
    return rows


def main():
    refl, feed = float(sys.argv[1]), float(sys.argv[2])
    out = ["", "",
           "  Half   f/D       Edge     --------EFFICIENCIES-------------",
           " Angle            Illum     TOTAL    Illum     Spillover  Blockage", ""]
    for ang, fd, edge, total, illum, spill, block in table(refl, feed):
        if ang % 5:
            continue
        out.append(f"  {ang}    {fd:.3f}   {edge:.2f} dB    {100.0 * total:.2f}%   "
                   f"{100.0 * illum:.2f}%     {100.0 * spill:.2f}%    {100.0 * block:.2f}%")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Independent cross-check of the efficiency table: pattern points -> spline ->
whole-degree resampling -> voltage -> midpoint integration -> table text.
Usage: check_table.py E.txt H.txt refl_dia feed_dia  (prints the table part only).
uniform_table_feed0.txt is its output for two files of "0 0" and "180 0"
with diameters 10 and 0."""
import math, sys

CRAD = 57.29577951

def read_points(path):
    data = open(path, 'rb').read()
    data = data.split(b'\x1a')[0].replace(b'\r', b'')
    pts = []
    for line in data.decode('latin-1').split('\n'):
        # (lines longer than 80 chars are not expected in the test files)
        assert len(line) <= 80
        if line[:1].isdigit() and line[0] in '0123456789':
            f = line.split()
            pts.append((float(f[0]), float(f[1])))
    return pts

def fit(xs, ys):
    n = len(xs) - 1
    y2 = [0.0] * (n + 1); u = [0.0] * (n + 1)
    yp1 = (ys[1] - ys[0]) / (xs[1] - xs[0])
    ypn = (ys[n] - ys[n-1]) / (xs[n] - xs[n-1])
    if yp1 > 9.9e29:
        y2[0] = 0.0; u[0] = 0.0
    else:
        y2[0] = -0.5
        u[0] = (3.0 / (xs[1] - xs[0])) * ((ys[1] - ys[0]) / (xs[1] - xs[0]) - yp1)
    for i in range(1, n):
        sig = (xs[i] - xs[i-1]) / (xs[i+1] - xs[i-1])
        p = sig * y2[i-1] + 2.0
        y2[i] = (sig - 1.0) / p
        d = (ys[i+1] - ys[i]) / (xs[i+1] - xs[i]) - (ys[i] - ys[i-1]) / (xs[i] - xs[i-1])
        u[i] = (6.0 * d / (xs[i+1] - xs[i-1]) - sig * u[i-1]) / p
    if ypn > 9.9e29:
        qn = un = 0.0
    else:
        qn = 0.5
        un = (3.0 / (xs[n] - xs[n-1])) * (ypn - (ys[n] - ys[n-1]) / (xs[n] - xs[n-1]))
    y2[n] = (un - qn * u[n-1]) / (qn * y2[n-1] + 1.0)
    for k in range(n - 1, -1, -1):
        y2[k] = y2[k] * y2[k+1] + u[k]
    return y2

def evaluate(xs, ys, y2, x):
    lo, hi = 0, len(xs) - 1
    while hi - lo > 1:
        k = (hi + lo) // 2
        if xs[k] > x: hi = k
        else: lo = k
    h = xs[hi] - xs[lo]
    a = (xs[hi] - x) / h; b = (x - xs[lo]) / h
    return a * ys[lo] + b * ys[hi] + ((a*a*a - a) * y2[lo] + (b*b*b - b) * y2[hi]) * (h*h) / 6.0

def resample(path):
    pts = read_points(path)
    xs = [p[0] for p in pts]
    ys = [10.0 ** (-0.1 * p[1]) for p in pts]
    y2 = fit(xs, ys)
    out = []
    for i in range(181):
        v = evaluate(xs, ys, y2, float(i))
        if v < 0.0:
            if abs(v) < 0.1: v = 1e-06
            else: raise SystemExit(" Bogus interpolation at %ddegrees" % i)
        out.append(v)
    return out

def table(E, H, refl, feed):
    vf = []
    for e, h in zip(E, H):
        m = (e + h) * 0.5
        vf.append(0.0 if m == 0.0 else 10.0 ** (-0.05 * (math.log10(m) * -10.0)))
    in1 = [0.0] * 181; in2 = [0.0] * 181; denom = 0.0
    for i in range(1, 181):
        u = (vf[i-1] + vf[i]) * 0.5
        th = (i - 0.5) / CRAD
        in1[i] = math.tan(0.5 * th) * u
        in2[i] = math.sin(th) * (u * u)
        denom += in2[i]
    denom /= CRAD
    rows = {}
    for ang in range(20, 91):
        t = math.tan(ang / (2.0 * CRAD))
        fd = 1.0 / (4.0 * t)
        bdeg = int(math.atan2(feed, refl * 2.0 * fd) * CRAD)
        num = sum(in1[1:ang+1]) if False else 0.0
        num = deni = numb = 0.0
        for i in range(1, ang + 1):
            num += in1[i]; deni += in2[i]
            if i > bdeg: numb += in1[i]
        num /= CRAD; deni /= CRAD; numb /= CRAD
        K = 2.0 / (t * t)
        if not vf[ang] > 0.0: raise SystemExit(" illegal log()")
        edge = math.log10(vf[ang]) * 20.0
        unb = ((K * num) * num) / denom
        il = ((K * num) * num) / deni
        sp = unb / il
        tot = ((K * numb) * numb) / denom
        bl = tot / (il * sp)
        rows[ang] = (fd, edge, tot, il, sp, bl)
    s = "\n\n  Half   f/D       Edge     --------EFFICIENCIES-------------\n"
    s += " Angle            Illum     TOTAL    Illum     Spillover  Blockage\n\n"
    for ang in range(20, 91, 5):
        fd, edge, tot, il, sp, bl = rows[ang]
        s += "  %d    %.3f   %.2f dB    %.2f%%   %.2f%%     %.2f%%    %.2f%%\n" % (
            ang, fd, edge, 100.0 * tot, 100.0 * il, 100.0 * sp, 100.0 * bl)
    return s

if __name__ == '__main__':
    e, h, refl, feed = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    sys.stdout.write(table(resample(e), resample(h), refl, feed))

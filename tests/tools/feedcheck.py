"""The efficiency chain of talvorin, written again independently of the
program from its rules, for the tools that make and check expected output:
a pattern file read in text mode -> dB to power ratio -> cubic spline with
chord end slopes -> resampling at whole degrees 0..180 -> mean-power voltage
-> midpoint integration for half-angles 20..90 -> the console table.

Standard library only. Each step keeps the program's order of operations,
since the printed digits depend on it; the elementary functions (pow, log10,
tan, sin, atan2) are the C library's, as in the program, and %f / %g
formatting is correctly rounded in both.

Used by check_table.py (the table), make_eps_expected.py (the page) and
compare_table.py (the table against the real executable's, run by CTest).
A file the program would refuse is refused here too, with a message on the
standard error and status 1, rather than modelled.
"""
import math
import re
import sys

CRAD = 57.29577951  # degrees per radian, the program's own constant, not 180/pi
MAX_ANG = 181       # whole degrees 0..180
LINE_PIECE = 80     # characters of a line taken at a time; the rest is the next line

# A number as the program's reader takes it: optional sign, digits with at
# most one decimal point, an exponent only after a digit.
_NUMBER = re.compile(rb'[ \t\v\f\n\r]*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)')


def fail(message):
    sys.stderr.write(message + '\n')
    sys.exit(1)


def arguments(count, usage):
    """The script's count arguments; with any other number, usage on the
    standard error and status 2."""
    if len(sys.argv) != count + 1:
        sys.stderr.write(usage)
        sys.exit(2)
    return sys.argv[1:]


# ---- pattern file ---------------------------------------------------------

def text_lines(path):
    """The lines of a pattern file as the reader meets them: a byte-order
    mark at the start dropped, carriage returns dropped, a Ctrl-Z ending the
    file, a NUL ending a line, and each line taken 80 characters at a time."""
    with open(path, 'rb') as f:
        data = f.read()
    if data.startswith(b'\xef\xbb\xbf'):
        data = data[3:]
    data = data.split(b'\x1a')[0].replace(b'\r', b'')
    lines = data.split(b'\n')
    if lines and lines[-1] == b'':
        lines.pop()  # the line feed that ends the last line ends no further line
    for line in lines:
        pieces = [line[k:k + LINE_PIECE] for k in range(0, len(line), LINE_PIECE)] or [b'']
        if len(line) % LINE_PIECE == 0 and line:
            pieces.append(b'')  # the line feed after a full piece is an empty line
        for piece in pieces:
            yield piece.split(b'\0')[0]


def read_pattern(path):
    """Angles (degrees) and power ratios of the data lines of a pattern file:
    the lines that begin with a digit, first the angle, then the level in dB
    below the maximum; whatever follows the level is ignored."""
    angles, ratios = [], []
    for line in text_lines(path):
        if not line[:1].isdigit():
            continue
        values = []
        pos = 0
        for _ in range(2):
            m = _NUMBER.match(line, pos)
            if not m:
                fail('%s: cannot read angle and dB in %r' % (path, line))
            values.append(float(m.group(1)))
            pos = m.end()
        angle, level_db = values
        if angles and not angle > angles[-1]:
            fail('%s: angle %r not greater than the one before' % (path, angle))
        angles.append(angle)
        ratios.append(10.0 ** (-0.1 * level_db))
    if not 2 <= len(angles) <= MAX_ANG:
        fail('%s: %d data points; the program takes 2 to %d' % (path, len(angles), MAX_ANG))
    return angles, ratios


# ---- spline and resampling ------------------------------------------------

def spline(x, y):
    """Second derivatives of the cubic spline through (x, y), end slopes the
    chords of the first and last intervals (Numerical Recipes' spline)."""
    n = len(x) - 1
    yp1 = (y[1] - y[0]) / (x[1] - x[0])
    ypn = (y[n] - y[n - 1]) / (x[n] - x[n - 1])
    y2 = [0.0] * (n + 1)
    u = [0.0] * (n + 1)
    if yp1 > 9.9e29:
        y2[0] = u[0] = 0.0
    else:
        y2[0] = -0.5
        u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1)
    for i in range(1, n):
        sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1])
        p = sig * y2[i - 1] + 2.0
        y2[i] = (sig - 1.0) / p
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p
    if ypn > 9.9e29:
        qn = un = 0.0
    else:
        qn = 0.5
        un = (3.0 / (x[n] - x[n - 1])) * (ypn - (y[n] - y[n - 1]) / (x[n] - x[n - 1]))
    y2[n] = (un - qn * u[n - 1]) / (qn * y2[n - 1] + 1.0)
    for k in range(n - 1, -1, -1):
        y2[k] = y2[k] * y2[k + 1] + u[k]
    return y2


def splint(xa, ya, y2a, x):
    """The spline at x: bisection for the interval, then the cubic."""
    klo, khi = 0, len(xa) - 1
    while khi - klo > 1:
        k = (khi + klo) >> 1
        if xa[k] > x:
            khi = k
        else:
            klo = k
    h = xa[khi] - xa[klo]
    a = (xa[khi] - x) / h
    b = (x - xa[klo]) / h
    return (a * ya[klo] + b * ya[khi]
            + (((a * a) * a - a) * y2a[klo] + ((b * b) * b - b) * y2a[khi]) * (h * h) / 6.0)


def resample(path):
    """The pattern of a file as power ratios at 0, 1, ..., 180 degrees; a
    slightly negative value (above -0.1) becomes 1e-06."""
    ang, ratio = read_pattern(path)
    y2 = spline(ang, ratio)
    out = []
    for i in range(MAX_ANG):
        v = splint(ang, ratio, y2, float(i))
        if v < 0.0:
            if abs(v) < 0.1:
                v = 1e-06
            else:
                fail(' Bogus interpolation at %ddegrees' % i)
        out.append(v)
    return out


def voltage(ep, hp):
    """Voltage pattern of the mean power of the two planes, through its
    level in dB; a power of exactly 0 gives 0.0."""
    vfeed = []
    for e, h in zip(ep, hp):
        power = (e + h) * 0.5
        if power == 0.0:
            vfeed.append(0.0)
        else:
            tmpwr = math.log10(power) * -10.0
            vfeed.append(10.0 ** (-0.05 * tmpwr))
    return vfeed


# ---- efficiency -----------------------------------------------------------

def integrate(vfeed, refl_dia, feed_dia):
    """Per half-angle 20..90 (index = degrees; 0.0 elsewhere): 'fd' (f/D),
    'edge' (dB), and the fractions 'eff' (total), 'illum', 'spill', 'block'.
    Midpoint rule over one-degree intervals."""
    in1 = [0.0] * MAX_ANG
    in2 = [0.0] * MAX_ANG
    denom = 0.0
    for i in range(1, MAX_ANG):
        u = (vfeed[i - 1] + vfeed[i]) * 0.5
        theta = (i - 0.5) / CRAD
        in1[i] = math.tan(0.5 * theta) * u
        in2[i] = math.sin(theta) * (u * u)
        denom = denom + in2[i]
    denom = denom / CRAD
    res = {k: [0.0] * MAX_ANG for k in ('fd', 'edge', 'eff', 'illum', 'spill', 'block')}
    for ang in range(20, 91):
        tmp = math.tan(ang / (2.0 * CRAD))
        fd = 1.0 / (4.0 * tmp)
        block_angle = math.atan2(feed_dia, refl_dia * 2.0 * fd)
        block_deg = int(block_angle * CRAD)
        num = deni = num_past_blockage = 0.0
        for i in range(1, ang + 1):
            num = num + in1[i]
            deni = deni + in2[i]
            if i > block_deg:
                num_past_blockage = num_past_blockage + in1[i]
        num, deni, num_past_blockage = num / CRAD, deni / CRAD, num_past_blockage / CRAD
        K = 2.0 / (tmp * tmp)
        if not vfeed[ang] > 0.0:
            fail(' illegal log()')
        unblocked = ((K * num) * num) / denom
        illum = ((K * num) * num) / deni
        spill = unblocked / illum
        eff = ((K * num_past_blockage) * num_past_blockage) / denom
        res['fd'][ang] = fd
        res['edge'][ang] = math.log10(vfeed[ang]) * 20.0
        res['illum'][ang] = illum
        res['spill'][ang] = spill
        res['eff'][ang] = eff
        res['block'][ang] = eff / (illum * spill)
    return res


def analyse(e_file, h_file, refl_dia, feed_dia):
    """The whole chain: both planes resampled and the efficiencies.
    Returns (Ep, Hp, efficiencies as integrate gives them)."""
    ep, hp = resample(e_file), resample(h_file)
    return ep, hp, integrate(voltage(ep, hp), refl_dia, feed_dia)


def table_text(res):
    """The console table, from its two leading blank lines to its last row,
    every fifth half-angle."""
    s = '\n\n  Half   f/D       Edge     --------EFFICIENCIES-------------\n'
    s += ' Angle            Illum     TOTAL    Illum     Spillover  Blockage\n\n'
    for ang in range(20, 91, 5):
        s += '  %d    %.3f   %.2f dB    %.2f%%   %.2f%%     %.2f%%    %.2f%%\n' % (
            ang, res['fd'][ang], res['edge'][ang], 100.0 * res['eff'][ang],
            100.0 * res['illum'][ang], 100.0 * res['spill'][ang], 100.0 * res['block'][ang])
    return s

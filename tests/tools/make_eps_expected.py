#!/usr/bin/env python3
r"""Builds an expected EPS page of a whole talvorin run, independently of the
program: the pattern chain (dB to power ratio, cubic spline with chord end
slopes, whole-degree resampling, mean-power voltage), the efficiency
integration and the three drawing stages, written from the drawing rules.

Single precision is modelled by rounding through struct ('f'); the
elementary functions are the C library's, as in the program, and %g
formatting is correctly rounded in both.

Usage: make_eps_expected.py E_FILE H_FILE REFL_DIA FEED_DIA TITLE COLOUR > out.eps
COLOUR is the raw answer line (only its first character counts).

The expectations in tests/expected, from the repository root:
  printf '0 0\n180 0\n' > /tmp/uniform.pat
  tests/tools/make_eps_expected.py /tmp/uniform.pat /tmp/uniform.pat 10 0 \
      'Uniform feed (reference)' n > tests/expected/eps_uniform.eps
  tests/tools/make_eps_expected.py tests/expected/eps_horn_e.pat \
      tests/expected/eps_horn_h.pat 25 2 'Horn (test) \ x' yes > tests/expected/eps_horn.eps
"""
import math
import struct
import sys

CRAD = 57.29577951  # degrees per radian, the program's own constant
MAX_ANG = 181


def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]


def g(v, prec):
    return '%.*g' % (prec, v)


# ---- pattern chain -------------------------------------------------------

def read_pattern(path):
    ang, ratio = [], []
    with open(path, 'rb') as f:
        data = f.read().replace(b'\r', b'')
    for line in data.split(b'\n'):
        if line[:1].isdigit():
            words = line.split()
            a, db = float(words[0]), float(words[1])
            ang.append(a)
            ratio.append(10.0 ** (-0.1 * db))
    return ang, ratio


def spline(x, y):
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
    ang, ratio = read_pattern(path)
    y2 = spline(ang, ratio)
    out = []
    for i in range(MAX_ANG):
        v = splint(ang, ratio, y2, float(i))
        if v < 0.0:
            if abs(v) < 0.1:
                v = 1e-06
            else:
                sys.exit('bogus interpolation at %d' % i)
        out.append(v)
    return out


def integrate(vfeed, refl_dia, feed_dia):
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
    res = {k: [0.0] * MAX_ANG for k in ('fd', 'eff', 'illum', 'spill', 'block')}
    for ang in range(20, 91):
        tmp = math.tan(ang / (2.0 * CRAD))
        fd = 1.0 / (4.0 * tmp)
        block_angle = math.atan2(feed_dia, refl_dia * 2.0 * fd)
        block_deg = int(block_angle * CRAD)
        num = deni = numb = 0.0
        for i in range(1, ang + 1):
            num = num + in1[i]
            deni = deni + in2[i]
            if i > block_deg:
                numb = numb + in1[i]
        num, deni, numb = num / CRAD, deni / CRAD, numb / CRAD
        K = 2.0 / (tmp * tmp)
        unblocked = ((K * num) * num) / denom
        illum = ((K * num) * num) / deni
        spill = unblocked / illum
        eff = ((K * numb) * numb) / denom
        res['fd'][ang] = fd
        res['illum'][ang] = illum
        res['spill'][ang] = spill
        res['eff'][ang] = eff
        res['block'][ang] = eff / (illum * spill)
    return res


# ---- drawing -------------------------------------------------------------

def ps_string(title):
    out = []
    for ch in title.encode('latin-1'):
        if ch in b'\\()':
            out.append('\\' + chr(ch))
        elif ch < 32 or ch == 127:
            out.append('\\%03o' % ch)
        else:
            out.append(chr(ch))
    return ''.join(out)


def header(title, refl_dia, feed_dia):
    t = ps_string(title)
    return ''.join([
        '%!PS-Adobe-3.0 EPSF-3.0\n',
        '%! PostScript \n',
        '%%BoundingBox: 60 60 550 715\n',
        '%%Title: (' + t + ') \n',
        '%%Creator: TALVORIN by KESTA\n',
        '%%DocumentNeededResources: font Times-Bold Helvetica-Bold Symbol\n',
        '%%+ font Times-BoldItalic\n',
        'save\n',
        '/mm { 2.834646 mul } def\n',
        '/in { 72 mul } def\n',
        '/Times-Bold findfont\n', '18 scalefont\n', 'setfont\n',
        ' (' + t + ') stringwidth pop\n',
        ' 2 div neg 306 add 9.7 in moveto\n',
        ' (' + t + ') show \n',
        ' (Figure 18) stringwidth pop\n',
        ' 2 div neg 306 add 9.3 in moveto\n',
        ' () show \n',
        ' %(Figure X) show \n',
        '/Times-Bold findfont\n', '12 scalefont\n', 'setfont\n',
        '  5.5 in 6.7 in  moveto \n',
        ' (Dish diameter = ' + g(refl_dia, 3) + ') show\n',
        '/Symbol findfont 12 scalefont setfont ( l) show \n',
        '/Times-Bold findfont\n', '12 scalefont\n', 'setfont\n',
        '  5.5 in 6.5 in  moveto \n',
        ' (Feed diameter = ' + g(feed_dia, 3) + ') show\n',
        '/Symbol findfont 12 scalefont setfont ( l) show \n',
    ])


def M(x, y, prec):
    return '%s mm %s mm moveto\n' % (g(x, prec), g(y, prec))


def L(x, y, prec):
    return '%s mm %s mm lineto\n' % (g(x, prec), g(y, prec))


def S(x, y, prec):
    return '%s mm %s mm lineto stroke\n' % (g(x, prec), g(y, prec))


def polar(m, ang):
    return f32(m * math.cos(ang)), f32(m * math.sin(ang))


def dplot(ep, hp):
    height = f32(30.0)
    xcircles = 4.0
    mscale = 10.0 ** xcircles
    out = ['gsave\n', '110 mm 202 mm translate\n', '%start dB circles\n', 'gsave\n']
    for j in range(1, 5):
        xj = float(j)
        out.append('newpath\n')
        out.append(M(height * xj / xcircles, 0, 6))
        for deg in range(361):
            ang = f32(deg / CRAD)
            m = f32(height * xj / xcircles)
            out.append(L(*polar(m, ang), 6))
        out.append('stroke\n')
    out.append('grestore\n')
    out += [M(30, 0, 6), L(-30, 0, 6), 'stroke\n']
    out += ['/Helvetica-Bold findfont\n', '10 scalefont\n', 'setfont\n',
            '-4 mm 25 mm moveto \n', ' (E-plane ) show \n',
            '-4 mm -27 mm moveto \n', ' (H-plane ) show \n',
            '/Helvetica-Bold findfont\n', '8 scalefont\n', 'setfont\n',
            '-36.5 mm 1 mm moveto \n', ' (0 dB) show \n',
            '-27 mm 1 mm moveto \n', ' (-10 ) show \n',
            '-19.5 mm 1 mm moveto \n', ' (-20 ) show \n',
            '-12 mm 1 mm moveto \n', ' (-30 ) show \n',
            '%start polar plots\n', 'gsave\n', '2 setlinewidth\n']
    for j, pattern in ((0, ep), (1, hp)):
        started = False
        for deg in range(181):
            angle = deg if j == 0 else -deg
            ang = f32(angle / CRAD)
            m = f32(pattern[deg] * mscale)
            if not m > 1:
                continue
            m = f32(math.log10(m))
            m = f32(f32(m * height) / xcircles)
            x, y = polar(m, ang)
            out.append((L if started else M)(x, y, 6))
            started = True
        out.append('stroke\n')
    out += ['grestore\n', '/Helvetica-Bold findfont\n', '12 scalefont\n', 'setfont\n',
            '-75 mm -30 mm moveto \n', ' (KESTA 1997) show \n', 'grestore\n']
    return ''.join(out)


def eplot(res, colour):
    P = 4
    ewidth = f32(140.0)
    eheight = f32(125.0)
    escale = f32(f32(ewidth * 4) / 3)
    out = ['gsave\n', '40 mm 37 mm translate\n', '%start drawing graph\n',
           'gsave\n', '2 setlinewidth\n',
           M(0, 0, P), L(ewidth, 0, P), L(ewidth, eheight, P), L(0, eheight, P), L(0, 0, P),
           'stroke\n',
           '/Helvetica-Bold findfont\n', '10 scalefont\n', 'setfont\n', '1 setlinewidth\n']
    for j in range(3, 10):
        x = f32((j - 2.5) * 0.1 * escale)
        out += [M(x, 0, P), S(x, eheight, P), M(f32(x - 2), -4, P), ' (0.%d) show \n' % j]
    out += [M(-2, -4, P), ' (0.25) show \n', M(ewidth - 2, -3, P), ' (1.0) show \n']
    out.append('1 setlinewidth\n')
    for j in range(1, 10):
        y = f32(j * 0.1 * eheight)
        out += [M(0, y, P), S(ewidth, y, P), M(-6, f32(y - 1), P), ' (%d) show \n' % (10 * j)]
    out.append('1 setlinewidth\n')
    for j in range(1, 9):
        y = f32(10.0 ** (-0.1 * j) * eheight)
        out += [M(ewidth, y, P), S(ewidth + 1, y, P), M(ewidth + 2, f32(y - 1), P),
                ' (%d dB) show \n' % j]
    out.append('grestore\n')

    fd = res['fd']
    curves = [
        ('efficiency', '1 0 0', '2', None, lambda a: res['eff'][a] * eheight,
         list(range(90, 27, -1)), (0.02, 0.08, 0.95), (0.09, 0.94), 'MAX Possible Efficiency'),
        ('illumination', '0 1 0', '1', '[6 5]', lambda a: (1 - res['illum'][a]) * eheight,
         list(range(90, 29, -5)), (0.47, 0.53, 0.87), (0.56, 0.86), 'Illumination '),
        ('spillover', '0 0 1', '1', '[2 2]', lambda a: (1 - res['spill'][a]) * eheight,
         list(range(90, 29, -5)), (0.47, 0.53, 0.83), (0.56, 0.82), 'Spillover '),
        ('blockage', '1 0.5 0.5', '1', '[6 3 2 3]', lambda a: (1 - res['block'][a]) * eheight,
         list(range(90, 29, -5)), (0.47, 0.53, 0.77), (0.56, 0.76), 'Feed Blockage '),
    ]
    for name, rgb, width, dash, V, angles, sample, label_at, label in curves:
        X = lambda a: (fd[a] - 0.25) * escale
        out.append('%start ' + name + ' curve\n')
        out.append('gsave\n')
        out.append(('' if colour else '% ') + rgb + ' setrgbcolor\n')
        out.append(width + ' setlinewidth\n')
        if dash:
            out.append(dash + ' 0 setdash\n')
        out.append(M(X(90), V(90), P))
        for a in angles:
            out.append(L(X(a), V(a), P))
        out.append('stroke\n')
        out += [M(sample[0] * escale, sample[2] * eheight, P),
                L(sample[1] * escale, sample[2] * eheight, P), 'stroke\n']
        out += ['/Times-Bold findfont\n', '12 scalefont\n', 'setfont\n',
                M(label_at[0] * escale, label_at[1] * eheight, P), '(' + label + ') show\n']
        if name == 'efficiency':
            out += [M(0.47 * escale, 0.94 * eheight, P), '(AFTER LOSSES:) show\n',
                    '/Times-BoldItalic findfont\n', '12 scalefont\n', 'setfont\n',
                    M(0.09 * escale, 0.86 * eheight, P),
                    '(REAL WORLD at least 15% lower) show\n']
        out.append('grestore\n')
    out += ['/Helvetica-Bold findfont\n', '18 scalefont\n', 'setfont\n',
            ' 45 mm -12 mm moveto \n', ' (Parabolic Dish f/D) show \n',
            'gsave\n', ' -10 mm 40 mm moveto \n', '90 rotate\n', ' (Efficiency %) show \n',
            'grestore\n',
            'grestore\n', 'restore\n', 'showpage\n', '%%EOF\n']
    return ''.join(out)


def main():
    e_file, h_file, refl, feed, title, colour = sys.argv[1:7]
    refl_dia, feed_dia = float(refl), float(feed)
    ep, hp = resample(e_file), resample(h_file)
    vfeed = []
    for i in range(MAX_ANG):
        tmpwr = math.log10((ep[i] + hp[i]) * 0.5) * -10.0
        vfeed.append(10.0 ** (-0.05 * tmpwr))
    res = integrate(vfeed, refl_dia, feed_dia)
    colour_on = colour[:1].upper() == 'Y'
    sys.stdout.buffer.write((header(title[:80], refl_dia, feed_dia) + dplot(ep, hp)
                             + eplot(res, colour_on)).encode('latin-1'))


if __name__ == '__main__':
    main()

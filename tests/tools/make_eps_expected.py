#!/usr/bin/env python3
r"""Builds an expected EPS page of a whole talvorin run, independently of the
program: the pattern chain and the efficiency integration of feedcheck.py,
then the three drawing stages (document header, polar plot, efficiency
graph), written here from the drawing rules.

The plots hold angles, radii and coordinates in single precision, which is
modelled by rounding through struct ('f'); the elementary functions are the
C library's, as in the program, and %g formatting is correctly rounded in
both.

Usage: make_eps_expected.py E_FILE H_FILE REFL_DIA FEED_DIA TITLE COLOUR > out.eps
COLOUR is the raw answer line (only its first character counts).

The expectations in tests/expected, from the repository root:
  printf '0 0\n180 0\n' > uniform.pat
  tests/tools/make_eps_expected.py uniform.pat uniform.pat 10 0 \
      'Uniform feed (reference)' n > tests/expected/eps_uniform.eps
  tests/tools/make_eps_expected.py tests/expected/eps_horn_e.pat \
      tests/expected/eps_horn_h.pat 25 2 'Horn (test) \ x' yes > tests/expected/eps_horn.eps
"""
import math
import struct
import sys

from feedcheck import CRAD, analyse, arguments


def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]


def g(v, prec):
    return '%.*g' % (prec, v)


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


def polar_plot(ep, hp):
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


def efficiency_graph(res, colour):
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
    e_file, h_file, refl, feed, title, colour = arguments(6, __doc__)
    refl_dia, feed_dia = float(refl), float(feed)
    ep, hp, res = analyse(e_file, h_file, refl_dia, feed_dia)
    colour_on = colour[:1].upper() == 'Y'
    sys.stdout.buffer.write((header(title[:80], refl_dia, feed_dia) + polar_plot(ep, hp)
                             + efficiency_graph(res, colour_on)).encode('latin-1'))


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Checks of page_ink.py: its PNG decoder, the scale of its renders, its ink
comparison on drawings with known answers and on real TALVORIN pages, and
its colour classes.

    test_page_ink.py [--talvorin PATH] [unittest options]

PATH is the talvorin executable (default: build/talvorin of this source
tree). Checks whose renderer (gs, ps2pdf, pdftoppm, pdftocairo, chromium) is
not installed are skipped.
"""

import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parent.parent
TOOL = HERE / "page_ink.py"
TALVORIN = SOURCE / "build" / "talvorin"
if __name__ == "__main__" and "--talvorin" in sys.argv:
    _i = sys.argv.index("--talvorin")
    TALVORIN = Path(sys.argv[_i + 1]).resolve()
    del sys.argv[_i:_i + 2]

sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import page_ink  # noqa: E402


def need(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    return unittest.skipIf(missing, "not installed: %s" % " ".join(missing))


def tool(*args):
    """Runs page_ink.py; (status, stdout, stderr)."""
    done = subprocess.run([sys.executable, str(TOOL)] + [str(a) for a in args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


def shares(stdout):
    """The two shares of a compare line."""
    fields = dict(f.split("=") for f in stdout.split()[:2])
    return float(fields["a_in_b"]), float(fields["b_in_a"])


# ------------------------------------------------------------- PNG decoding

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def encode_png(width, height, channels, pixels, filters):
    """A PNG of 8-bit pixels whose row y is written with filter
    filters[y % len(filters)], each filter applied as the PNG book says."""
    colour_type = {1: 0, 2: 4, 3: 2, 4: 6}[channels]
    stride = width * channels
    raw = bytearray()
    for y in range(height):
        row = pixels[y * stride:(y + 1) * stride]
        up = pixels[(y - 1) * stride:y * stride] if y > 0 else bytes(stride)
        kind = filters[y % len(filters)]
        raw.append(kind)
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            upper_left = up[i - channels] if i >= channels else 0
            predictor = [0, left, up[i], (left + up[i]) // 2,
                         paeth(left, up[i], upper_left)][kind]
            raw.append((row[i] - predictor) % 256)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw)))
            + chunk(b"IEND", b""))


def over_white(pixels, channels):
    """The RGB the decoder must give: grey spread to three channels, alpha
    laid over white and rounded to nearest."""
    out = bytearray()
    for i in range(0, len(pixels), channels):
        colour = list(pixels[i:i + (3 if channels >= 3 else 1)])
        if channels in (2, 4):
            alpha = pixels[i + channels - 1]
            colour = [round((v * alpha + 255 * (255 - alpha)) / 255) for v in colour]
        out += bytes(colour * 3 if len(colour) == 1 else colour)
    return bytes(out)


class PngDecoding(unittest.TestCase):
    def test_every_filter_and_channel_layout(self):
        rng = random.Random(7)
        width, height = 13, 9
        cases = [(channels, filters) for channels in (1, 2, 3, 4)
                 for filters in ([0], [1], [2], [3], [4], [4, 3, 2, 1, 0])]
        for channels, filters in cases:
            with self.subTest(channels=channels, filters=filters):
                pixels = bytes(rng.randrange(256) for _ in range(width * height * channels))
                image = page_ink.read_png(encode_png(width, height, channels, pixels, filters))
                self.assertEqual((image.width, image.height), (width, height))
                self.assertEqual(image.data, over_white(pixels, channels))

    @need("gs")
    def test_ghostscript_png_decodes_to_its_ppm(self):
        # One EPS page through Ghostscript's PNG and PPM writers: the same
        # pixels, whatever filters libpng chose.
        with tempfile.TemporaryDirectory() as work:
            eps = Path(work) / "page.eps"
            eps.write_text(
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 120\n"
                "0.2 0.6 0.9 setrgbcolor 10 10 moveto 190 110 lineto 3 setlinewidth stroke\n"
                "1 0 0 setrgbcolor 100 60 40 0 360 arc fill\n"
                "/Helvetica findfont 30 scalefont setfont 0 0.5 0 setrgbcolor 20 80 moveto (Ink) show\n")
            pictures = {}
            for device in ("png16m", "ppmraw"):
                out = Path(work) / device
                subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                "-sDEVICE=" + device, "-r100", "-dTextAlphaBits=4",
                                "-dGraphicsAlphaBits=4", "-sOutputFile=%s" % out, str(eps)],
                               check=True)
                pictures[device] = page_ink.render(out)
            self.assertEqual(pictures["png16m"], pictures["ppmraw"])


# --------------------------------------------------------- scale of renders

# A 2 in by 1 in page with a black square from 0.5 in to 1 in across and
# 0.25 in to 0.75 in down, in each format and unit system.
SQUARE_EPS = ("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\n"
              "0 0 0 setrgbcolor 36 18 36 36 rectfill showpage\n")
SQUARE_SVGS = {
    "mm_viewbox": '<svg xmlns="http://www.w3.org/2000/svg" width="50.8mm" height="25.4mm" '
                  'viewBox="0 0 50.8 25.4"><rect x="12.7" y="6.35" width="12.7" height="12.7"/></svg>',
    "pt_viewbox": '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="144pt" '
                  'height="72pt" viewBox="0 0 144 72"><rect x="36" y="18" width="36" height="36" '
                  'fill="#000"/></svg>',
    "px_no_viewbox": '<svg xmlns="http://www.w3.org/2000/svg" width="192" height="96px">'
                     '<rect x="48" y="24" width="48" height="48"/></svg>',
    "in_no_viewbox": "<svg xmlns='http://www.w3.org/2000/svg' height='1in' width='2in'>"
                     "<rect x='48' y='24' width='48' height='48'/></svg>",
}


class RenderScale(unittest.TestCase):
    def check_square(self, path, dpi):
        image = page_ink.render(path, dpi=dpi)
        rows = page_ink.ink_rows(image)
        box = page_ink._box(rows, image.width)
        self.assertLessEqual(abs(image.width - 2 * dpi), 1)
        self.assertLessEqual(abs(image.height - dpi), 1)
        wanted = (dpi / 2, dpi / 4, dpi - 1, 3 * dpi / 4 - 1)
        for got, want in zip(box, wanted):
            self.assertLessEqual(abs(got - want), 1, (box, wanted))

    @need("gs", "ps2pdf", "pdftoppm")
    def test_eps_and_pdf(self):
        with tempfile.TemporaryDirectory() as work:
            eps = Path(work) / "square.eps"
            eps.write_text(SQUARE_EPS)
            pdf = Path(work) / "square.pdf"
            subprocess.run(["ps2pdf", "-dEPSCrop", str(eps), str(pdf)], check=True)
            for path in (eps, pdf):
                for dpi in (100, 200):
                    with self.subTest(path=path.name, dpi=dpi):
                        self.check_square(path, dpi)

    @need("chromium")
    def test_svg_in_every_unit(self):
        with tempfile.TemporaryDirectory() as work:
            folder = Path(work) / "a folder & 'its' #name"  # made into a file: URL
            folder.mkdir()
            for name, text in SQUARE_SVGS.items():
                svg = folder / (name + ".svg")
                svg.write_text(text)
                for dpi in (100, 200):
                    with self.subTest(svg=name, dpi=dpi):
                        self.check_square(svg, dpi)

    @need("gs")
    def test_render_writes_the_ppm_it_returns(self):
        with tempfile.TemporaryDirectory() as work:
            eps = Path(work) / "square.eps"
            eps.write_text(SQUARE_EPS)
            out = Path(work) / "out.ppm"
            status, stdout, stderr = tool("render", eps, out, "--dpi", "50")
            self.assertEqual((status, stdout, stderr), (0, "", ""))
            blob = out.read_bytes()
            self.assertTrue(blob.startswith(b"P6\n100 50\n255\n"))
            self.assertEqual(page_ink.render(out), page_ink.render(eps, dpi=50))


# ------------------------------------------------- compare, known answers

W, H = 100, 60


def picture(pixels, width=W, height=H, factor=1):
    """A white picture with the given black pixels, every pixel blown up
    to factor x factor."""
    data = bytearray(b"\xff" * (3 * width * factor * height * factor))
    for x, y in pixels:
        for dy in range(factor):
            for dx in range(factor):
                i = 3 * ((y * factor + dy) * width * factor + x * factor + dx)
                data[i:i + 3] = b"\x00\x00\x00"
    return page_ink.Image(width * factor, height * factor, bytes(data))


FRAME = ({(x, 0) for x in range(W)} | {(x, H - 1) for x in range(W)}
         | {(0, y) for y in range(H)} | {(W - 1, y) for y in range(H)})


def line(row):
    return {(x, row) for x in range(10, 90)}


SPUR = {(50, y) for y in range(30, 40)}  # 10 pixels, 10 or more from the rest


class CompareKnownAnswers(unittest.TestCase):
    def run_compare(self, a, b, *options):
        with tempfile.TemporaryDirectory() as work:
            pa, pb = Path(work) / "a.ppm", Path(work) / "b.ppm"
            page_ink.write_ppm(a, pa)
            page_ink.write_ppm(b, pb)
            return tool("compare", pa, pb, *options)

    def test_shares(self):
        frame_and_line = len(FRAME) + 80
        cases = [
            # name, B's pixels, options, a_in_b, b_in_a
            ("identical", FRAME | line(20), [], 1, 1),
            ("extra in B", FRAME | line(20) | SPUR, [], 1, frame_and_line / (frame_and_line + 10)),
            ("line 2 px lower, tol 2", FRAME | line(22), [], 1, 1),
            ("line 3 px lower, tol 2", FRAME | line(23), [],
             len(FRAME) / frame_and_line, len(FRAME) / frame_and_line),
            ("line 3 px lower, tol 3", FRAME | line(23), ["--tol", "3"], 1, 1),
            ("line 1 px lower, tol 0", FRAME | line(21), ["--tol", "0"],
             len(FRAME) / frame_and_line, len(FRAME) / frame_and_line),
        ]
        a = picture(FRAME | line(20))
        for name, b_pixels, options, a_in_b, b_in_a in cases:
            with self.subTest(name):
                status, stdout, stderr = self.run_compare(a, picture(b_pixels), *options)
                got = shares(stdout)
                self.assertAlmostEqual(got[0], a_in_b, places=4)
                self.assertAlmostEqual(got[1], b_in_a, places=4)
                same = a_in_b >= page_ink.MIN_SHARE and b_in_a >= page_ink.MIN_SHARE
                self.assertEqual(status, 0 if same else 1, stdout)
                self.assertEqual(stdout.split()[2:], ["same" if same else "different"])
                self.assertEqual(stderr, "")

    def test_diff_picture_shows_unmatched_ink(self):
        with tempfile.TemporaryDirectory() as work:
            pa, pb, out = Path(work) / "a.ppm", Path(work) / "b.ppm", Path(work) / "diff.ppm"
            page_ink.write_ppm(picture(FRAME | line(20) | {(20, 50)}), pa)
            page_ink.write_ppm(picture(FRAME | line(20) | SPUR), pb)
            status, _, _ = tool("compare", pa, pb, "--diff", out)
            self.assertEqual(status, 1)
            diff = page_ink.render(out)
            self.assertEqual((diff.width, diff.height), (W, H))
            wanted = {(x, y): b"\xc0\xc0\xc0" for x, y in FRAME | line(20)}
            wanted.update({(x, y): b"\x00\x00\xff" for x, y in SPUR})
            wanted[(20, 50)] = b"\xff\x00\x00"
            for y in range(H):
                for x in range(W):
                    got = diff.data[3 * (y * W + x):3 * (y * W + x) + 3]
                    self.assertEqual(got, wanted.get((x, y), b"\xff\xff\xff"), (x, y))

    def test_min_share_decides(self):
        b = picture(FRAME | line(20) | SPUR)  # b_in_a is 396 / 406
        for min_share, status in (("0.975", 0), ("0.976", 1)):
            with self.subTest(min_share=min_share):
                got = self.run_compare(picture(FRAME | line(20)), b, "--min-share", min_share)
                self.assertEqual(got[0], status, got)

    def test_larger_picture_is_scaled_onto_the_first(self):
        # The same drawing at three times the size, 3 px thick lines: scaled
        # down it covers exactly the first drawing's pixels.
        a = picture(FRAME | line(20) | SPUR)
        b = picture(FRAME | line(20) | SPUR, factor=3)
        for first, second in ((a, b), (b, a)):
            with self.subTest(first=first.width):
                status, stdout, _ = self.run_compare(first, second, "--tol", "0")
                self.assertEqual((status, shares(stdout)), (0, (1.0, 1.0)))

    def test_size_tol_tells_the_sizes_apart(self):
        a = picture(FRAME | line(20))
        cases = [("same size", a, "size=1.0000x1.0000", 0),
                 ("three times the size", picture(FRAME | line(20), factor=3),
                  "size=3.0000x3.0000", 1)]
        for name, b, size, status in cases:
            with self.subTest(name):
                got_status, stdout, _ = self.run_compare(a, b, "--size-tol", "0.01")
                self.assertEqual(stdout.split()[2], size)
                self.assertEqual(got_status, status, stdout)

    def test_thin_lines_survive_scaling_down(self):
        # 1 px lines on a picture three times as large, placed where picking
        # every third pixel would miss them.
        big = ({(x, 0) for x in range(3 * W)} | {(x, 3 * H - 1) for x in range(3 * W)}
               | {(0, y) for y in range(3 * H)} | {(3 * W - 1, y) for y in range(3 * H)}
               | {(x, 61) for x in range(30, 270)} | {(151, y) for y in range(91, 120)})
        status, stdout, _ = self.run_compare(picture(FRAME | line(20) | SPUR),
                                             picture(big, 3 * W, 3 * H), "--tol", "0")
        self.assertEqual((status, shares(stdout)), (0, (1.0, 1.0)))

    def test_margins_do_not_matter(self):
        # Ink compared within its bounding box: the same drawing moved on a
        # larger sheet.
        moved = picture({(x + 30, y + 7) for x, y in FRAME | line(20)}, W + 50, H + 20)
        status, stdout, _ = self.run_compare(picture(FRAME | line(20)), moved, "--tol", "0")
        self.assertEqual((status, shares(stdout)), (0, (1.0, 1.0)))


def coloured(width, height, patches):
    """A white picture with rectangles (x, y, w, h, rgb) painted in order."""
    data = bytearray(b"\xff" * (3 * width * height))
    for x0, y0, w, h, rgb in patches:
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                data[3 * (y * width + x):3 * (y * width + x) + 3] = bytes(rgb)
    return page_ink.Image(width, height, bytes(data))


RED, GREEN, BLUE, PINK, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 128, 128), (0, 0, 0)


class ColourClasses(unittest.TestCase):
    def test_patches(self):
        def fringed(rgb, light):
            # A 4 px wide line with a 1 px fringe of a lighter shade each side.
            return [(10, 9, 80, 1, light), (10, 14, 80, 1, light), (10, 10, 80, 4, rgb)]

        cases = [
            ("one of each", [(5 * i, 5, 5, 30, c) for i, c in
                             enumerate((RED, GREEN, BLUE, PINK, BLACK))], "red green blue pink black"),
            ("red, pink-like fringe", fringed(RED, (255, 128, 128)), "red"),
            ("black, grey fringe", fringed(BLACK, (60, 60, 60)), "black"),
            ("a speck is not a colour", [(40, 20, 5, 5, BLUE)], "none"),
            ("a small patch is", [(40, 20, 10, 10, BLUE)], "blue"),
            ("orange, grey, cyan are none of them", [(0, 0, 30, 30, (255, 165, 0)),
                                                     (30, 0, 30, 30, (128, 128, 128)),
                                                     (60, 0, 30, 30, (0, 255, 255))], "none"),
            ("near colours count", [(0, 0, 20, 20, (230, 30, 40)), (20, 0, 20, 20, (240, 150, 110))],
             "red pink"),
        ]
        with tempfile.TemporaryDirectory() as work:
            for name, patches, wanted in cases:
                with self.subTest(name):
                    path = Path(work) / "patches.ppm"
                    page_ink.write_ppm(coloured(100, 40, patches), path)
                    self.assertEqual(tool("colours", path), (0, wanted + "\n", ""))


# ------------------------------------------------- real TALVORIN pages

def talvorin_page(directory, name, feed, colour, title="Feed comparison"):
    """Runs talvorin on the bundled example feed (horn, cos2, ...) with a
    10 wavelength dish and a 1 wavelength feed; returns the EPS path."""
    out = Path(directory) / (name + ".eps")
    answers = "10\n1\n%s\n%s\n" % (title, "y" if colour else "n")
    done = subprocess.run([str(TALVORIN), str(SOURCE / "examples" / (feed + "_E.txt")),
                           str(SOURCE / "examples" / (feed + "_H.txt")), str(out)],
                          input=answers, text=True, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    if done.returncode != 0 or not out.is_file():
        raise AssertionError("talvorin failed: %s" % done.stderr)
    return out


def without_path(eps, marker, nth=0):
    """The page text without the nth stroked path (moveto ... stroke) after
    the line marker: one curve removed, its legend kept."""
    lines = eps.split("\n")
    i = lines.index(marker)
    for _ in range(nth + 1):
        start = next(j for j in range(i, len(lines)) if lines[j].endswith("moveto"))
        end = lines.index("stroke", start)
        i = end + 1
    return "\n".join(lines[:start] + lines[end + 1:])


def legends_moved(eps, dx_mm, dy_mm):
    """The page text with the legend (sample line and label) of every
    efficiency-graph curve moved by dx_mm, dy_mm: a translation right after
    each curve's own stroke, inside the curve's gsave."""
    out, pending = [], False
    for line_text in eps.split("\n"):
        out.append(line_text)
        if line_text.startswith("%start ") and line_text.endswith(" curve"):
            pending = True
        elif pending and line_text == "stroke":
            out.append("%g mm %g mm translate" % (dx_mm, dy_mm))
            pending = False
    assert out.count("%g mm %g mm translate" % (dx_mm, dy_mm)) == 4
    return "\n".join(out)


def colour_off(eps, rgb):
    """The page text with one curve's setrgbcolor commented out, as the
    monochrome page has them: that curve and its legend drawn black."""
    line_text = rgb + " setrgbcolor"
    assert ("\n" + line_text + "\n") in eps
    return eps.replace("\n" + line_text + "\n", "\n% " + line_text + "\n")


def to_pdf(eps_path):
    pdf = eps_path.with_suffix(".pdf")
    subprocess.run(["ps2pdf", "-dEPSCrop", str(eps_path), str(pdf)], check=True)
    return pdf


def to_svg(pdf_path):
    svg = pdf_path.with_suffix(".svg")
    subprocess.run(["pdftocairo", "-svg", str(pdf_path), str(svg)], check=True)
    return svg


@unittest.skipUnless(TALVORIN.is_file(), "talvorin not built")
@need("gs", "ps2pdf", "pdftoppm")
class TalvorinPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.dir = Path(cls.work.name)
        cls.horn = talvorin_page(cls.dir, "horn", "horn", True)
        cls.horn_pdf = to_pdf(cls.horn)
        cls.text = cls.horn.read_text()

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def variant(self, name, text):
        path = self.dir / (name + ".eps")
        path.write_text(text)
        return path

    def assert_compare(self, a, b, same):
        status, stdout, stderr = tool("compare", a, b)
        self.assertEqual(stderr, "")
        self.assertEqual(status, 0 if same else 1, stdout)
        self.assertEqual(stdout.split()[-1], "same" if same else "different")

    def test_one_page_through_two_renderers_agrees(self):
        self.assert_compare(self.horn, self.horn_pdf, True)
        self.assert_compare(self.horn_pdf, self.horn, True)

    @need("pdftocairo", "chromium")
    def test_one_page_as_svg_agrees(self):
        svg = to_svg(self.horn_pdf)
        self.assert_compare(self.horn, svg, True)
        self.assert_compare(svg, self.horn_pdf, True)

    @need("pdftocairo", "chromium")
    def test_svg_drawn_at_the_wrong_scale_differs_in_size_only(self):
        # Without its viewBox the SVG's drawing keeps 1 unit per CSS pixel
        # while its size stays in points: the drawing is 3/4 of the page.
        svg = to_svg(self.horn_pdf)
        text = svg.read_text()
        self.assertEqual(text.count(' viewBox="0 0 490 655"'), 1)
        small = self.dir / "no_viewbox.svg"
        small.write_text(text.replace(' viewBox="0 0 490 655"', ""))
        self.assert_compare(self.horn, small, True)
        status, stdout, _ = tool("compare", self.horn, small, "--size-tol", "0.01")
        self.assertEqual(status, 1, stdout)
        width, height = (float(v) for v in stdout.split()[2][len("size="):].split("x"))
        self.assertAlmostEqual(width, 0.75, delta=0.01)
        self.assertAlmostEqual(height, 0.75, delta=0.01)
        status, stdout, _ = tool("compare", self.horn, svg, "--size-tol", "0.01")
        self.assertEqual(status, 0, stdout)

    def test_another_feed_differs(self):
        for feed in ("cos2", "cos4", "cos6", "waveguide"):
            with self.subTest(feed=feed):
                other = talvorin_page(self.dir, feed, feed, True)
                self.assert_compare(self.horn, other, False)

    def test_a_missing_curve_differs(self):
        # Each variant through the other renderer: what tol forgives between
        # renderers must not hide a curve.
        cases = [("efficiency", "%start efficiency curve", 0),
                 ("illumination", "%start illumination curve", 0),
                 ("spillover", "%start spillover curve", 0),
                 ("blockage", "%start blockage curve", 0),
                 ("E-plane pattern", "%start polar plots", 0),
                 ("H-plane pattern", "%start polar plots", 1)]
        for name, marker, nth in cases:
            with self.subTest(curve=name):
                variant = self.variant("no_" + name.split()[0], without_path(self.text, marker, nth))
                self.assert_compare(self.horn, to_pdf(variant), False)

    def test_moved_legends_differ(self):
        for dx, dy in ((3, 0), (0, -2), (-2, 2)):
            with self.subTest(dx_mm=dx, dy_mm=dy):
                variant = self.variant("legend_%g_%g" % (dx, dy), legends_moved(self.text, dx, dy))
                self.assert_compare(self.horn, to_pdf(variant), False)

    def test_colours(self):
        mono = talvorin_page(self.dir, "mono", "horn", False, "Small pyramidal horn")
        cases = [(self.horn, "red green blue pink black"),
                 (self.horn_pdf, "red green blue pink black"),
                 (mono, "black"),
                 (to_pdf(mono), "black")]
        for name, rgb in (("red", "1 0 0"), ("green", "0 1 0"), ("blue", "0 0 1"),
                          ("pink", "1 0.5 0.5")):
            page = self.variant("no_" + name, colour_off(self.text, rgb))
            wanted = " ".join(c for c in ("red", "green", "blue", "pink", "black") if c != name)
            cases += [(page, wanted), (to_pdf(page), wanted)]
        if shutil.which("pdftocairo") and shutil.which("chromium"):
            cases += [(to_svg(self.horn_pdf), "red green blue pink black"),
                      (to_svg(to_pdf(self.dir / "no_pink.eps")), "red green blue black"),
                      (to_svg(to_pdf(mono)), "black")]
        for page, wanted in cases:
            with self.subTest(page=page.name):
                self.assertEqual(tool("colours", page), (0, wanted + "\n", ""))


# ------------------------------------------------------------------ errors

class Errors(unittest.TestCase):
    def test_bad_files_and_usage(self):
        with tempfile.TemporaryDirectory() as work:
            blank = Path(work) / "blank.ppm"
            page_ink.write_ppm(picture(set()), blank)
            text = Path(work) / "notes.txt"
            text.write_text("no page here\n")
            short = Path(work) / "short.ppm"
            short.write_bytes(b"P6\n10 10\n255\n\xff\xff")
            inked = Path(work) / "inked.ppm"
            page_ink.write_ppm(picture(FRAME), inked)
            missing = Path(work) / "missing.eps"
            cases = [
                (["compare", missing, inked], 3, "%s: no such file" % missing),
                (["compare", inked, blank], 3, "%s: no ink on the page" % blank),
                (["colours", text], 3, "%s: not an EPS, PDF, SVG, PPM or PNG file" % text),
                (["render", short, Path(work) / "out.ppm"], 3,
                 "%s: PPM shorter than its 10x10 pixels" % short),
                (["compare", inked], 2, None),
                (["compare", inked, inked, "--tol", "-1"], 2, None),
                (["compare", inked, inked, "--size-tol", "-0.1"], 2, None),
                (["paint", inked], 2, None),
            ]
            self.check(cases)

    @need("gs", "pdftoppm")
    def test_renderer_failures(self):
        with tempfile.TemporaryDirectory() as work:
            def write(name, text):
                path = Path(work) / name
                path.write_text(text)
                return path

            broken_eps = write("broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                                             "no_such_operator\n")
            blank_eps = write("blank.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                                           "showpage\n")
            broken_pdf = write("broken.pdf", "%PDF-1.4\nnot a PDF body\n")
            not_svg = write("page.svg", "<?xml version='1.0'?>\n<html><body/></html>\n")
            sizeless = write("sizeless.svg", "<svg xmlns='http://www.w3.org/2000/svg' "
                                             "width='50%'><rect width='5' height='5'/></svg>")
            self.check([
                (["render", broken_eps, Path(work) / "o.ppm"], 3,
                 "%s: gs failed with status 1: " % broken_eps),
                (["compare", blank_eps, blank_eps], 3, "%s: no ink on the page" % blank_eps),
                (["colours", broken_pdf], 3, "%s: pdftoppm failed with status " % broken_pdf),
                (["colours", not_svg], 3, "%s: no <svg> element" % not_svg),
                (["colours", sizeless], 3,
                 "%s: the <svg> element has no absolute width" % sizeless),
            ], prefix=True)

    def check(self, cases, prefix=False):
        """Runs each case (arguments, status, start of the one-line message
        or None for a usage error)."""
        for args, status, message in cases:
            with self.subTest(args=args[:1] + [Path(a).name for a in args[1:2]]):
                got_status, stdout, stderr = tool(*args)
                self.assertEqual(got_status, status)
                self.assertEqual(stdout, "")
                if message is None:
                    self.assertIn("usage:", stderr)
                    continue
                self.assertEqual(stderr.count("\n"), 1, stderr)
                self.assertTrue(stderr.endswith("\n"))
                if prefix:
                    self.assertTrue(stderr.startswith("page_ink.py: " + message), stderr)
                else:
                    self.assertEqual(stderr, "page_ink.py: %s\n" % message)


if __name__ == "__main__":
    unittest.main()

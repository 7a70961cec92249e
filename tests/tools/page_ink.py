#!/usr/bin/env python3
"""Renders pages (EPS, PDF, SVG) to pixels and compares them by their ink.

Command line
    page_ink.py render IN OUT.ppm [--dpi N]
        Renders IN (.eps with Ghostscript, .pdf with pdftoppm, first page,
        .svg with headless Chromium; .ppm and .png are read as they are) and
        writes it as a binary PPM (P6).
    page_ink.py compare A B [--tol PX] [--min-share S] [--size-tol F] [--dpi N]
                          [--diff OUT.ppm]
        Renders both (at the same resolution), finds their ink, crops each to
        the bounding box of its ink, scales B's box onto A's, and prints one
        line
            a_in_b=0.99931 b_in_a=0.99958 same
        a_in_b is the share of A's ink pixels that have B ink within PX
        pixels (a square of side 2 PX + 1 around them), b_in_a the other way
        round. The last word is "same" when both shares are at least S,
        "different" otherwise. Cropping and scaling make the comparison
        blind to the page's size; with --size-tol the line also shows
            size=1.0000x0.9989
        the width and height of B's ink box over A's, and both must be
        within F of 1 for "same" (0.01 suits two pages rendered here at one
        resolution; boxes differ by a pixel or so between renderers).
        --diff writes A's ink box with the ink of both, to see what failed:
        red is A's ink with no B ink near, blue B's with no A ink near,
        light grey the matched ink of either.
    page_ink.py colours FILE [--dpi N] [--counts]
        Prints, on one line and in this order, which of red, green, blue,
        pink and black appear as ink ("none" when none does); --counts
        prints "name=count" for all five instead.

Exit status: 0 done (compare: same), 1 compare: different, 2 usage error,
3 a file cannot be read or rendered, or a page has no ink at all.

What the thresholds mean
    Ink is a pixel whose darkest channel is below INK_BELOW (192 of 255):
    black, grey and every saturated colour, including pink (255 128 128),
    but not the faint fringe of anti-aliasing.
    --tol (default TOL = 2 pixels, 0.5 mm at the default 100 dpi) absorbs
    what differs between two renderers of one drawing: anti-aliased or not,
    rounding of line ends and widths, hinting of glyphs. It is in pixels:
    at a higher --dpi it forgives less on the page.
    --min-share (default MIN_SHARE = 0.995): at most 0.5 % of either
    page's ink may be without counterpart. On the horn example page at 100
    to 300 dpi, Ghostscript, pdftoppm (of ps2pdf's PDF) and Chromium (of
    pdftocairo's SVG) agree to 1.0000 with one another; below 100 dpi to
    0.997 or better. The same page loses 1.2 to 4 % of its ink with any
    one curve gone (the thin dashed blockage loss is the least), 1 to 6 %
    with the four legends moved by 2 or 3 mm, 7 % or more with the curves
    of another feed. Not caught: a single legend moved by a few mm (0.2 %:
    moved text mostly lands on text), a wrong colour (use colours), a
    page drawn at the wrong scale (use --size-tol).
    A colour counts as present when at least MIN_COLOUR_PIXELS (40) pixels
    of it lie inside a run of that colour: the pixel and its four
    neighbours all within COLOUR_SLACK (56) of the colour in each channel.
    Anti-aliasing puts a one-pixel fringe of light red (pink-like) around
    red lines and of grey around black ones; the neighbour rule keeps such
    fringes from counting. It needs the 1-point curves several pixels wide:
    keep the default 150 dpi of this check or more.

Importable: render(path, out=None, dpi=100) -> Image, compare(a, b, tol,
dpi) -> (a_in_b, b_in_a), measure(a, b, tol, dpi, diff) -> Measure (the
shares and the box size ratios), colours(path_or_image, dpi) -> list of
names, colour_counts(...) -> dict; a and b are paths or Images; failures
raise PageError. Python 3 standard library only.
"""

import argparse
import math
import operator
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import zlib
from collections import namedtuple
from pathlib import Path

INK_BELOW = 192
TOL = 2
MIN_SHARE = 0.995
DPI = 100
COLOUR_DPI = 150
COLOUR_SLACK = 56
MIN_COLOUR_PIXELS = 40
# Chromium leaves a window lower than about 100 CSS pixels blank: smaller
# pages are shown in a window of this size and cut out of its picture.
MIN_WINDOW = 400
RENDER_TIMEOUT = 180  # seconds for one external renderer

# The colours of the curves and their legends, and the black of the rest.
COLOURS = (
    ("red", (255, 0, 0)),
    ("green", (0, 255, 0)),
    ("blue", (0, 0, 255)),
    ("pink", (255, 128, 128)),
    ("black", (0, 0, 0)),
)

# width, height in pixels; data: width * height RGB triples, row by row from
# the top.
Image = namedtuple("Image", "width height data")


class PageError(Exception):
    """A file that cannot be read or rendered, or a page without ink."""


# ----------------------------------------------------------------- reading

def _read_ppm(blob, name):
    """The first image of a binary PPM (P6), comments allowed."""
    fields = []
    pos = 2
    if blob[:2] != b"P6":
        raise PageError("%s: not a binary PPM" % name)
    while len(fields) < 3:
        while pos < len(blob) and blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            end = blob.find(b"\n", pos)
            pos = len(blob) if end < 0 else end + 1
            continue
        start = pos
        while pos < len(blob) and blob[pos:pos + 1].isdigit():
            pos += 1
        if start == pos:
            raise PageError("%s: bad PPM header" % name)
        fields.append(int(blob[start:pos]))
    width, height, maxval = fields
    pos += 1  # the single blank after maxval
    if maxval != 255:
        raise PageError("%s: PPM with maxval %d, only 255 is read" % (name, maxval))
    data = blob[pos:pos + 3 * width * height]
    if len(data) != 3 * width * height or width == 0 or height == 0:
        raise PageError("%s: PPM shorter than its %dx%d pixels" % (name, width, height))
    return Image(width, height, bytes(data))


def write_ppm(image, path):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (image.width, image.height))
        f.write(image.data)


_MASK7 = {}


def _add_bytes(a, b):
    """Bytewise (a + b) mod 256 of two equal-length byte strings, at once."""
    n = len(a)
    if n not in _MASK7:
        _MASK7[n] = (int.from_bytes(b"\x7f" * n, "big"), int.from_bytes(b"\x80" * n, "big"))
    low7, high = _MASK7[n]
    x = int.from_bytes(a, "big")
    y = int.from_bytes(b, "big")
    return (((x & low7) + (y & low7)) ^ ((x ^ y) & high)).to_bytes(n, "big")


def _unfilter(raw, width, height, bpp, name):
    """Undoes the PNG row filters (None, Sub, Up, Average, Paeth)."""
    stride = width * bpp
    if len(raw) < height * (stride + 1):
        raise PageError("%s: PNG data shorter than its image" % name)
    out = bytearray()
    prev = bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = raw[start + 1:start + 1 + stride]
        if kind == 0:
            cur = bytes(line)
        elif kind == 2:
            cur = _add_bytes(line, prev)
        elif kind == 1:
            cur = bytearray(line)
            for i in range(bpp, stride):
                cur[i] = (cur[i] + cur[i - bpp]) & 0xFF
        elif kind == 3:
            cur = bytearray(line)
            for i in range(bpp):
                cur[i] = (cur[i] + (prev[i] >> 1)) & 0xFF
            for i in range(bpp, stride):
                cur[i] = (cur[i] + ((cur[i - bpp] + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            cur = bytearray(line)
            for i in range(stride):
                a = cur[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa = abs(p - a)
                pb = abs(p - b)
                pc = abs(p - c)
                if pa <= pb and pa <= pc:
                    pred = a
                elif pb <= pc:
                    pred = b
                else:
                    pred = c
                cur[i] = (cur[i] + pred) & 0xFF
        else:
            raise PageError("%s: PNG row filter %d unknown" % (name, kind))
        out += cur
        prev = cur
    return bytes(out)


def _over_white(pixels, channels):
    """RGB of 8-bit grey, grey+alpha, RGB or RGBA pixels laid over white."""
    if channels == 3:
        return pixels
    if channels == 1:
        return bytes(v for v in pixels for _ in range(3))
    colour = channels - 1
    out = bytearray()
    for i in range(0, len(pixels), channels):
        alpha = pixels[i + colour]
        for c in range(colour):
            out.append((pixels[i + c] * alpha + 255 * (255 - alpha) + 127) // 255)
        if colour == 1:
            out += out[-1:] * 2
    return bytes(out)


def read_png(blob, name="PNG"):
    """Decodes a non-interlaced 8-bit grey, grey+alpha, RGB or RGBA PNG."""
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise PageError("%s: not a PNG" % name)
    pos = 8
    header = None
    idat = []
    while pos + 8 <= len(blob):
        (length,) = struct.unpack(">I", blob[pos:pos + 4])
        kind = blob[pos + 4:pos + 8]
        body = blob[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise PageError("%s: PNG without header" % name)
    width, height, depth, colour_type, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace != 0:
        raise PageError("%s: PNG kind not read (depth %d, colour type %d, interlace %d)"
                        % (name, depth, colour_type, interlace))
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise PageError("%s: PNG data damaged: %s" % (name, e))
    pixels = _unfilter(raw, width, height, channels, name)
    return Image(width, height, _over_white(pixels, channels))


# --------------------------------------------------------------- rendering

def _kind(path):
    """eps, pdf, svg, ppm or png, by the first bytes, else by the suffix."""
    with open(path, "rb") as f:
        head = f.read(512)
    if head.startswith(b"%!"):
        return "eps"
    if head.startswith(b"%PDF"):
        return "pdf"
    if head.startswith(b"P6"):
        return "ppm"
    if head.startswith(b"\x89PNG"):
        return "png"
    text = head.lstrip(b"\xef\xbb\xbf \t\r\n").lower()
    if text.startswith(b"<?xml") or text.startswith(b"<svg") or b"<svg" in text:
        return "svg"
    suffix = Path(path).suffix.lower().lstrip(".")
    if suffix in ("eps", "ps", "pdf", "svg", "ppm", "png"):
        return "eps" if suffix == "ps" else suffix
    raise PageError("%s: not an EPS, PDF, SVG, PPM or PNG file" % path)


def _run(command, what):
    tool = command[0]
    if shutil.which(tool) is None:
        raise PageError("%s: %s is not installed" % (what, tool))
    # A session of its own, so that a renderer that hangs goes with all the
    # processes it started (Chromium starts several).
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, start_new_session=True)
    try:
        stdout, stderr = process.communicate(timeout=RENDER_TIMEOUT)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.communicate()
        raise PageError("%s: %s took longer than %g s" % (what, Path(tool).name, RENDER_TIMEOUT))
    if process.returncode != 0:
        message = (stderr or stdout).decode("utf-8", "replace").strip()
        message = message.splitlines()[-1] if message else "no message"
        raise PageError("%s: %s failed with status %d: %s"
                        % (what, Path(tool).name, process.returncode, message))


def _read_output(path, what, reader):
    try:
        with open(path, "rb") as f:
            blob = f.read()
    except OSError:
        raise PageError("%s: the renderer wrote no picture" % what)
    if not blob:
        raise PageError("%s: the renderer wrote an empty picture" % what)
    return reader(blob, what)


_CSS_PX = {"": 1.0, "px": 1.0, "pt": 96 / 72, "pc": 16.0, "mm": 96 / 25.4,
           "cm": 96 / 2.54, "in": 96.0, "q": 96 / 101.6}


def svg_size(path):
    """The width and height of an SVG's root element in CSS pixels."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    root = re.search(r"<svg\b([^>]*)>", text)
    if root is None:
        raise PageError("%s: no <svg> element" % path)
    attributes = dict((m.group(1), m.group(3)) for m in
                      re.finditer(r'([\w:-]+)\s*=\s*(["\'])(.*?)\2', root.group(1), re.S))
    box = None
    if "viewBox" in attributes:
        numbers = re.split(r"[\s,]+", attributes["viewBox"].strip())
        try:
            box = [float(v) for v in numbers]
        except ValueError:
            box = None
        if box is not None and len(box) != 4:
            box = None

    def length(name, index):
        value = attributes.get(name)
        if value is not None:
            m = re.fullmatch(r"\s*([0-9.]+(?:[eE][-+]?[0-9]+)?)\s*([a-zA-Z]*)\s*", value)
            if m and m.group(2).lower() in _CSS_PX:
                return float(m.group(1)) * _CSS_PX[m.group(2).lower()]
        if box is not None:
            return box[index]
        raise PageError("%s: the <svg> element has no absolute %s" % (path, name))

    width, height = length("width", 2), length("height", 3)
    if not (width > 0 and height > 0):
        raise PageError("%s: the <svg> element's size is empty" % path)
    return width, height


def _render_svg(path, dpi, work):
    """Chromium shows the SVG as an image at its own size in a page of that
    size, with dpi / 96 device pixels per CSS pixel: the picture has dpi
    pixels per inch of the SVG, as Ghostscript's and pdftoppm's have."""
    width, height = svg_size(path)
    page = Path(work) / "page.html"
    page.write_text(
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
        "html,body{margin:0;padding:0;background:#fff;overflow:hidden}"
        "img{display:block;width:%.4fpx;height:%.4fpx}</style></head>"
        "<body><img src='%s'></body></html>"
        % (width, height, Path(path).resolve().as_uri()), encoding="utf-8")
    shot = Path(work) / "shot.png"
    tool = shutil.which("chromium") or shutil.which("chromium-browser") or "chromium"
    _run([tool, "--headless", "--no-sandbox", "--disable-gpu",
          "--user-data-dir=%s" % (Path(work) / "profile"), "--hide-scrollbars",
          "--no-first-run", "--disable-extensions", "--mute-audio",
          "--force-color-profile=srgb", "--disable-lcd-text",
          "--force-device-scale-factor=%.6f" % (dpi / 96.0),
          "--screenshot=%s" % shot,
          "--window-size=%d,%d" % (max(math.ceil(width), MIN_WINDOW),
                                   max(math.ceil(height), MIN_WINDOW)),
          page.as_uri()], path)
    image = _read_output(shot, path, read_png)
    # The page's own size in device pixels, rounded up as Ghostscript and
    # pdftoppm round the page size.
    return _crop(image, math.ceil(width * dpi / 96.0 - 1e-6), math.ceil(height * dpi / 96.0 - 1e-6))


def _crop(image, width, height):
    """The top left width x height pixels of image (no more than it has)."""
    width, height = min(width, image.width), min(height, image.height)
    if (width, height) == (image.width, image.height):
        return image
    stride = 3 * image.width
    data = b"".join(image.data[y * stride:y * stride + 3 * width] for y in range(height))
    return Image(width, height, data)


def render(path, out=None, dpi=DPI):
    """The page of path (EPS, PDF, SVG, PPM or PNG) as an Image, at dpi
    pixels per inch for the page formats; written to out as PPM if given."""
    path = os.fspath(path)
    if not os.path.isfile(path):
        raise PageError("%s: no such file" % path)
    kind = _kind(path)
    source = os.path.abspath(path)
    with tempfile.TemporaryDirectory(prefix="page_ink.") as work:
        if kind == "eps":
            target = os.path.join(work, "page.ppm")
            _run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                  "-sDEVICE=ppmraw", "-r%d" % dpi, "-sOutputFile=%s" % target, source], path)
            image = _read_output(target, path, _read_ppm)
        elif kind == "pdf":
            prefix = os.path.join(work, "page")
            _run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", "-singlefile",
                  source, prefix], path)
            image = _read_output(prefix + ".ppm", path, _read_ppm)
        elif kind == "svg":
            image = _render_svg(path, dpi, work)
        elif kind == "ppm":
            image = _read_output(source, path, _read_ppm)
        else:
            image = _read_output(source, path, read_png)
    if out is not None:
        write_ppm(image, out)
    return image


def _image(source, dpi):
    return source if isinstance(source, Image) else render(source, dpi=dpi)


# --------------------------------------------------------------------- ink

def _channel_test(image, tests):
    """Bit rows (int per row, column 0 the highest bit) of the pixels whose
    channels all pass: tests holds one set of accepted values per channel."""
    combined = -1
    for c, accepted in enumerate(tests):
        table = bytes(1 if v in accepted else 0 for v in range(256))
        combined &= int.from_bytes(image.data[c::3].translate(table), "big")
    return _bit_rows(combined, image)


def _bit_rows(flags, image):
    """The rows of image's size out of flags, one byte 0 or 1 per pixel
    (the first pixel the highest byte), as ints of one bit per pixel."""
    text = flags.to_bytes(image.width * image.height, "big").translate(
        bytes.maketrans(b"\x00\x01", b"01"))
    w = image.width
    return [int(text[y * w:(y + 1) * w], 2) for y in range(image.height)]


def ink_rows(image):
    """Bit rows of the ink: any channel below INK_BELOW."""
    table = bytes(1 if v < INK_BELOW else 0 for v in range(256))
    combined = 0
    for c in range(3):
        combined |= int.from_bytes(image.data[c::3].translate(table), "big")
    return _bit_rows(combined, image)


def _box(rows, width):
    """(x0, y0, x1, y1) inclusive bounding box of the set bits, or None."""
    used = [y for y, r in enumerate(rows) if r]
    if not used:
        return None
    union = 0
    for r in rows:
        union |= r
    x0 = width - union.bit_length()
    x1 = width - 1 - ((union & -union).bit_length() - 1)
    return x0, used[0], x1, used[-1]


def _crop_scale(rows, width, box, out_w, out_h):
    """The box of rows scaled to out_w x out_h: each target pixel is inked
    when any source pixel it covers is (nearest neighbour when enlarging)."""
    x0, y0, x1, y1 = box
    src_w, src_h = x1 - x0 + 1, y1 - y0 + 1
    shift = width - 1 - x1
    mask = (1 << src_w) - 1
    span_x = max(1, math.ceil(src_w / out_w))
    columns = [x * src_w // out_w for x in range(out_w)]
    pick = operator.itemgetter(*columns)
    out = []
    for ty in range(out_h):
        a = ty * src_h // out_h
        b = max(a + 1, (ty + 1) * src_h // out_h)
        row = 0
        for y in range(y0 + a, y0 + b):
            row |= rows[y]
        row = (row >> shift) & mask
        spread = row
        for k in range(1, span_x):
            spread |= row << k
        bits = format(spread & mask, "0%db" % src_w)
        picked = pick(bits)
        out.append(int("".join(picked) if out_w > 1 else picked, 2))
    return out


def _dilate(rows, width, tol):
    mask = (1 << width) - 1
    wide = []
    for r in rows:
        d = r
        for k in range(1, tol + 1):
            d |= (r << k) | (r >> k)
        wide.append(d & mask)
    out = []
    n = len(rows)
    for y in range(n):
        d = 0
        for k in range(max(0, y - tol), min(n, y + tol + 1)):
            d |= wide[k]
        out.append(d)
    return out


def _covered_share(rows, near):
    total = sum(r.bit_count() for r in rows)
    hit = sum((r & n).bit_count() for r, n in zip(rows, near))
    return hit / total


# Shares as compare() gives them, and the size of b's ink box over a's.
Measure = namedtuple("Measure", "a_in_b b_in_a width_ratio height_ratio")


def compare(a, b, tol=TOL, dpi=DPI):
    """(a_in_b, b_in_a): the share of a's ink with b's ink within tol pixels
    and the other way round, after both are cropped to their ink and b's box
    is scaled onto a's. a and b are paths or Images."""
    m = measure(a, b, tol, dpi)
    return m.a_in_b, m.b_in_a


def measure(a, b, tol=TOL, dpi=DPI, diff=None):
    """compare()'s shares and the width and height of b's ink box divided
    by a's. With diff a path, writes there (PPM) a's ink box with the ink
    of both: DIFF_A where only a has ink (nothing of b within tol), DIFF_B
    where only b has, DIFF_BOTH elsewhere on either's ink."""
    images = [_image(a, dpi), _image(b, dpi)]
    rows, boxes = [], []
    for source, image in zip((a, b), images):
        r = ink_rows(image)
        box = _box(r, image.width)
        if box is None:
            name = "picture" if isinstance(source, Image) else source
            raise PageError("%s: no ink on the page" % name)
        rows.append(r)
        boxes.append(box)
    out_w = boxes[0][2] - boxes[0][0] + 1
    out_h = boxes[0][3] - boxes[0][1] + 1
    ra = _crop_scale(rows[0], images[0].width, boxes[0], out_w, out_h)
    rb = _crop_scale(rows[1], images[1].width, boxes[1], out_w, out_h)
    b_w = boxes[1][2] - boxes[1][0] + 1
    b_h = boxes[1][3] - boxes[1][1] + 1
    near_b = _dilate(rb, out_w, tol)
    near_a = _dilate(ra, out_w, tol)
    if diff is not None:
        write_ppm(_difference(ra, rb, near_a, near_b, out_w), diff)
    return Measure(_covered_share(ra, near_b), _covered_share(rb, near_a),
                   b_w / out_w, b_h / out_h)


DIFF_A = b"\xff\x00\x00"     # red: a's ink without b's
DIFF_B = b"\x00\x00\xff"     # blue: b's ink without a's
DIFF_BOTH = b"\xc0\xc0\xc0"  # light grey: ink matched


def _difference(ra, rb, near_a, near_b, width):
    mask = (1 << width) - 1
    palette = {"0": b"\xff\xff\xff", "1": DIFF_BOTH, "2": DIFF_A, "3": DIFF_B}
    data = bytearray()
    for a, b, na, nb in zip(ra, rb, near_a, near_b):
        only_a = a & ~nb & mask
        only_b = b & ~na & mask
        codes = [format(v, "0%db" % width) for v in (a | b, only_a, only_b)]
        for inked, in_a, in_b in zip(*codes):
            data += palette["2" if in_a == "1" else "3" if in_b == "1" else inked]
    return Image(width, len(ra), bytes(data))


# ----------------------------------------------------------------- colours

def colour_counts(source, dpi=COLOUR_DPI):
    """For each of COLOURS, the number of its pixels whose four neighbours
    are of it too (each channel within COLOUR_SLACK)."""
    image = _image(source, dpi)
    w = image.width
    mask = (1 << w) - 1
    counts = {}
    for name, rgb in COLOURS:
        tests = [set(range(max(0, v - COLOUR_SLACK), min(255, v + COLOUR_SLACK) + 1)) for v in rgb]
        rows = _channel_test(image, tests)
        count = 0
        for y in range(1, len(rows) - 1):
            r = rows[y]
            if r:
                core = r & (r << 1) & (r >> 1) & rows[y - 1] & rows[y + 1] & mask
                count += core.bit_count()
        counts[name] = count
    return counts


def colours(source, dpi=COLOUR_DPI):
    """The names of COLOURS that appear as ink, in COLOURS' order."""
    counts = colour_counts(source, dpi)
    return [name for name, _ in COLOURS if counts[name] >= MIN_COLOUR_PIXELS]


# -------------------------------------------------------------------- main

def main(argv=None):
    parser = argparse.ArgumentParser(prog="page_ink.py", description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("render", help="render a page to a binary PPM")
    p.add_argument("input")
    p.add_argument("output")
    p.add_argument("--dpi", type=int, default=DPI, help="pixels per inch (default %(default)s)")
    p = sub.add_parser("compare", help="compare the ink of two pages")
    p.add_argument("a")
    p.add_argument("b")
    p.add_argument("--tol", type=int, default=TOL, metavar="PX",
                   help="pixels ink may be off and still match (default %(default)s)")
    p.add_argument("--min-share", type=float, default=MIN_SHARE, metavar="S",
                   help="least share of each page's ink matched (default %(default)s)")
    p.add_argument("--size-tol", type=float, default=None, metavar="F",
                   help="also require the ink boxes' sizes to agree within this fraction")
    p.add_argument("--diff", metavar="OUT.ppm", help="write a picture of the unmatched ink")
    p.add_argument("--dpi", type=int, default=DPI, help="pixels per inch (default %(default)s)")
    p = sub.add_parser("colours", help="list the colours of a page's ink")
    p.add_argument("file")
    p.add_argument("--dpi", type=int, default=COLOUR_DPI, help="pixels per inch (default %(default)s)")
    p.add_argument("--counts", action="store_true", help="print the pixel count of every colour")
    args = parser.parse_args(argv)
    if args.dpi < 1 or args.dpi > 2400:
        parser.error("--dpi must be 1 to 2400")
    if args.command == "compare" and args.tol < 0:
        parser.error("--tol must not be negative")
    if args.command == "compare" and args.size_tol is not None and not args.size_tol >= 0:
        parser.error("--size-tol must not be negative")
    try:
        if args.command == "render":
            render(args.input, args.output, args.dpi)
        elif args.command == "compare":
            m = measure(args.a, args.b, args.tol, args.dpi, args.diff)
            same = m.a_in_b >= args.min_share and m.b_in_a >= args.min_share
            size = ""
            if args.size_tol is not None:
                size = " size=%.4fx%.4f" % (m.width_ratio, m.height_ratio)
                same = (same and abs(m.width_ratio - 1) <= args.size_tol
                        and abs(m.height_ratio - 1) <= args.size_tol)
            print("a_in_b=%.5f b_in_a=%.5f%s %s"
                  % (m.a_in_b, m.b_in_a, size, "same" if same else "different"))
            return 0 if same else 1
        else:
            if args.counts:
                counts = colour_counts(args.file, args.dpi)
                print(" ".join("%s=%d" % (name, counts[name]) for name, _ in COLOURS))
            else:
                print(" ".join(colours(args.file, args.dpi)) or "none")
    except PageError as e:
        print("page_ink.py: %s" % e, file=sys.stderr)
        return 3
    except OSError as e:
        print("page_ink.py: %s" % e, file=sys.stderr)
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main())

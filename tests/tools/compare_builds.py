#!/usr/bin/env python3
"""Runs two builds of talvorin on the same varied inputs and counts where
they differ: the console (standard output and error, exit status), the
table rows, the page and the CSV file of every value, after making CR-LF
line ends LF; and, apart from
that, whether either side's line ends are other than all LF or all CR-LF
(text mode on Windows writes CR-LF for every LF and nothing else).

    python3 tests/tools/compare_builds.py build/talvorin \\
        "cmake/wine-run.sh /usr/lib/wine/wine64 build-windows/wineprefix build-windows/talvorin.exe"

Each build is a command line (split on blanks). The runs: every bundled
example feed with a few dish and feed sizes, plus generated feeds (cos^n
patterns of random exponent, sampling and level rounding; tapered patterns
with ripple and a floor), with random dish and feed diameters, in colour and
monochrome. --runs sets how many generated ones (default 200), --seed the
random seed. It prints one line per differing run and a summary; it is a
measurement, not a test, and exits 0 whatever it finds.
"""
import argparse
import math
import os
import random
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")


def cos_n_pattern(rng):
    n = rng.choice([1, 1.5, 2, 3, 4, 5, 6, 8, 10, 12]) * rng.uniform(0.8, 1.2)
    step = rng.choice([1, 2, 2.5, 3, 5, 10])
    digits = rng.choice([1, 2, 3])
    floor = rng.choice([40, 50, 60])
    lines = ["cos^%.3f feed, every %g degrees" % (n, step), "angle dB"]
    a = 0.0
    while a <= 180.0 + 1e-9:
        c = math.cos(math.radians(a))
        level = floor if c <= 0 else min(floor, -10 * n * math.log10(c))
        lines.append("%g %.*f" % (a, digits, level))
        a += step
    return "\n".join(lines) + "\n"


def tapered_pattern(rng):
    edge = rng.uniform(3, 25)        # dB at 60 degrees
    ripple = rng.uniform(0, 1.5)
    floor = rng.uniform(25, 45)
    step = rng.choice([1, 2, 5, 10])
    lines = ["tapered feed %.2f dB at 60 degrees" % edge]
    a = 0
    while a <= 180:
        level = edge * (a / 60.0) ** 2 + ripple * math.sin(a / 7.0) ** 2
        lines.append("%d %.1f" % (a, min(floor, level)))
        a += step
    return "\n".join(lines) + "\n"


def example_runs():
    runs = []
    for name in sorted(os.listdir(EXAMPLES)):
        if not name.endswith("_E.txt"):
            continue
        feed = name[:-6]
        e = open(os.path.join(EXAMPLES, feed + "_E.txt")).read()
        h = open(os.path.join(EXAMPLES, feed + "_H.txt")).read()
        for dish, feed_dia in [(10, 1), (3, 0.5), (25, 2), (100, 0), (7.5, 3)]:
            runs.append(("%s dish %g feed %g" % (feed, dish, feed_dia), e, h,
                         "%g\n%g\n%s example\ny\n" % (dish, feed_dia, feed)))
    return runs


def generated_runs(rng, count):
    runs = []
    for k in range(count):
        make = rng.choice([cos_n_pattern, tapered_pattern])
        e = make(rng)
        h = make(rng) if rng.random() < 0.7 else e
        dish = round(rng.uniform(2, 60), rng.choice([0, 1, 2]))
        feed_dia = round(rng.uniform(0, dish / 4), rng.choice([0, 1, 2])) if rng.random() < 0.8 else 0
        colour = rng.choice(["y", "n"])
        runs.append(("generated %d" % k, e, h, "%g\n%g\nRun %d\n%s\n" % (dish, feed_dia, k, colour)))
    return runs


def run(command, e, h, answers, folder):
    for name, text in (("E.txt", e), ("H.txt", h)):
        with open(os.path.join(folder, name), "w", newline="\n") as f:
            f.write(text)
    page = os.path.join(folder, "out.eps")
    csv = os.path.join(folder, "out.csv")
    for name in (page, csv):
        if os.path.exists(name):
            os.remove(name)
    p = subprocess.run(command + ["--csv", "out.csv", "E.txt", "H.txt", "out.eps"], input=answers.encode(),
                       capture_output=True, cwd=folder)
    eps = open(page, "rb").read() if os.path.exists(page) else b""
    # The CSV file holds every value to the last bit, so it shows a
    # difference in the arithmetic that the table's rounding hides.
    values = open(csv, "rb").read() if os.path.exists(csv) else b""
    return p.stdout, p.stderr, p.returncode, eps, values


def lf(b):
    return b.replace(b"\r\n", b"\n")


def same_but_line_ends(a, b):
    """True when b is a, or a with every LF written as CR-LF (text mode)."""
    return b == a or b == a.replace(b"\n", b"\r\n")


def table_rows(out):
    return [l for l in out.split(b"\n") if l[:4].strip().isdigit() and b"%" in l]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    first = [os.path.abspath(w) if os.path.exists(w) else w for w in shlex.split(args.first)]
    second = [os.path.abspath(w) if os.path.exists(w) else w for w in shlex.split(args.second)]
    runs = example_runs() + generated_runs(random.Random(args.seed), args.runs)
    counts = {"console": 0, "table": 0, "page": 0, "csv": 0, "status": 0, "line ends": 0}
    page_lines = 0
    with tempfile.TemporaryDirectory() as folder:
        for label, e, h, answers in runs:
            raw_a = run(first, e, h, answers, folder)
            raw_b = run(second, e, h, answers, folder)
            what = []
            # Text mode on one side: CR-LF for every LF and nothing else.
            for index, stream in ((0, "stdout"), (1, "stderr"), (3, "page"), (4, "CSV file")):
                if lf(raw_a[index]) == lf(raw_b[index]) and not same_but_line_ends(raw_a[index], raw_b[index]):
                    counts["line ends"] += 1
                    what.append("line ends of " + stream)
            a = (lf(raw_a[0]), lf(raw_a[1]), raw_a[2], lf(raw_a[3]), lf(raw_a[4]))
            b = (lf(raw_b[0]), lf(raw_b[1]), raw_b[2], lf(raw_b[3]), lf(raw_b[4]))
            if a[4] != b[4]:
                counts["csv"] += 1
                diff = [(x, y) for x, y in zip(a[4].split(b"\n"), b[4].split(b"\n")) if x != y]
                what.append("CSV: %d rows, first %r / %r" % ((len(diff),) + (diff[0] if diff else (b"", b""))))
            if a[2] != b[2]:
                counts["status"] += 1
                what.append("status %d/%d" % (a[2], b[2]))
            if a[0] != b[0] or a[1] != b[1]:
                counts["console"] += 1
                what.append("console")
            if table_rows(a[0]) != table_rows(b[0]):
                counts["table"] += 1
                what.append("table")
            if a[3] != b[3]:
                counts["page"] += 1
                la, lb = a[3].split(b"\n"), b[3].split(b"\n")
                diff = [(x, y) for x, y in zip(la, lb) if x != y] + [None] * abs(len(la) - len(lb))
                page_lines += len(diff)
                first_diff = next(d for d in diff if d)
                what.append("page: %d lines, first %r / %r" % (len(diff), first_diff[0], first_diff[1]))
            if what:
                print("%s: %s" % (label, "; ".join(what)))
    print("%d runs; differing: status %d, console %d, table %d, page %d (%d page lines), CSV %d, line ends %d" %
          (len(runs), counts["status"], counts["console"], counts["table"], counts["page"], page_lines,
           counts["csv"], counts["line ends"]))


if __name__ == "__main__":
    sys.exit(main())

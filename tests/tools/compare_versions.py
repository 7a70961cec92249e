#!/usr/bin/env python3
"""Builds an earlier revision of TALVORIN and the current source tree, runs
both builds' talvorin and talvorin-nec on the same few hundred varied runs,
and reports every run whose standard output, standard error, exit status or
written files differ in any byte.

    python3 tests/tools/compare_versions.py [REVISION] [--runs N] [--seed S]
    python3 tests/tools/compare_versions.py --old-bin DIR [--new-bin DIR]

REVISION (default 61844f1, the code before the pipeline redesign) is taken
out of git with `git archive` into a temporary folder, so the repository's
worktrees and branches are left as they are; the current tree is the working
tree this script lies in, uncommitted changes included. Both are built with
CMake in Release, only the two programs (CMAKE_BUILD_PARALLEL_LEVEL sets the
jobs). --old-bin / --new-bin take a folder that already holds both programs
instead of building.

The runs: every bundled example in every page format, in colour and
monochrome, through the dialogue on the standard input and through options;
the cases the independent table checker holds against the program; generated
feeds (cos^n and tapered patterns, see compare_builds.py) with random
diameters, titles (characters the page formats escape, UTF-8, Windows-1252
bytes, control characters, long titles), colour, format, --csv and --quiet;
bad diameters, bad data lines, bad point sets, missing files, refused output
names and bad options; and talvorin-nec on the bundled NEC-2 outputs and
variants of them. Each run starts in an empty folder holding only its input
files; afterwards every file in the folder is compared (name, bytes and
permission bits), so a page, CSV or pattern file written, a file left
behind or a file not written all count.

One line per differing run, then "N runs, M differences"; the exit status is
1 when any run differs. It is a measurement, not a test.
"""
import argparse
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
EXAMPLES = os.path.join(SOURCE, "examples")
sys.path.insert(0, HERE)
from compare_builds import cos_n_pattern, tapered_pattern  # noqa: E402

PROGRAMS = ("talvorin", "talvorin-nec")
FEEDS = ("horn", "waveguide", "cos2", "cos4", "cos6")
FORMATS = ("eps", "pdf", "svg")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


class Run:
    """One run: the program, its arguments, its standard input and the files
    its folder holds before it starts (name -> bytes, or None for a
    folder)."""

    def __init__(self, label, program, args, stdin=b"", files=None, setup=None):
        self.label = label
        self.program = program
        self.args = args
        self.stdin = stdin if isinstance(stdin, bytes) else stdin.encode()
        self.files = files or {}
        self.setup = setup  # called with the folder after the files are made


def feed_files(feed):
    return {"E.txt": example(feed + "_E.txt"), "H.txt": example(feed + "_H.txt")}


def answers(dish, feed, title, colour):
    return "%s\n%s\n%s\n%s\n" % (dish, feed, title, colour)


# ------------------------------------------------------------------ the runs


def example_runs():
    runs = []
    for feed in FEEDS:
        for fmt in FORMATS:
            for colour in ("y", "n"):
                runs.append(Run("%s %s colour=%s, dialogue" % (feed, fmt, colour), "talvorin",
                                ["E.txt", "H.txt", "out." + fmt], answers(10, 1, feed + " example", colour),
                                feed_files(feed)))
        # Every answer as an option, with the CSV file.
        runs.append(Run("%s options and --csv" % feed, "talvorin",
                        ["--dish", "10", "--feed=1", "--title", feed, "--mono", "--csv", "out.csv",
                         "E.txt", "H.txt", "out.eps"], b"", feed_files(feed)))
        # The field analysis and the noise model, on the console and in the CSV file.
        runs.append(Run("%s --fields --noise and --csv" % feed, "talvorin",
                        ["--fields", "--noise", "--f-over-d", "0.4", "--elevation", "30", "--dish=20", "--feed=1.5",
                         "--title=fields", "--csv=fields.csv", "E.txt", "H.txt", "out.svg"], b"", feed_files(feed)))
        runs.append(Run("%s --fields --quiet" % feed, "talvorin",
                        ["--fields", "--quiet", "--dish=8", "--feed=0", "--title=", "--mono", "E.txt", "H.txt",
                         "out.pdf"], b"", feed_files(feed)))
        runs.append(Run("%s --quiet --colour pdf" % feed, "talvorin",
                        ["--quiet", "--dish=25", "--feed=2", "--title=quiet " + feed, "--colour",
                         "E.txt", "H.txt", "out.pdf"], b"", feed_files(feed)))
    # The README's example exactly: the answers file.
    runs.append(Run("horn with examples/answers.txt", "talvorin", ["E.txt", "H.txt", "horn.eps"],
                    example("answers.txt"), feed_files("horn")))
    # The file names asked for too.
    runs.append(Run("horn, every name asked", "talvorin", [],
                    "10\n1\nE.txt\nH.txt\nasked.svg\nAsked for\ny\n", feed_files("horn")))
    runs.append(Run("horn, output name asked", "talvorin", ["E.txt", "H.txt"],
                    "10\n1\nasked.pdf\nAsked for\nn\n", feed_files("horn")))
    return runs


def checker_runs():
    """The cases the independent table checker holds against the program."""
    runs = []
    for feed in FEEDS:
        for dish, feed_dia in ((10, 1), (30, 0), (4, 3)):
            runs.append(Run("checker %s dish %g feed %g" % (feed, dish, feed_dia), "talvorin",
                            ["--csv", "table.csv", "E.txt", "H.txt", "out.eps"],
                            answers(dish, feed_dia, "", "n"), feed_files(feed)))
    return runs


TITLE_PIECES = [
    "Horn", "10 wavelength dish", "(parens)", "back\\slash", "a & b", "<svg>", "\"quoted\"", "'single'",
    "%percent", "50%", "\u00e9t\u00e9 \u20ac \u2014", "\u039b\u03bb \u0416", "tab\there", "\x01ctrl\x7f",
    "x" * 90, ")(", "\\(", "}{", "#", "\u00a0nbsp",
]


def random_title(rng):
    if rng.random() < 0.1:
        return ""
    return " ".join(rng.choice(TITLE_PIECES) for _ in range(rng.randint(1, 3)))


def generated_runs(rng, count):
    runs = []
    for k in range(count):
        make = rng.choice([cos_n_pattern, tapered_pattern])
        e = make(rng)
        h = make(rng) if rng.random() < 0.7 else e
        dish = "%g" % round(rng.uniform(2, 60), rng.choice([0, 1, 2]))
        feed_dia = "%g" % (round(rng.uniform(0, float(dish) / 4), rng.choice([0, 1, 2])) if rng.random() < 0.8 else 0)
        title = random_title(rng)
        colour = rng.choice(["y", "n", "Yes", "no", ""])
        fmt = rng.choice(FORMATS + ("EPS", "Pdf", "ps"))
        files = {"E.txt": e.encode(), "H.txt": h.encode()}
        if rng.random() < 0.3:  # Windows line ends
            files = {n: t.replace(b"\n", b"\r\n") for n, t in files.items()}
        args = []
        if rng.random() < 0.4:
            args += ["--csv", "gen.csv"]
        if rng.random() < 0.3:
            args += ["--quiet"]
        if rng.random() < 0.25:
            args += ["--fields"] + (["--noise"] if rng.random() < 0.5 else [])
        stdin = b""
        if rng.random() < 0.5:
            args += ["--dish", dish, "--feed=" + feed_dia, "--title", title,
                     "--colour" if colour[:1] in ("y", "Y") else "--mono"]
        else:
            title_bytes = title.encode()
            if rng.random() < 0.2:  # a title typed on a Windows console
                title_bytes = title.encode("cp1252", "replace")
            stdin = ("%s\n%s\n" % (dish, feed_dia)).encode() + title_bytes + ("\n%s\n" % colour).encode()
        args += ["E.txt", "H.txt", "out." + fmt]
        runs.append(Run("generated %d" % k, "talvorin", args, stdin, files))
    return runs


GOOD = b"0 0\n30 3\n60 10\n90 20\n120 30\n150 40\n180 40\n"


def bad_input_runs():
    runs = []
    both = {"E.txt": GOOD, "H.txt": GOOD}
    for label, words in [("decimal comma", "10,5\n1\n"), ("word", "abc\n1\n"), ("trailing letters", "10abc\n1\n"),
                         ("too large", "1e999\n1\n"), ("feed comma", "10\n1,5\n"), ("feed word", "10\nx\n"),
                         ("input ends before dish", ""), ("input ends before feed", "10\n"),
                         ("zero dish", "0\n1\nt\nn\n"), ("negative feed", "10\n-1\nt\nn\n"),
                         ("feed as wide as dish", "5\n5\nt\nn\n"), ("dish after blanks", "  \n\n 10 \n 1\nt\ny\n"),
                         ("byte-order mark", "\ufeff10\n1\nt\ny\n"), ("CR-LF answers", "10\r\n1\r\nt\r\ny\r\n")]:
        runs.append(Run("diameters: " + label, "talvorin", ["E.txt", "H.txt", "out.eps"], words, dict(both)))
    bad_files = [
        ("decimal comma in data", b"0 0\n5,3\n180 40\n"),
        ("letters after angle", b"0 0\n10 abc\n180 40\n"),
        ("lone angle", b"0 0\n10\n180 40\n"),
        ("huge level", b"0 0\n10 1e999\n180 40\n"),
        ("one point", b"0 0\n"),
        ("no points", b"only commentary\n"),
        ("repeated angle", b"0 0\n10 1\n10 2\n180 40\n"),
        ("decreasing angles", b"0 0\n90 20\n45 10\n180 40\n"),
        ("angle above 360", b"0 0\n90 20\n400 40\n"),
        ("182 points", b"".join(b"%d 0\n" % a for a in range(182))),
        ("181 points", b"".join(b"%d %g\n" % (a, min(40, a / 3.0)) for a in range(181))),
        ("level far above maximum", b"0 0\n90 -400\n180 40\n"),
        ("negative levels", b"0 0\n30 -3\n60 -10\n180 -40\n"),
        ("no 0 dB", b"0 5\n90 20\n180 40\n"),
        ("starts after 0", b"10 0\n90 20\n180 40\n"),
        ("radians", b"0 0\n1 3\n2 10\n3.1 20\n"),
        ("ends at 90", b"0 0\n45 6\n90 20\n"),
        ("signed text lines", b"-5 1\n+3 0\n0 0\n90 20\n180 40\n"),
        ("Ctrl-Z ends the file", b"0 0\n90 20\n180 40\n\x1a999 nonsense\n"),
        ("long commentary", b"x" * 300 + b"\n0 0\n90 20\n180 40\n"),
        ("binary commentary", b"\x00\xff\xfe\x80 stuff\n0 0\n90 20\n180 40\n"),
        ("all zero power", b"0 1e300\n180 1e300\n"),
        ("close angles", b"0 0\n1e-12 0\n90 20\n180 40\n"),
        ("steep spline", b"0 0\n1 60\n2 0\n3 60\n180 0\n"),
    ]
    for label, text in bad_files:
        runs.append(Run("E-plane file: " + label, "talvorin", ["E.txt", "H.txt", "out.eps"],
                        "10\n1\nt\nn\n", {"E.txt": text, "H.txt": GOOD}))
        runs.append(Run("H-plane file, options: " + label, "talvorin",
                        ["--dish=10", "--feed=1", "--title=t", "--mono", "E.txt", "H.txt", "out.svg"], b"",
                        {"E.txt": GOOD, "H.txt": text}))
    answers_ = "10\n1\nt\nn\n"
    runs += [
        Run("missing E-plane file", "talvorin", ["missing.txt", "H.txt", "out.eps"], answers_, {"H.txt": GOOD}),
        Run("missing H-plane file", "talvorin", ["E.txt", "missing.txt", "out.eps"], answers_, {"E.txt": GOOD}),
        Run("folder as pattern file", "talvorin", ["dir", "H.txt", "out.eps"], answers_,
            {"dir": None, "H.txt": GOOD}),
        Run("empty file name, input ended", "talvorin", [], "10\n1\n", dict(both)),
        Run("output in a missing folder", "talvorin", ["E.txt", "H.txt", "no/out.eps"], answers_, dict(both)),
        Run("output is a folder", "talvorin", ["E.txt", "H.txt", "dir"], answers_, dict(both, dir=None)),
        Run("output is the E-plane file", "talvorin", ["E.txt", "H.txt", "E.txt"], answers_, dict(both)),
        Run("output is the H-plane file, other spelling", "talvorin", ["E.txt", "H.txt", "./H.txt"], answers_,
            dict(both)),
        Run("CSV in a missing folder", "talvorin", ["--csv", "no/x.csv", "E.txt", "H.txt", "out.eps"], answers_,
            dict(both)),
        Run("CSV is the E-plane file", "talvorin", ["--csv", "E.txt", "E.txt", "H.txt", "out.eps"], answers_,
            dict(both)),
        Run("old page kept on failure", "talvorin", ["E.txt", "H.txt", "out.eps"], "abc\n",
            dict(both, **{"out.eps": b"old page\n"})),
        Run("old page replaced", "talvorin", ["E.txt", "H.txt", "out.eps"], answers_,
            dict(both, **{"out.eps": b"old page\n"})),
        Run("title and colour missing at the end", "talvorin", ["E.txt", "H.txt", "out.eps"], "10\n1\n", dict(both)),
        Run("page to /dev/null", "talvorin", ["E.txt", "H.txt", "/dev/null"], answers_, dict(both)),
        Run("page to /dev/stdout", "talvorin", ["E.txt", "H.txt", "/dev/stdout"], answers_, dict(both)),
        Run("four file names", "talvorin", ["E.txt", "H.txt", "out.eps", "extra"], answers_, dict(both)),
    ]
    for label, args in [("unknown option", ["-v"]), ("dish without value", ["--dish"]),
                        ("dish comma", ["--dish", "10,5"]), ("feed letters", ["--feed=1x"]),
                        ("csv without value", ["--csv"]), ("help", ["--help"]), ("short help", ["-h"]),
                        ("version", ["--version"]), ("double dash", ["--", "-E.txt", "H.txt", "out.eps"]),
                        ("colour and mono", ["--colour", "--mono", "E.txt", "H.txt", "out.eps"]),
                        ("color spelling", ["--color", "--dish=3", "--feed=0", "--title=c", "E.txt", "H.txt",
                                            "out.pdf"])]:
        runs.append(Run("options: " + label, "talvorin", args, answers_, dict(both, **{"-E.txt": GOOD})))
    return runs


def nec_runs():
    runs = []
    outs = sorted(n for n in os.listdir(os.path.join(EXAMPLES, "nec")) if n.endswith(".out"))
    for name in outs:
        text = example(os.path.join("nec", name))
        files = {"feed.out": text}
        runs.append(Run("nec %s" % name, "talvorin-nec", ["feed.out", "E.txt", "H.txt"], b"", dict(files)))
        for args in (["--floor", "40"], ["--floor=90"], ["--e-plane", "0"], ["--e-plane=90"], ["--frequency", "1296"],
                     ["--frequency", "1000"], ["--floor", "-3"], ["--e-plane", "45"]):
            runs.append(Run("nec %s %s" % (name, " ".join(args)), "talvorin-nec",
                            args + ["feed.out", "E.txt", "H.txt"], b"", dict(files)))
        lines = text.split(b"\n")
        variants = {
            "CR-LF": text.replace(b"\n", b"\r\n"),
            "first half": b"\n".join(lines[: len(lines) // 2]),
            "last half": b"\n".join(lines[len(lines) // 2:]),
            "every 7th line dropped": b"\n".join(l for i, l in enumerate(lines) if i % 7 != 3),
            "a digit changed": text.replace(b"0.00", b"0.0x", 1),
        }
        for label, variant in variants.items():
            runs.append(Run("nec %s, %s" % (name, label), "talvorin-nec", ["feed.out", "E.txt", "H.txt"], b"",
                            {"feed.out": variant}))
        # The files it writes, read back by talvorin.
        runs.append(Run("nec %s then talvorin" % name, "talvorin",
                        ["--dish=12", "--feed=1.5", "--title=" + name, "--colour", "E.txt", "H.txt", "nec.svg"],
                        b"", {n: example(os.path.join("nec", name.replace(".out", "_" + n)))
                              for n in ("E.txt", "H.txt")}
                        if os.path.exists(os.path.join(EXAMPLES, "nec", name.replace(".out", "_E.txt")))
                        else feed_files("horn")))
    one = {"feed.out": example(os.path.join("nec", outs[0]))}
    runs += [
        Run("nec missing file", "talvorin-nec", ["missing.out", "E.txt", "H.txt"]),
        Run("nec empty file", "talvorin-nec", ["feed.out", "E.txt", "H.txt"], b"", {"feed.out": b""}),
        Run("nec not an output", "talvorin-nec", ["feed.out", "E.txt", "H.txt"], b"", {"feed.out": GOOD}),
        Run("nec output in a missing folder", "talvorin-nec", ["feed.out", "no/E.txt", "H.txt"], b"", dict(one)),
        Run("nec output is the input", "talvorin-nec", ["feed.out", "feed.out", "H.txt"], b"", dict(one)),
        Run("nec both outputs the same", "talvorin-nec", ["feed.out", "E.txt", "E.txt"], b"", dict(one)),
        Run("nec old files kept on failure", "talvorin-nec", ["feed.out", "E.txt", "H.txt"], b"",
            {"feed.out": b"nothing\n", "E.txt": b"old E\n", "H.txt": b"old H\n"}),
        Run("nec too few arguments", "talvorin-nec", ["feed.out", "E.txt"], b"", dict(one)),
        Run("nec unknown option", "talvorin-nec", ["-x", "feed.out", "E.txt", "H.txt"], b"", dict(one)),
        Run("nec floor without value", "talvorin-nec", ["feed.out", "E.txt", "H.txt", "--floor"], b"", dict(one)),
        Run("nec help", "talvorin-nec", ["--help"]),
        Run("nec version", "talvorin-nec", ["--version"]),
    ]
    return runs


# --------------------------------------------------------- building, running


def build(source, build_dir, jobs):
    configure = ["cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"]
    if shutil.which("ninja"):
        configure += ["-G", "Ninja"]
    env = dict(os.environ)
    if jobs:
        env["CMAKE_BUILD_PARALLEL_LEVEL"] = str(jobs)
    for command in (configure, ["cmake", "--build", build_dir, "--target", *PROGRAMS]):
        p = subprocess.run(command, capture_output=True, env=env)
        if p.returncode != 0:
            sys.stderr.write(p.stdout.decode(errors="replace") + p.stderr.decode(errors="replace"))
            raise SystemExit("building %s failed: %s" % (source, " ".join(command)))
    return build_dir


def snapshot(folder):
    found = {}
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(base, name)
            rel = os.path.relpath(path, folder)
            mode = os.lstat(path).st_mode
            if stat.S_ISDIR(mode):
                found[rel] = ("folder", stat.S_IMODE(mode))
            elif stat.S_ISLNK(mode):
                found[rel] = ("link", os.readlink(path))
            else:
                with open(path, "rb") as f:
                    found[rel] = (f.read(), stat.S_IMODE(mode))
    return found


def execute(run, bin_dir, folder):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    for name, content in run.files.items():
        path = os.path.join(folder, name)
        if content is None:
            os.makedirs(path)
        else:
            with open(path, "wb") as f:
                f.write(content)
    try:
        # The same argv[0] on both sides, so a message that names the program
        # cannot differ by the folder it was built in.
        p = subprocess.run([run.program] + run.args, executable=os.path.join(bin_dir, run.program),
                           input=run.stdin, capture_output=True, cwd=folder, timeout=60)
        result = (p.stdout, p.stderr, p.returncode)
    except subprocess.TimeoutExpired:
        result = (b"", b"", "timeout")
    return result + (snapshot(folder),)


def differences(a, b):
    what = []
    for index, stream in ((0, "stdout"), (1, "stderr")):
        if a[index] != b[index]:
            la, lb = a[index].split(b"\n"), b[index].split(b"\n")
            first = next((i for i, (x, y) in enumerate(zip(la, lb)) if x != y), min(len(la), len(lb)))
            what.append("%s from line %d: %r / %r" % (stream, first + 1, la[first][:60] if first < len(la) else b"",
                                                      lb[first][:60] if first < len(lb) else b""))
    if a[2] != b[2]:
        what.append("status %s / %s" % (a[2], b[2]))
    for name in sorted(set(a[3]) | set(b[3])):
        if name not in a[3]:
            what.append("file %s only in the new run" % name)
        elif name not in b[3]:
            what.append("file %s only in the old run" % name)
        elif a[3][name] != b[3][name]:
            what.append("file %s differs" % name)
    return what


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("revision", nargs="?", default="61844f1", help="the earlier revision (default 61844f1)")
    parser.add_argument("--old-bin", help="folder holding the earlier talvorin and talvorin-nec (no build)")
    parser.add_argument("--new-bin", help="folder holding the current talvorin and talvorin-nec (no build)")
    parser.add_argument("--runs", type=int, default=150, help="generated feeds (default 150)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, help="build jobs")
    args = parser.parse_args()

    runs = example_runs() + checker_runs() + generated_runs(random.Random(args.seed), args.runs) + \
        bad_input_runs() + nec_runs()
    with tempfile.TemporaryDirectory(prefix="talvorin-compare-") as temp:
        old_bin = args.old_bin
        if not old_bin:
            old_source = os.path.join(temp, "old-source")
            os.makedirs(old_source)
            archive = subprocess.run(["git", "-C", SOURCE, "archive", "--format=tar", args.revision],
                                     capture_output=True)
            if archive.returncode != 0:
                raise SystemExit("git archive %s: %s" % (args.revision, archive.stderr.decode().strip()))
            subprocess.run(["tar", "-x", "-C", old_source], input=archive.stdout, check=True)
            print("building %s ..." % args.revision, flush=True)
            old_bin = build(old_source, os.path.join(temp, "old-build"), args.jobs)
        new_bin = args.new_bin
        if not new_bin:
            print("building the current tree ...", flush=True)
            new_bin = build(SOURCE, os.path.join(temp, "new-build"), args.jobs)
        old_bin, new_bin = os.path.abspath(old_bin), os.path.abspath(new_bin)
        for name in PROGRAMS:
            for folder in (old_bin, new_bin):
                if not os.access(os.path.join(folder, name), os.X_OK):
                    raise SystemExit("no program %s in %s" % (name, folder))

        folder = os.path.join(temp, "run")
        differing = 0
        for run in runs:
            old = execute(run, old_bin, folder)
            new = execute(run, new_bin, folder)
            what = differences(old, new)
            if what:
                differing += 1
                print("%s: %s" % (run.label, "; ".join(what)))
    print("%d runs, %d differences" % (len(runs), differing))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())

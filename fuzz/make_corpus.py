#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/.

corpus/reader/: one pattern file per seed: every pattern file of examples/
and of tests/expected/, plus small files that reach each way the reader
reads a line (CR-LF ends, Ctrl-Z, NUL bytes, lines of 80 and of more
characters, tabs, trailing words, text lines of every kind, refusals).

corpus/run/: one whole run per seed: E-plane file, byte 0x1e, H-plane
file, byte 0x1e, console answers, after a byte 0x01 for a run with the
field analysis. Each example pair with the answers of examples/answers.txt,
the horn with the field analysis (with and without phases), and the uniform
feed with varied answers.

Run from anywhere: python3 fuzz/make_corpus.py
"""
import math
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
out = root / "fuzz" / "corpus"
forty = b"abcdefghijklmnopqrstuvwxyz0123456789ABCD"
uniform = b"uniform feed\n0 0\n180 0\n"

reader_fixtures = {
    "uniform": uniform,
    "crlf": b"title line\r\n0 0\r\n10 1\r\n180 0\r\n\r\nend\r\n",
    "ctrl_z": b"0 0\n10 1\n180 0\n\x1a20 20\nafter\n",
    "no_last_line_end": b"0 0\n10 1\n180 0",
    "long_line": forty + forty + b"5 1 rest-of-line....\n10 0\n180 0\n",
    "line_of_80": forty + forty + b"\n0 0\n10 1\n180 0\n",
    "nul_byte": b"note\0hidden\n0 0\n10 1\n180 0\n",
    "text_lines": b"E-plane horn\n\n 20 20\n\t30 3\n-5 1\n+5 1\n.5 1\nangle dB\n0 0\n10 1\n180 0\n",
    "tabs_and_words": b"0\t0\n10 10 measured\n20\t 20 x y\n180 40\n",
    "extraction": b"0 0.3\n1.2.3 4\n180 0.3\n",
    "above_maximum": b"0 -3\n10 -3\n180 -3\n",
    "full_turn": b"0 0\n90 10\n180 20\n270 10\n360 0\n",
    "far_above": b"0 -300\n180 -300\n",
    "deep_null": b"0 0\n90 1e308\n180 1e308\n",
    "unreadable_level": b"0 0\n10 1e999\n",
    "comma": b"5,3\n",
    "descending": b"x\n20 0\n10 1\n",
    "angle_too_large": b"0 0\n1e308 0\n",
    "one_point": b"a\n0 0\nb\n",
    "points_181": b"".join(b"%d 0\n" % k for k in range(181)),
    "phase_column": b"E-plane with phases\n0 0 -12.5\n30 3 -40\n60 9 -95.5\n90 20 170\n120 30 -175\n180 40 0\n",
    "phase_on_some_lines": b"0 0 10\n30 3\n60 9 1e308\n90 20 -1e308\n180 40 x\n",
}


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


patterns = sorted((root / "examples").glob("*_[EH].txt")) + sorted(
    (root / "tests" / "expected").glob("*.pat"))
for path in patterns:
    write(out / "reader", path.stem, path.read_bytes())
for name, data in reader_fixtures.items():
    write(out / "reader", name, data)

answers = (root / "examples" / "answers.txt").read_bytes()
for e_path in sorted((root / "examples").glob("*_E.txt")):
    h_path = e_path.with_name(e_path.name.replace("_E.txt", "_H.txt"))
    write(out / "run", e_path.stem[:-2],
          e_path.read_bytes() + b"\x1e" + h_path.read_bytes() + b"\x1e" + answers)

dialogue_answers = {
    "colour_yes": b"10\n1\nMy dish\ny\n",
    "no_blockage_mono": b"10\n0\nt\nn\n",
    "answers_on_one_line": b"10 1.5\nt\nY\n",
    "title_to_escape": b"20\n2\n(a) \\b) (c\n\ny\n",
    "long_title": b"10\n1\n" + forty * 5 + b"\ny\n",
    "empty_title": b"10\n1\n\ny\n",
    "input_ends": b"10\n",
    "no_input": b"",
    "non_numeric": b"abc\n1\nt\ny\n",
    "wide_feed": b"0\n5\nt\nn\n",
}
for name, data in dialogue_answers.items():
    write(out / "run", "uniform_" + name, uniform + b"\x1e" + uniform + b"\x1e" + data)
write(out / "run", "second_file_refused",
      uniform + b"\x1e" + b"0 0\n0 1\n" + b"\x1e" + answers)
# A first byte 0x01 asks for the field analysis and the noise model (see
# run_fuzz.cpp): the horn's patterns, and the same with a phase column.
def with_phases(data):
    lines = []
    for line in data.split(b"\n"):
        if line[:1].isdigit():
            angle = float(line.split()[0])
            line = line + b" %.3f" % (108 * math.cos(math.radians(angle)))
        lines.append(line)
    return b"\n".join(lines)


horn_e = (root / "examples" / "horn_E.txt").read_bytes()
horn_h = (root / "examples" / "horn_H.txt").read_bytes()
write(out / "run", "horn_fields", b"\x01" + horn_e + b"\x1e" + horn_h + b"\x1e" + answers)
write(out / "run", "horn_fields_phases",
      b"\x01" + with_phases(horn_e) + b"\x1e" + with_phases(horn_h) + b"\x1e" + answers)
write(out / "run", "null_in_both_planes",
      b"0 0\n90 1e308\n180 1e308\n" + b"\x1e" + b"0 0\n90 1e308\n180 1e308\n" + b"\x1e" + answers)

#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/.

corpus/reader/: one pattern file per seed: every pattern file of examples/
and of tests/expected/, plus small files that reach each way the reader
reads a line (CR-LF ends, Ctrl-Z, NUL bytes, lines of 80 and of more
characters, tabs, trailing words, text lines of every kind, refusals).

corpus/run/: one whole run per seed: E-plane file, byte 0x1e, H-plane
file, byte 0x1e, console answers, after a byte 0x01 for a run with the
field analysis, and for some byte 0x1e and the run's set-up (see
fuzz/run_fuzz.cpp: three bytes of flags, then the title and the diameters
given as options, separated by 0x1f). Each example pair with the answers
of examples/answers.txt, the horn with the field analysis (with and
without phases), the uniform feed with varied answers, and runs with every
page format, the CSV file, colour, title, quiet, the field analysis,
outputs to replace and the refused names.

corpus/nec/: the NEC-2 output files of the bundled decks (written by
nec2c, committed), and some of them with a set-up after byte 0x1e (see
fuzz/nec_fuzz.cpp: two bytes of flags, then the floor and the frequency).
The bundled helix is copied from examples/nec/.

corpus/import_feko/circular_*: small FEKO files of a circularly polarised
feed (either hand, with a linear field added, one slant linear), so that
the import targets reach the circular feeds' path.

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


# Runs with a set-up: (name, answers, first flags, second flags, words,
# third flags).
# First byte: page 0 eps, 1 pdf, 2 svg, 3 OUT.PDF; 4 --csv; 8 colour given,
# 16 --colour; 32 --quiet; 64 a page to replace; 128 a CSV file to replace.
# Second byte: 1 --title, 2 --dish, 4 --feed; 8 CSV named as the page, 16
# CSV named as the E-plane file, 32 page named as the H-plane file, 64 "--",
# 128 the field analysis and the noise model.
# Third byte: 1 --help, 2 --version, 4 page in a missing folder, 8 page
# named as a folder, 16 an unknown option, 32 --frequency, 64 the dish's
# flaws and the feed's position, 128 --beam-page; 256 is the fourth byte's
# bit 0, an offset dish.
EPS, PDF, SVG, UPPER_PDF = 0, 1, 2, 3
CSV, COLOUR_GIVEN, COLOUR, QUIET, OLD_PAGE, OLD_CSV = 4, 8, 16, 32, 64, 128
TITLE, DISH, FEED, CSV_AS_PAGE, CSV_AS_E, PAGE_AS_H, END, FIELDS = 1, 2, 4, 8, 16, 32, 64, 128
HELP, VERSION, MISSING_FOLDER, FOLDER, UNKNOWN, FREQUENCY, FLAWS, BEAM = 1, 2, 4, 8, 16, 32, 64, 128
OFFSET = 256
ask_all = b"10\n1\nMy (dish)\ny\n"
ask_page = b"My dish\nn\n"
setups = [
    ("pdf", ask_all, PDF, 0, []),
    ("pdf_colour_csv", ask_all, PDF | CSV | COLOUR_GIVEN | COLOUR, 0, []),
    ("svg", ask_all, SVG, 0, []),
    ("svg_mono_title", b"10\n1\n", SVG | COLOUR_GIVEN, TITLE, [b"<&> \"x\" 'y'"]),
    ("upper_pdf_replaced", ask_all, UPPER_PDF | OLD_PAGE, 0, []),
    ("eps_csv_replaced", ask_all, EPS | CSV | OLD_PAGE | OLD_CSV, 0, []),
    ("quiet", ask_all, QUIET, 0, []),
    ("quiet_csv_svg", ask_all, SVG | CSV | QUIET, 0, []),
    ("all_options", b"", PDF | CSV | COLOUR_GIVEN | COLOUR, TITLE | DISH | FEED | END,
     [b"Given title", b"12.5", b"1.25"]),
    ("diameters_given", ask_page, SVG | CSV, DISH | FEED, [b"", b"20", b"2"]),
    ("dish_not_a_number", b"", EPS, DISH | FEED, [b"", b"1e999", b"1"]),
    ("csv_as_page", ask_all, EPS | CSV | OLD_PAGE, CSV_AS_PAGE, []),
    ("csv_as_e_plane", ask_all, PDF | CSV, CSV_AS_E, []),
    ("page_as_h_plane", ask_all, SVG, PAGE_AS_H, []),
    ("title_of_escapes", b"10\n1\n", EPS | COLOUR_GIVEN, TITLE, [b"(\\) %% \t\xc3\xa9\x01 \\n"]),
    ("pdf_long_title", b"10\n1\n", PDF, TITLE, [forty * 3]),
    ("svg_long_title_colour", b"10\n1\n", SVG | COLOUR_GIVEN | COLOUR, TITLE, [forty * 3]),
    ("help", b"", EPS, 0, [], HELP),
    ("version", b"", EPS, 0, [], VERSION),
    ("help_and_unknown_option", b"", EPS, 0, [], HELP | UNKNOWN),
    ("page_in_missing_folder", ask_all, PDF | CSV, 0, [], MISSING_FOLDER),
    ("page_is_folder", ask_all, QUIET, 0, [], FOLDER),
    ("fields_quiet_pdf_csv", ask_all, PDF | CSV | QUIET, FIELDS, []),
    ("fields_svg_colour", ask_all, SVG | COLOUR_GIVEN | COLOUR, FIELDS, []),
    ("metres_csv", ask_page, EPS | CSV, DISH | FEED, [b"", b"3", b"0.3"], FREQUENCY),
    ("metres_flaws_quiet_csv", ask_page, SVG | CSV | QUIET, DISH | FEED | FIELDS, [b"", b"3", b"0.3"],
     FREQUENCY | FLAWS),
    ("flaws_pdf", ask_all, PDF | CSV, 0, [], FLAWS),
    ("metres_without_dish", ask_all, EPS, 0, [], FREQUENCY | FLAWS),
    ("offset_csv", ask_page, PDF | CSV, DISH | FEED, [b"", b"10", b"1"], OFFSET),
    ("offset_metres_quiet", ask_page, SVG | QUIET, DISH | FEED, [b"", b"0.8", b"0.03"], FREQUENCY | OFFSET),
    ("offset_asked_dish", ask_all, EPS, 0, [], OFFSET),
    ("offset_with_fields", ask_all, EPS, FIELDS, [], OFFSET),
    ("offset_rim_across_axis", ask_page, EPS, DISH | FEED, [b"", b"15", b"1"], OFFSET),
    ("offset_rim_impossible", ask_page, EPS, DISH | FEED, [b"", b"100", b"1"], OFFSET),
    ("offset_beam_page_pdf", ask_page, PDF | CSV, DISH | FEED, [b"", b"10", b"1"], OFFSET | BEAM),
    ("dish_m_not_positive", ask_page, EPS, DISH, [b"", b"-3"], FREQUENCY),
    ("beam_svg_csv", ask_all, SVG | CSV, 0, [], BEAM),
    ("beam_pdf_fields_quiet_csv", ask_all, PDF | CSV | QUIET | COLOUR_GIVEN | COLOUR, FIELDS, [], BEAM),
    ("beam_metres_flaws_csv", ask_page, EPS | CSV, DISH | FEED, [b"", b"3", b"0.3"], FREQUENCY | FLAWS | BEAM),
    ("beam_all_blocked", ask_page, PDF, DISH | FEED, [b"", b"10", b"12"], BEAM),
    ("beam_with_page_in_missing_folder", ask_all, SVG | CSV | OLD_CSV, 0, [], MISSING_FOLDER | BEAM),
]
for name, dialogue, first, second, words, *third in setups:
    write(out / "run", "setup_" + name,
          uniform + b"\x1e" + uniform + b"\x1e" + dialogue + b"\x1e" + bytes([first, second, (third or [0])[0] & 255, (third or [0])[0] >> 8]) +
          b"\x1f".join(words))
# The bundled horn in each format, colour and CSV, for the writers' curves.
horn_e = (root / "examples" / "horn_E.txt").read_bytes()
horn_h = (root / "examples" / "horn_H.txt").read_bytes()
for name, first in (("horn_pdf", PDF | CSV | COLOUR_GIVEN | COLOUR), ("horn_svg", SVG | COLOUR_GIVEN | COLOUR),
                    ("horn_eps_colour", EPS | COLOUR_GIVEN | COLOUR)):
    write(out / "run", "setup_" + name, horn_e + b"\x1e" + horn_h + b"\x1e" + answers + b"\x1e" + bytes([first, 0, 0, 0]))
# The horn's beam, and the NEC-2 feed's with its phases, in each format.
nec_e = (root / "examples" / "nec" / "dipole_reflector_E.txt").read_bytes()
nec_h = (root / "examples" / "nec" / "dipole_reflector_H.txt").read_bytes()
for name, e, h, first in (("horn_beam_eps", horn_e, horn_h, EPS | COLOUR_GIVEN | COLOUR),
                          ("nec_beam_pdf", nec_e, nec_h, PDF | CSV),
                          ("nec_beam_svg", nec_e, nec_h, SVG | COLOUR_GIVEN | COLOUR)):
    write(out / "run", "setup_" + name, e + b"\x1e" + h + b"\x1e" + answers + b"\x1e" + bytes([first, 0, BEAM, 0]))

# talvorin-nec runs with a set-up: (name, NEC file, flags, words, second
# flags). Flags: 1 --e-plane=0, 2 --e-plane=90; 4 --floor; 8 --frequency;
# 16 an E-plane file to replace, 32 an H-plane file to replace; 64 H named
# as E, 128 E named as the NEC file. Second: 1 --help, 2 --version, 4 "--",
# 8 values as separate arguments, 16 an unknown option, 32 no H-plane name.
nec_setups = [
    ("dipole_e_plane_90_floor", "dipole_reflector", 2 | 4, [b"40"]),
    ("dipole_e_plane_0_replaced", "dipole_reflector", 1 | 16 | 32, []),
    ("dipole_bad_floor", "dipole_reflector", 4, [b"400"]),
    ("dipole_floor_not_a_number", "dipole_reflector", 4, [b"deep"]),
    ("two_frequencies_chosen", "two_frequencies", 8, [b"", b"432"]),
    ("two_frequencies_missing", "two_frequencies", 8, [b"", b"1000"]),
    ("two_frequencies_not_chosen", "two_frequencies", 0, []),
    ("bad_frequency", "dipole_reflector", 8, [b"", b"-5"]),
    ("h_as_e", "dipole_reflector", 64, []),
    ("e_as_nec_file", "dipole_reflector", 128, []),
    ("one_plane_replaced", "one_plane", 16, []),
    ("help", "dipole_reflector", 0, [], 1),
    ("version", "dipole_reflector", 0, [], 2),
    ("separate_values_end_of_options", "two_frequencies", 2 | 4 | 8, [b"50", b"200"], 4 | 8),
    ("value_missing", "dipole_reflector", 4, [b""], 8),
    ("unknown_option", "dipole_reflector", 0, [], 16),
    ("two_names", "dipole_reflector", 0, [], 32),
    ("beam_sideways_e_plane_0", "beam_sideways", 1, []),
    ("minus_z_floor_340", "minus_z", 4, [b"340"]),
    ("helix_circular", "helix_2400", 0, [], 64),
    ("helix_linear", "helix_2400", 0, [], 128),
    ("dipole_circular", "dipole_reflector", 0, [], 64 | 8),
    ("crossed_circular_and_linear", "crossed_dipoles", 0, [], 64 | 128),
]
write(out / "nec", "helix_2400", (root / "examples" / "nec" / "helix_2400.out").read_bytes())
for name, source, flags, words, *more in nec_setups:
    nec = (out / "nec" / source).read_bytes()
    write(out / "nec", "setup_" + name, nec + b"\x1e" + bytes([flags, (more or [0])[0]]) + b"\x1f".join(words))


def feko_circular(hand, linear_added=0.0, turned_deg=0.0):
    """A FEKO far field of 7 thetas and 12 phis: the circular feed
    [A theta-hat - j s C phi-hat] e^(-j s phi) of hand s (0: none), A =
    cos^2, C = cos^3 (+0.01), plus a linear field along x turned by
    turned_deg, times linear_added."""
    head = (
        "##File Type: Far field\n##File Format: 8\n##Source: feed\n"
        "#Request Name: FarField1\n#Frequency:   1.29600000E+09\n#Coordinate System: Spherical\n"
        "#No. of Theta Samples: 7\n#No. of Phi Samples: 12\n#Result Type: Gain\n#No. of Header Lines: 1\n"
        '#  "Theta" "Phi" "Re(Etheta)" "Im(Etheta)" "Re(Ephi)" "Im(Ephi)" "Gain(Theta)" "Gain(Phi)" "Gain(Total)"\n'
    )
    rows = []
    for p in range(12):
        phi = 30.0 * p
        for t in range(7):
            theta = 30.0 * t
            c = max(math.cos(math.radians(theta)), 0.0)
            a, h = c ** 2 + 0.01, c ** 3 + 0.01
            turn = complex(math.cos(math.radians(phi)), -math.sin(math.radians(phi))) ** hand if hand else 0
            et = a * turn
            ep = -1j * hand * h * turn
            q = math.radians(phi - turned_deg)
            et += linear_added * a * math.cos(q)
            ep -= linear_added * h * math.sin(q)
            rows.append("%.8E %.8E %.8E %.8E %.8E %.8E 0 0 0\n" % (theta, phi, et.real, et.imag, ep.real, ep.imag))
    return (head + "".join(rows)).encode()


write(out / "import_feko", "circular_right", feko_circular(1))
write(out / "import_feko", "circular_left_with_linear", feko_circular(-1, -0.14))
write(out / "import_feko", "slant_linear", feko_circular(0, 1.0, 30.0))

# The openEMS reader's target (fuzz/openems_fuzz.cpp): six bytes that
# describe a file on a regular grid, then angles, frequencies and fields.
# Flags: 1 complex, 2 theta by phi, 4 no Frequency, 8 no E_phi, 16 single
# precision, 32 dimensions of 1, 64 integer fields, 128 no /Mesh/phi.
def openems_seed(flags, theta_count, phi_count, rank=0, frequencies=1, angles=None, rest=b""):
    head = bytes([flags, theta_count - 1, phi_count - 1, rank, frequencies, 0 if angles is None else 1])
    body = b""
    if angles is not None:
        for value in angles:
            body += (value & 0xFFFF).to_bytes(2, "little")
    return head + body + rest


openems_seeds = {
    "pair_phi_by_theta": openems_seed(0, 19, 4),
    "complex_theta_by_phi": openems_seed(1 | 2, 19, 4),
    "square_grid": openems_seed(0, 4, 4),
    "theta_of_rank_9": openems_seed(0, 19, 4, rank=8),
    "dimensions_of_1": openems_seed(32 | 16, 13, 8),
    "two_frequencies": openems_seed(0, 10, 4, frequencies=2),
    "no_frequency_attribute": openems_seed(4, 10, 4),
    "complex_crossed": openems_seed(1, 7, 4),
    "integer_fields": openems_seed(64, 10, 4),
    "no_phi": openems_seed(128, 10, 4),
    "one_direction": openems_seed(0, 1, 1),
    # theta 0, 90, not a number; phi 0, 90, 180, infinite.
    "angles_not_numbers": openems_seed(0, 3, 4, angles=[0, 90 * 64, 0x7FFF, 0, 90 * 64, 180 * 64, 0x7FFE]),
    "negative_frequency": openems_seed(0, 3, 4, angles=[0, 90 * 64, 180 * 64, 0, 90 * 64, 180 * 64, 270 * 64, -2000]),
}
for name, data in openems_seeds.items():
    write(out / "openems", name, data)

#!/usr/bin/env python3
"""Prints the efficiency table of a talvorin run, computed independently of
the program (the chain is in feedcheck.py): from its two leading blank lines
to its last row, without the dialogue, the pattern echo or the page.

Usage: check_table.py E_FILE H_FILE REFL_DIA FEED_DIA

For two files of "0 0" and "180 0" with diameters 10 and 0 it prints the
table of tests/expected/table_uniform_feed0.txt, the part between the last
line of the H-plane echo and the title question. compare_table.py, run by
CTest, holds it against the real executable's table on the bundled
examples.
"""
import sys

import feedcheck


def main():
    e_file, h_file, refl, feed = feedcheck.arguments(4, __doc__)
    _, _, res = feedcheck.analyse(e_file, h_file, float(refl), float(feed))
    sys.stdout.write(feedcheck.table_text(res))


if __name__ == '__main__':
    main()

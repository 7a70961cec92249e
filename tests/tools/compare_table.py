#!/usr/bin/env python3
"""Runs the real talvorin executable on two pattern files and holds its
efficiency table against the one that feedcheck.py computes independently:
the table must be the same to the byte, standing between the last line of
the H-plane echo and the title question. Exit status 0 when it is, 1 with
the first differing line otherwise.

Usage: compare_table.py TALVORIN E_FILE H_FILE REFL_DIA FEED_DIA
"""
import os
import subprocess
import sys
import tempfile

import feedcheck

TITLE_QUESTION = '\n Title line for output graph: '


def first_difference(actual, wanted):
    a, w = actual.split('\n'), wanted.split('\n')
    for k in range(max(len(a), len(w))):
        got = a[k] if k < len(a) else '(no line)'
        want = w[k] if k < len(w) else '(no line)'
        if got != want:
            return 'line %d of the table:\n  program: %r\n  checker: %r' % (k + 1, got, want)
    return ''


def main():
    exe, e_file, h_file, refl, feed = feedcheck.arguments(5, __doc__)
    _, _, res = feedcheck.analyse(e_file, h_file, float(refl), float(feed))
    wanted = feedcheck.table_text(res)

    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run([os.path.abspath(exe), os.path.abspath(e_file), os.path.abspath(h_file), 'out.eps'],
                             input=('%s\n%s\ntitle\nn\n' % (refl, feed)).encode('latin-1'),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work, timeout=60)
    out = run.stdout.decode('latin-1')
    if run.returncode != 0:
        sys.exit('talvorin ended with status %d:\n%s' % (run.returncode, run.stderr.decode('latin-1')))

    end = out.find(TITLE_QUESTION)
    start = out.rfind('\n\n  Half ', 0, end)
    if end < 0 or start < 0:
        sys.exit('no table before the title question in the output of talvorin')
    actual = out[start:end]
    if actual != wanted:
        sys.exit('the table of talvorin differs from the checker\'s at ' + first_difference(actual, wanted))
    print('table of %s and %s, dish %s, feed %s: the same' % (e_file, h_file, refl, feed))


if __name__ == '__main__':
    main()

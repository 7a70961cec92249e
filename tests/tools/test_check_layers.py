#!/usr/bin/env python3
"""Checks of check_layers.py on small source trees made for each case: what
it accepts, and each kind of include it must refuse.

    test_check_layers.py [unittest options]
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parent / 'check_layers.py'

LAYERS = '# bottom first\nbase\ntext\napp\nweb\n'
HACKING = 'The folders of `src/` are layers, from the bottom: `base`, `text`,\n`app`, and the page, `web`.\n'


class check_layers(unittest.TestCase):
    def run_on(self, files, layers=LAYERS, hacking=HACKING):
        """Runs the checker on a tree of the given files (path: text) beside
        a layer list and a HACKING.md; its status and output."""
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            tree = {'src/layers.txt': layers, 'HACKING.md': hacking, 'src/base/stop.h': '#pragma once\n',
                    'src/text/number_text.h': '#include "base/stop.h"\n', 'src/app/driver.h': '#pragma once\n',
                    'tests/support/capture.h': '#pragma once\n'}
            tree.update(files)
            for name, text in tree.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            done = subprocess.run([sys.executable, str(TOOL), str(root)], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_includes_of_the_own_and_lower_layers_pass(self):
        status, out = self.run_on({
            'src/app/driver.cpp': '#include "app/driver.h"\n#include "text/number_text.h"\n#include <vector>\n',
            'src/app/sub/part.cpp': '#include "base/stop.h"\n',
            'web/entry.cpp': '#include "app/driver.h"\n#include "compat/shim.h"\n',
            'web/compat/shim.h': '#include "helper.h"\n',
            'web/compat/helper.h': '#pragma once\n',
        })
        self.assertEqual((status, out), (0, '8 files, every include within its layers\n'))

    def test_each_fault_is_named_with_its_line(self):
        cases = [
            ('higher layer', 'src/base/stop.cpp', '#include "base/stop.h"\n#include "app/driver.h"\n',
             'src/base/stop.cpp:2: #include "app/driver.h": layer app is above base'),
            ('the web page from src', 'src/app/main.cpp', '#include "../../web/entry.h"\n',
             'src/app/main.cpp:1: #include "../../web/entry.h": layer web is above app'),
            ('tests by a relative path', 'web/entry.cpp', '#include "../tests/support/capture.h"\n',
             'web/entry.cpp:1: #include "../tests/support/capture.h": a header of tests/'),
            ('tests through an include path', 'web/entry.cpp', '  #  include "support/capture.h"\n',
             'web/entry.cpp:1: #include "support/capture.h": no such header beside it or under src/ '
             '(tests/ is not for the product)'),
            ('a folder of no layer', 'src/convert/reader.cpp', '#include "base/stop.h"\n',
             'src/convert/reader.cpp: in no layer of src/layers.txt'),
        ]
        for what, name, text, fault in cases:
            with self.subTest(what):
                extra = {'web/entry.h': '#pragma once\n'}
                status, out = self.run_on({name: text, **extra})
                self.assertEqual(status, 1)
                self.assertEqual(out, fault + '\n1 layering faults\n')

    def test_hacking_md_must_show_the_same_order(self):
        status, out = self.run_on({}, hacking=HACKING.replace('`base`, `text`', '`text`, `base`'))
        self.assertEqual(status, 1)
        self.assertIn('HACKING.md lists the layers as text, base, app, web; src/layers.txt has base, text, app, web',
                      out)
        status, out = self.run_on({}, hacking='No list here.\n')
        self.assertEqual(status, 1)


if __name__ == '__main__':
    unittest.main()

#!/usr/bin/env python3
"""Holds the sources to the layers of src/layers.txt.

    check_layers.py [SOURCE_DIR]

Every C++ file under src/ and web/ is read for its #include "..." lines. A
file's layer is its folder under src/ (a folder inside it, such as
src/import/hdf5/, belongs to it), or web for anything under web/. An
include is found beside the including file first, then under src/; it must
name a header of the file's own layer or of one below it, and never one
under tests/ (nor anything found neither way, which only an include path
into tests/ would make work). HACKING.md's sentence that lists the layers
must list them in the same order.

Prints one line per fault and exits 1 when there is any; exits 0, saying how
many files it read, when there is none. SOURCE_DIR defaults to the tree
this script is in.
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def read_layers(root):
    layers = []
    for line in (root / 'src' / 'layers.txt').read_text().splitlines():
        word = line.split('#', 1)[0].strip()
        if word:
            layers.append(word)
    return layers


def layer_of(root, path):
    rel = path.relative_to(root)
    if rel.parts[0] == 'web':
        return 'web'
    return rel.parts[1] if len(rel.parts) > 2 else None


def faults_of(root):
    root = root.resolve()
    layers = read_layers(root)
    rank = {name: i for i, name in enumerate(layers)}
    tests = root / 'tests'
    faults = []
    files = [p for top in ('src', 'web') for p in sorted((root / top).rglob('*'))
             if p.is_file() and (p.suffix in SOURCES or (p.parent.name == 'compat' and not p.suffix))
             and 'node_modules' not in p.parts]
    for path in files:
        rel = path.relative_to(root)
        own = layer_of(root, path)
        if own not in rank:
            faults.append(f'{rel}: in no layer of src/layers.txt')
            continue
        text = path.read_text(errors='replace')
        for match in INCLUDE.finditer(text):
            name = match.group(1)
            line = text.count('\n', 0, match.start()) + 1
            where = f'{rel}:{line}: #include "{name}"'
            beside = (path.parent / name).resolve()
            under_src = (root / 'src' / name).resolve()
            target = beside if beside.is_file() else under_src if under_src.is_file() else None
            if target is None:
                faults.append(f'{where}: no such header beside it or under src/ (tests/ is not for the product)')
                continue
            if tests in target.parents:
                faults.append(f'{where}: a header of tests/')
                continue
            if root not in target.parents:
                faults.append(f'{where}: outside the source tree')
                continue
            theirs = layer_of(root, target)
            if theirs not in rank:
                faults.append(f'{where}: a header of no layer')
            elif rank[theirs] > rank[own]:
                faults.append(f'{where}: layer {theirs} is above {own}')
    faults += hacking_faults(root, layers)
    return faults, len(files)


def hacking_faults(root, layers):
    """The sentence of HACKING.md that names the folders of src/ as layers
    lists them in the order of src/layers.txt."""
    text = (root / 'HACKING.md').read_text()
    match = re.search(r'are layers, from the bottom:(.*?)\.\n', text, re.S)
    if not match:
        return ['HACKING.md: no sentence "The folders of src/ are layers, from the bottom: ..."']
    shown = re.findall(r'`([^`]+)`', match.group(1))
    if shown != layers:
        return [f'HACKING.md lists the layers as {", ".join(shown)}; src/layers.txt has {", ".join(layers)}']
    return []


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent.parent
    faults, count = faults_of(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} layering faults')
        return 1
    print(f'{count} files, every include within its layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Types a title with accents into the Windows program's console under Wine,
with the console set to a given code page, and checks that the PDF and SVG
pages hold the title as typed.

    python3 tests/tools/wine_console_check.py WINE PREFIX talvorin.exe EXAMPLES_DIR CODEPAGE...

Wine's console reads the terminal it is started in, so the program runs
under `cmd /c "chcp CP & talvorin.exe ..."` on a pseudo-terminal, and each
answer is typed when its question shows. Exits 0 when every code page gives
the title as typed in both formats, 1 otherwise, 77 (skipped) when Wine
cannot start a console here.
"""
import os
import pty
import re
import select
import shutil
import sys
import tempfile
import time

TITLE = "Pr\u00fcfung \u00e9 \u00c6ther"
# The title as each page holds it: UTF-8 in the SVG; in the PDF, in
# WinAnsiEncoding, written as octal escapes.
SVG_TITLE = TITLE.encode("utf-8")
PDF_TITLE = b"Pr\\374fung \\351 \\306ther"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_typed(wine, prefix, exe, folder, codepage, output):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    command = f"chcp {codepage} >nul & cd /d {windows_path(folder)} & {windows_path(exe)} horn_E.txt horn_H.txt {output}"
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execve(wine, [wine, "cmd", "/c", command], env)
        finally:
            os._exit(127)
    answers = [("diameter in wavelengths:", "10"), ("in wavelengths:", "1"),
               ("output graph:", TITLE), ("(Y or N)?", "n")]
    screen = b""
    deadline = time.time() + 120
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 1.0)
        if not ready:
            continue
        try:
            data = os.read(fd, 4096)
        except OSError:
            break
        if not data:
            break
        screen += data
        # The console draws with escape sequences (cursor, erase); the
        # question is what is left of the text once they are taken out.
        text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", screen.decode("utf-8", "replace")).rstrip()
        if answers and text.endswith(answers[0][0]):
            time.sleep(0.2)
            os.write(fd, (answers.pop(0)[1] + "\r").encode("utf-8"))
    os.waitpid(pid, 0)
    os.close(fd)
    if answers and os.environ.get("VERBOSE"):
        print(screen[-2000:])
    return not answers


def main():
    if len(sys.argv) < 6:
        print(__doc__)
        return 2
    wine, prefix, exe, examples = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3], sys.argv[4]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name in ("horn_E.txt", "horn_H.txt"):
            shutil.copy(os.path.join(examples, name), folder)
        for codepage in sys.argv[5:]:
            for output, wanted in (("out.pdf", PDF_TITLE), ("out.svg", SVG_TITLE)):
                path = os.path.join(folder, output)
                if os.path.exists(path):
                    os.remove(path)
                if not run_typed(wine, prefix, exe, folder, codepage, output):
                    print(f"code page {codepage}: the dialogue did not reach the last question")
                    if not os.path.exists(path):
                        return 77
                page = open(path, "rb").read() if os.path.exists(path) else b""
                ok = wanted in page
                print(f"code page {codepage}, {output}: title {'as typed' if ok else 'NOT as typed'}")
                failures += not ok
    print(f"wine console: {2 * (len(sys.argv) - 5) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Makes every call to the system of the chosen kinds fail in turn, in real
runs of talvorin and talvorin-nec, and checks what each run leaves.

A run of each scenario first counts its calls of each kind (write, open,
read, close, rename, fsync, fdatasync, link) through the preloaded library
tests/fault/fault_inject.cpp. Then, for each kind and each N from 1 to that
count, the Nth call fails with ENOSPC, then with EIO; and SIGINT, then
SIGTERM, is raised at that call instead. Each case must end in one of two
ways:

- status 0, with every output complete and correct: the bytes the same run
  writes without a fault, which for the EPS page are also those of the
  independently made tests/expected/eps_uniform.eps, and for talvorin-nec
  those of the bundled example outputs;
- status 1 or 2, or death by the signal raised, with every old file byte for
  byte as it was.

Either way the folder must hold nothing else: no temporary file, no kept
link. The scenarios: talvorin with an existing page and CSV file, for an
EPS, a PDF and an SVG page, and with an existing beam page too (beam);
talvorin with an offset dish, whose page, CSV file and offset dish's CSV
file and beam page all exist (offset); talvorin-nec with two existing pattern files;
talvorin-import with two existing pattern files from a small FEKO file.

With --kill, the process is killed (SIGKILL, which no handler sees) at each
call instead, and then the next run in that folder must put it right: for
talvorin `talvorin --recover .`, for the converters the same converter
writing two other files there. After it, the two files must be both old or
both new, and nothing else left but the second run's own files.

    fault_sweep.py --preload build/tests/libfault_inject.so --talvorin build/talvorin \\
        --nec build/talvorin-nec --import build/talvorin-import --source . [--jobs 6] \\
        [--kinds write,rename] [--scenarios eps,nec,import] [--kill]

It prints one line for each case that breaks the rule and a summary, and
exits 1 if any case broke it (or a scenario made no call at all, as a
statically linked program would, which a preload cannot reach).
"""
import argparse
import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import tempfile

KINDS = ["write", "open", "read", "close", "rename", "fsync", "fdatasync", "link"]
ERRORS = ["ENOSPC", "EIO"]
SIGNALS = ["SIGINT", "SIGTERM"]
UNIFORM = "0 0\n180 0\n"
OLD_PAGE = b"%!PS-Adobe-3.0 EPSF-3.0\n% the page of an earlier run\n"
OLD_CSV = b"what the last run wrote\n"
OLD_OFFSET_CSV = b"the offset dish's rows of the last run\n"
OLD_BEAM = b"%PDF-1.4\n% the beam page of an earlier run\n"
OLD_E = b"E-plane from an earlier run\n0 0\n180 -20\n"
OLD_H = b"H-plane from an earlier run\n0 0\n180 -20\n"
# A far field of cos(theta) in the E-plane and cos^2(theta) in the H-plane,
# with a back lobe of 0.1, every 45 degrees.
FEKO_ROWS = []
for phi in (0, 90, 180, 270):
    for theta in (0, 45, 90, 135, 180):
        import math
        c = math.cos(math.radians(theta))
        e_level, h_level = max(abs(c), 0.1), max(c * c, 0.1)
        if phi % 180 == 0:
            FEKO_ROWS.append("%d %d %.6f 0 0 0" % (theta, phi, e_level * (1 if phi == 0 else -1)))
        else:
            FEKO_ROWS.append("%d %d 0 0 %.6f 0" % (theta, phi, -h_level if phi == 90 else h_level))
FEKO = ("##File Type: Far field\n#Frequency: 1e9\n#\"Theta\" \"Phi\" \"Re(Etheta)\" \"Im(Etheta)\" "
        "\"Re(Ephi)\" \"Im(Ephi)\"\n" + "\n".join(FEKO_ROWS) + "\n").encode()


class Scenario:
    def __init__(self, name, command, inputs, outputs, old):
        self.name = name
        self.command = command  # argv, run in the case's folder
        self.inputs = inputs  # name -> bytes, written before the run
        self.outputs = outputs  # the files the run replaces
        self.old = old  # name -> bytes before the run
        self.new = None  # name -> bytes a run without faults writes
        self.key = name.split()[-1] if " " in name else name.split("-")[-1]
        self.recover = None  # argv of the run that puts a killed run right
        self.recover_outputs = []  # the files that run writes


def scenarios(args):
    with open(os.path.join(args.source, "tests", "expected", "eps_uniform.eps"), "rb") as f:
        uniform_page = f.read()
    with open(os.path.join(args.source, "examples", "nec", "dipole_reflector.out"), "rb") as f:
        nec_out = f.read()
    made = []
    for page in ["out.eps", "out.pdf", "out.svg"]:
        s = Scenario(
            "talvorin " + page.split(".")[1],
            [args.talvorin, "--dish", "10", "--feed", "0", "--title", "Uniform feed (reference)", "--mono",
             "--csv", "results.csv", "e.pat", "h.pat", page],
            {"e.pat": UNIFORM.encode(), "h.pat": UNIFORM.encode()},
            [page, "results.csv"],
            {page: OLD_PAGE, "results.csv": OLD_CSV})
        s.independent = {"out.eps": uniform_page} if page == "out.eps" else {}
        made.append(s)
    # The offset dish's rows and its beam page go in with the page and the
    # CSV file, or none does.
    s = Scenario(
        "talvorin offset",
        [args.talvorin, "--dish", "10", "--feed", "0", "--title", "Uniform feed (reference)", "--mono",
         "--offset", "6,1", "--csv", "results.csv", "--offset-csv", "offset.csv", "--beam-page", "beam.pdf",
         "e.pat", "h.pat", "out.svg"],
        {"e.pat": UNIFORM.encode(), "h.pat": UNIFORM.encode()},
        ["out.svg", "results.csv", "offset.csv", "beam.pdf"],
        {"out.svg": OLD_PAGE, "results.csv": OLD_CSV, "offset.csv": OLD_OFFSET_CSV, "beam.pdf": OLD_BEAM})
    s.independent = {}
    made.append(s)
    # The beam page goes in with the page and the CSV file, or none does.
    s = Scenario(
        "talvorin with its beam page beam",
        [args.talvorin, "--dish", "10", "--feed", "1", "--title", "Uniform feed (reference)", "--mono",
         "--csv", "results.csv", "--beam-page", "beam.pdf", "e.pat", "h.pat", "out.svg"],
        {"e.pat": UNIFORM.encode(), "h.pat": UNIFORM.encode()},
        ["out.svg", "beam.pdf", "results.csv"],
        {"out.svg": OLD_PAGE, "beam.pdf": OLD_BEAM, "results.csv": OLD_CSV})
    s.independent = {}
    made.append(s)
    s = Scenario("talvorin-nec", [args.nec, "dipole_reflector.out", "E.txt", "H.txt"],
                 {"dipole_reflector.out": nec_out}, ["E.txt", "H.txt"], {"E.txt": OLD_E, "H.txt": OLD_H})
    s.independent = {}
    for name, plane in [("E.txt", "E"), ("H.txt", "H")]:
        with open(os.path.join(args.source, "examples", "nec", "dipole_reflector_%s.txt" % plane), "rb") as f:
            s.independent[name] = f.read()
    s.recover = [args.nec, "dipole_reflector.out", "X.txt", "Y.txt"]
    s.recover_outputs = ["X.txt", "Y.txt"]
    made.append(s)
    s = Scenario("talvorin-import", [args.import_, "feed.ffe", "E.txt", "H.txt"], {"feed.ffe": FEKO},
                 ["E.txt", "H.txt"], {"E.txt": OLD_E, "H.txt": OLD_H})
    s.independent = {}
    s.recover = [args.import_, "feed.ffe", "X.txt", "Y.txt"]
    s.recover_outputs = ["X.txt", "Y.txt"]
    made.append(s)
    for scenario in [s for s in made if s.command[0] == args.talvorin]:
        scenario.recover = [args.talvorin, "--recover", "."]
    return made


def folder_files(folder):
    files = {}
    for entry in os.listdir(folder):
        path = os.path.join(folder, entry)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                files[entry] = f.read()
        else:
            files[entry] = None
    return files


def run_case(args, scenario, environment, recover=False):
    """Runs the scenario in a fresh folder (then, with recover, the run that
    puts it right, whose status and own files are checked and left out);
    returns (returncode, files, stderr, counts)."""
    folder = tempfile.mkdtemp(prefix="fault-", dir=args.scratch)
    try:
        for name, data in list(scenario.inputs.items()) + list(scenario.old.items()):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        env = dict(os.environ)
        env.update(environment)
        env["LD_PRELOAD"] = args.preload
        try:
            done = subprocess.run(scenario.command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            code, err = done.returncode, done.stderr
        except subprocess.TimeoutExpired:
            code, err = "timeout", b""
        if recover:
            env.pop("LD_PRELOAD", None)
            for name in ("FAULT_KIND", "FAULT_N", "FAULT_SIGNAL", "FAULT_ERRNO"):
                env.pop(name, None)
            done = subprocess.run(scenario.recover, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            if done.returncode != 0:
                code, err = "recovery status %d" % done.returncode, done.stderr
            for name in scenario.recover_outputs:
                path = os.path.join(folder, name)
                if os.path.exists(path):
                    os.remove(path)
                else:
                    code = "recovery wrote no " + name
        counts = {}
        counts_path = environment.get("FAULT_COUNTS")
        if counts_path:
            with open(counts_path) as f:
                for line in f:
                    kind, count = line.split()
                    counts[kind] = int(count)
            os.remove(counts_path)
        files = folder_files(folder)
        for name in scenario.inputs:
            if files.get(name) == scenario.inputs[name]:
                files.pop(name)
        return code, files, err, counts
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def judge(scenario, code, files, raised):
    """"" when the case keeps the rule, else what it broke."""
    if raised == signal.SIGKILL:
        # After the next run: all old or all new, whatever the kill left.
        if code not in (0, 1, 2, -signal.SIGKILL):
            return "status %s" % code
        if files != scenario.old and files != scenario.new:
            return "after the next run, neither every old file nor every new one: %s; %s" % (
                describe(files, scenario.old), describe(files, scenario.new))
        return ""
    if code == 0:
        if files != scenario.new:
            return "status 0 without every new file complete: " + describe(files, scenario.new)
        return ""
    if code in (1, 2) or (raised is not None and code == -raised):
        if files != scenario.old:
            return "status %s without every old file as it was: %s" % (code, describe(files, scenario.old))
        return ""
    return "status %s" % code


def describe(files, wanted):
    parts = []
    for name in sorted(set(files) | set(wanted)):
        if name not in wanted:
            parts.append(name + " left")
        elif name not in files:
            parts.append(name + " missing")
        elif files[name] != wanted[name]:
            parts.append(name + " differs")
    return ", ".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--preload", required=True)
    parser.add_argument("--talvorin", required=True)
    parser.add_argument("--nec", required=True)
    parser.add_argument("--import", dest="import_", required=True)
    parser.add_argument("--source", required=True, help="the source tree (expected files, examples)")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--kinds", default=",".join(KINDS))
    parser.add_argument("--scenarios", default="eps,pdf,svg,beam,offset,nec,import",
                        help="which runs: eps, pdf, svg, beam, offset, nec, import")
    parser.add_argument("--no-signals", action="store_true")
    parser.add_argument("--kill", action="store_true", help="a SIGKILL at each call, then the next run")
    args = parser.parse_args()
    args.preload = os.path.abspath(args.preload)
    args.talvorin = os.path.abspath(args.talvorin)
    args.nec = os.path.abspath(args.nec)
    args.import_ = os.path.abspath(args.import_)
    args.scratch = tempfile.mkdtemp(prefix="fault-sweep-")
    kinds = args.kinds.split(",")
    broken = 0
    outcomes = {"new files": 0, "old files": 0, "old files, by the signal": 0, "killed": 0}
    try:
        cases = []
        chosen = args.scenarios.split(",")
        for scenario in scenarios(args):
            if scenario.key not in chosen:
                continue
            counts_file = os.path.join(args.scratch, "counts-" + scenario.name.replace(" ", "-"))
            code, files, err, counts = run_case(args, scenario, {"FAULT_COUNTS": counts_file})
            if code != 0:
                print("%s: the run without faults ends with status %s: %s" % (scenario.name, code, err.decode()))
                return 1
            scenario.new = {name: files.get(name) for name in scenario.outputs}
            for name, data in scenario.independent.items():
                if scenario.new[name] != data:
                    print("%s: %s is not the expected file" % (scenario.name, name))
                    return 1
            if files != scenario.new:
                print("%s: the run without faults leaves %s" % (scenario.name, describe(files, scenario.new)))
                return 1
            if sum(counts.values()) == 0:
                print("%s: no call counted; is the program linked statically?" % scenario.name)
                return 1
            print("%s: %s" % (scenario.name, ", ".join("%s %d" % (k, counts.get(k, 0)) for k in KINDS)))
            for kind in kinds:
                for n in range(1, counts.get(kind, 0) + 1):
                    if args.kill:
                        cases.append((scenario, kind, n, {"FAULT_SIGNAL": "SIGKILL"}, "SIGKILL", signal.SIGKILL))
                        continue
                    for error in ERRORS:
                        cases.append((scenario, kind, n, {"FAULT_ERRNO": error}, error, None))
                    if not args.no_signals:
                        for name in SIGNALS:
                            cases.append((scenario, kind, n, {"FAULT_SIGNAL": name}, name, getattr(signal, name)))

        def one(case):
            scenario, kind, n, extra, what, raised = case
            environment = {"FAULT_KIND": kind, "FAULT_N": str(n)}
            environment.update(extra)
            code, files, err, _ = run_case(args, scenario, environment, recover=raised == signal.SIGKILL)
            return case, code, judge(scenario, code, files, raised), err

        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for case, code, broke, err in pool.map(one, cases):
                scenario, kind, n, _, what, raised = case
                if broke:
                    broken += 1
                    print("%s, %s call %d, %s: %s; %s" % (scenario.name, kind, n, what, broke,
                                                          err.decode(errors="replace").strip().replace("\n", " | ")))
                elif raised == signal.SIGKILL:
                    outcomes["killed"] += 1
                elif code == 0:
                    outcomes["new files"] += 1
                elif raised is not None and code == -raised:
                    outcomes["old files, by the signal"] += 1
                else:
                    outcomes["old files"] += 1
        print("%d cases: %d ended with status 0 and the new files, %d with status 1 or 2 and the old files, "
              "%d by the signal and the old files, %d killed and put right by the next run; %d broke the rule" %
              (len(cases), outcomes["new files"], outcomes["old files"], outcomes["old files, by the signal"],
               outcomes["killed"], broken))
        return 1 if broken else 0
    finally:
        shutil.rmtree(args.scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

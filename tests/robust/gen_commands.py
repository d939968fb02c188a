#!/usr/bin/env python3
"""Random command files from the statement grammar, run through the program.

The keywords, SET options and device names are read from the sources, so a new
statement is exercised as soon as it is in the table. Each file mixes every
statement with plausible, extreme and malformed arguments, text escapes and
inline LOAD data. Every run must end within the time limit, write at most the
output limit, and end with status 0, 1 or 2 (never a signal: a crash or a
sanitizer report fails).

    gen_commands.py --program PATH/xqos2 --src SRC_DIR [--seeds A:B] [--keep DIR]
    gen_commands.py --src SRC_DIR --print SEED     (shows the file of one seed)
    gen_commands.py --program PATH/xqos2 --src SRC_DIR --files PATH...
        (runs the given command files, or every file in the given folders, such
        as the fuzz corpora, under the same limits, each on the next device)
"""
import argparse
import os
import random
import re
import resource
import subprocess
import sys
import tempfile
import time

TIME_LIMIT = 10.0
OUTPUT_LIMIT = 100 * 1024 * 1024


def grammar(src):
    def scan(path, pattern):
        with open(os.path.join(src, path)) as f:
            return re.findall(pattern, f.read())

    keywords = scan("frontend/interpreter.cpp", r'\{"([A-Z0-9]+)", stmt_')
    options = scan("frontend/set_options.cpp", r'\{"([A-Z0-9_]+)", set_')
    devices = []
    for folder in ("devices", "raster"):
        for name in sorted(os.listdir(os.path.join(src, folder))):
            if name.endswith(".cpp"):
                devices += scan(os.path.join(folder, name), r'\.name = "([A-Z0-9]+)"')
                devices += scan(os.path.join(folder, name), r'_row\("([A-Z0-9]+)"')
    return keywords, options, sorted(set(devices))


NUMBERS = ["0", "1", "-1", "0.5", "2.5", "10", "100", "1e-30", "1e30", "1e37", "-1e37", "1e38",
           "3.4e38", "2147483647", "-2147483648", "1e-7", "2.1e-7", "0.0001", "nan", "inf",
           ".", "-", "1e", "+", "7.99", "360", "-720", "65536", "1e5", "1e6"]
WORDS = ["AUTO", "LIN", "LOG", "RAD", "POL", "BAR", "STA", "RAN", "ON", "OFF", "TOP", "BOTTOM",
         "LEFT", "RIGHT", "CENTER", "H", "C", "S", "N", "L", "B", "RED", "BLUE", "BLACK", "XOR",
         "CONTOUR", "3D", "SURFACE", "PIE", "LINE", "SYMBOL", "1", "2", "3"]
ESCAPES = ["\\\\", "\\^", "\\_", "\\|alpha|", "\\|pi|", "\\|deg|", "\\|nosuch|", "\\F(ROMAN)",
           "\\F(../x)", "\\F()", "\\s", "\\b", "\\", "\\|", "\u00b0", "\u03b1", "\xff\xfe"]


def number(r):
    if r.random() < 0.6:
        return r.choice(NUMBERS)
    return repr(r.uniform(-20, 20))[:10]


def text(r):
    parts = []
    for _ in range(r.randint(0, 6)):
        parts.append(r.choice(ESCAPES) if r.random() < 0.4 else
                     r.choice(["A", "x2", "Title", "$1", "#", "=#", " ", "Hello world"]))
    return "".join(parts)


def args(r):
    kind = r.random()
    if kind < 0.5:
        return ",".join(number(r) for _ in range(r.randint(0, 5)))
    if kind < 0.7:
        return r.choice(WORDS) + ("," + number(r) if r.random() < 0.5 else "")
    if kind < 0.9:
        return text(r)
    return "".join(chr(r.randint(1, 255)) for _ in range(r.randint(0, 300)))


def load_block(r, lines):
    lines.append("LOAD:*" + r.choice(["", ",1,2", ",1,2,3", ",X=X*2", ",Y=LOG(Y)", ",3,1,2"]))
    for _ in range(r.randint(0, 40)):
        lines.append(" ".join(number(r) for _ in range(r.randint(0, 4))))
    if r.random() < 0.9:
        lines.append("*")


def command_file(seed, keywords, options, devices):
    r = random.Random(seed)
    lines = []
    if r.random() < 0.7:
        lines.append("SET:DEVICE=" + r.choice(devices))
    lines.append("NAME:")
    for _ in range(r.randint(5, 60)):
        k = r.random()
        if k < 0.1:
            lines.append("SET:" + r.choice(options) + "=" + r.choice([number(r), r.choice(WORDS),
                                                                      r.choice(devices), text(r)]))
        elif k < 0.17:
            load_block(r, lines)
        elif k < 0.2:
            lines.append(r.choice(["DEBUG:ON", "DEBUG:3", "DEBUG:OFF", "DEBUG:dbg.txt",
                                   "DEBUG:cmd", "DEBUG:/dev/full"]))
        elif k < 0.22:
            lines.append(r.choice(["LOAD:nosuch.dat", "LOAD:data.dat", "SCAN:data.dat",
                                   "TEXT:data.dat", "LOAD:/dev/null", "LOAD:."]))
        elif k < 0.25:
            lines.append("# " + text(r))
        else:
            kw = r.choice(keywords)
            if kw in ("STOP", "EXIT", "PAUSE") and r.random() < 0.8:
                continue  # keep most files going past their first page
            lines.append(kw.lower() if r.random() < 0.05 else kw + ":" + args(r))
    return "\n".join(lines) + "\n"


def limit():
    resource.setrlimit(resource.RLIMIT_FSIZE, (OUTPUT_LIMIT, OUTPUT_LIMIT))


def run_seed(program, seed, grammar_, keep):
    text_ = command_file(seed, *grammar_)
    problem, seconds = run_file(program, text_.encode("latin-1", errors="replace"), [])
    if problem and keep:
        os.makedirs(keep, exist_ok=True)
        with open(os.path.join(keep, f"seed{seed}.cmd"), "w", encoding="latin-1",
                  errors="replace") as f:
            f.write(text_)
    return problem, seconds


def run_file(program, content, options):
    """Runs one command file (bytes) under the limits: (problem or None, seconds)."""
    with tempfile.TemporaryDirectory(prefix="k7gen") as d:
        with open(os.path.join(d, "cmd"), "wb") as f:
            f.write(content)
        with open(os.path.join(d, "data.dat"), "w") as f:
            f.write("1 2 3\n2 4 9\n3 1 5\n")
        env = dict(os.environ, SOURCE_DATE_EPOCH="0")
        start = time.monotonic()
        problem = None
        try:
            p = subprocess.run([program, *options, "-Fplot", "cmd"], cwd=d, env=env,
                               timeout=TIME_LIMIT,
                               stdin=subprocess.DEVNULL, capture_output=True, preexec_fn=limit)
            if p.returncode not in (0, 1, 2):
                problem = f"status {p.returncode}: {p.stderr[-2000:].decode(errors='replace')}"
            size = os.path.getsize(os.path.join(d, "plot")) if os.path.exists(
                os.path.join(d, "plot")) else 0
            if size >= OUTPUT_LIMIT:
                problem = f"wrote {size} bytes"
        except subprocess.TimeoutExpired:
            problem = f"still running after {TIME_LIMIT} s"
        return problem, time.monotonic() - start


# A slash before a name (/dev, /tmp, ../x): a path that may leave the run's
# folder. A slash before a digit or # is a division in an expression.
PATH_OUTSIDE = re.compile(rb"/[^0-9#\s]")

# SET:PAUSE (or any leading part of it: P, PA ...) with a number of seconds.
TIMED_PAUSE = re.compile(rb"(?im)^set:p(a(u(s(e)?)?)?)?=[ +]*[0-9]*[1-9]")


def run_files(program, paths, devices):
    """Runs every file under paths, each on the next device of the list."""
    files = []
    for p in paths:
        if os.path.isdir(p):
            files += sorted(os.path.join(p, n) for n in os.listdir(p))
        else:
            files.append(p)
    # The display has no window here and would only end the run.
    devices = [dv for dv in devices if dv not in ("VGA", "EGA", "CGAC")] or ["HPGL"]
    failures = skipped = 0
    slowest = (0.0, None)
    for i, path in enumerate(files):
        with open(path, "rb") as f:
            content = f.read()
        # A fuzz input may name any path (NAME:/x, DEBUG:/y, LOAD:/dev/urandom):
        # only files whose names stay in the run's own folder are run.
        # A timed pause between pages waits as asked (up to a minute a page).
        if PATH_OUTSIDE.search(content) or TIMED_PAUSE.search(content):
            skipped += 1
            continue
        device = devices[i % len(devices)]
        problem, seconds = run_file(program, content, ["-D" + device])
        slowest = max(slowest, (seconds, path))
        if problem:
            failures += 1
            print(f"{path} on {device}: {problem}")
    print(f"{len(files) - skipped} files run, {skipped} naming paths outside or timed pauses left out, "
          f"{failures} failing, slowest {slowest[1]} ({slowest[0]:.2f} s)")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program")
    ap.add_argument("--src", required=True)
    ap.add_argument("--seeds", default="1:40")
    ap.add_argument("--keep")
    ap.add_argument("--print", type=int)
    ap.add_argument("--files", nargs="+")
    a = ap.parse_args()
    g = grammar(a.src)
    if not all(g):
        sys.exit("could not read the statement tables from " + a.src)
    if a.print is not None:
        sys.stdout.write(command_file(a.print, *g))
        return
    if a.files:
        sys.exit(1 if run_files(os.path.abspath(a.program), a.files, g[2]) else 0)
    lo, hi = (int(x) for x in a.seeds.split(":"))
    failures = 0
    slowest = (0.0, None)
    for seed in range(lo, hi):
        problem, seconds = run_seed(os.path.abspath(a.program), seed, g, a.keep)
        slowest = max(slowest, (seconds, seed))
        if problem:
            failures += 1
            print(f"seed {seed}: {problem}")
    print(f"{hi - lo} files, {failures} failing, slowest seed {slowest[1]} ({slowest[0]:.2f} s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks a gnuplot data file, and the script that plots it, with gnuplot.

DATA holds integer coordinate pairs, one polyline per block of lines, blocks
separated by empty lines.  -s names the script written with it; without -s
the program's standard script is used (ranges 0..1000 x 0..800, the data
file k7plot.gnu, plotted with lines).

  1. Every data line is empty or exactly two integers; points outside the
     script's xrange/yrange (gnuplot would clip them) fail.
  2. gnuplot runs the script unchanged, in a scratch folder where the data
     file has the name(s) the script plots, with a PNG terminal set first
     (pngcairo, else png; with neither, the "unknown" terminal and no PNG);
     it must exit 0 and print nothing.  Standard input is empty, so a
     "pause -1" returns at once.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import checkerlib

STANDARD_SCRIPT = """set samples 32568
set xrange [0:1000]
set yrange [0:800]
set noxtics
set noytics
set nokey
plot "k7plot.gnu" with lines
pause -1
exit
"""
RANGE = r"set\s+%s\s*\[\s*([-+\d.eE]+)\s*:\s*([-+\d.eE]+)\s*\]"
PAIR = re.compile(rb"[ \t]*([+-]?\d+)[ \t]+([+-]?\d+)[ \t]*\r?")


def check_data(data, script, v):
    xr = re.search(RANGE % "xrange", script)
    yr = re.search(RANGE % "yrange", script)
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    else:
        v.fail("data: the last line has no newline")
    blocks = points = outside = 0
    bad = []
    in_block = False
    for no, line in enumerate(lines, 1):
        if not line.strip(b" \t\r"):
            in_block = False
            continue
        m = PAIR.fullmatch(line)
        if not m:
            bad.append(f"data: line {no} is not two integers: {line[:60]!r}")
            continue
        blocks += not in_block
        in_block = True
        points += 1
        x, y = int(m.group(1)), int(m.group(2))
        if (xr and not float(xr.group(1)) <= x <= float(xr.group(2))) or \
           (yr and not float(yr.group(1)) <= y <= float(yr.group(2))):
            outside += 1
    v.say(f"data: {blocks} polyline(s), {points} point(s)")
    for b in bad[:20]:
        v.fail(b)
    if len(bad) > 20:
        v.fail(f"data: {len(bad) - 20} more bad lines")
    if outside:
        v.fail(f"data: {outside} point(s) outside the script's xrange/yrange")


def terminal():
    p = subprocess.run(["gnuplot", "-e", "set terminal"], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    listed = set(re.findall(r"^\s*(\S+)\s", p.stdout.decode("latin-1"), re.M))
    for t in ("pngcairo", "png"):
        if t in listed:
            return t
    return None


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("-s", "--script", help="the gnuplot script (default: the standard one)")
    ap.add_argument("--size", default="1000x800", help="PNG size WxH (default 1000x800)")
    a = checkerlib.parse(ap)
    if not re.fullmatch(r"\d+x\d+", a.size):
        ap.error("--size wants WxH")
    if a.script and not os.path.isfile(a.script):
        ap.error("no such file: " + a.script)
    checkerlib.need("gnuplot", "gnuplot-nox")
    v = checkerlib.Verdict(a.quiet)
    script = STANDARD_SCRIPT
    if a.script:
        with open(a.script, "rb") as f:
            script = f.read().decode("latin-1")
    with open(a.file, "rb") as f:
        check_data(f.read(), script, v)

    names = set(re.findall(r"""(?:^\s*(?:re)?plot\s+|,\s*)['"]([^'"/]+)['"]""", script, re.M))
    term = terminal()
    out = os.path.abspath(a.out)
    tmp = tempfile.mkdtemp(prefix="check_gnuplot.")
    try:
        for name in names or {"k7plot.gnu"}:
            shutil.copyfile(a.file, os.path.join(tmp, name))
        with open(os.path.join(tmp, "script.gp"), "w", encoding="latin-1") as f:
            f.write(script)
        if term:
            first = "set terminal %s size %s; set output '%s'" % (term, a.size.replace("x", ","),
                                                                  out.replace("'", "''"))
        else:
            v.say("note: gnuplot has no PNG terminal; only checking that it reads the script")
            first = "set terminal unknown"
        if os.path.exists(out):
            os.remove(out)
        p = subprocess.run(["gnuplot", "-e", first, "script.gp"], cwd=tmp, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        said = p.stdout.decode("latin-1").strip()
        if p.returncode != 0 or said:
            v.fail(f"gnuplot (exit {p.returncode}) said:\n{said[:2000]}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if term:
        if os.path.isfile(out) and os.path.getsize(out) > 0:
            v.say(f"wrote {a.out} (terminal {term})")
        else:
            v.fail("gnuplot wrote no PNG")
    return v.finish("gnuplot accepts " + a.file)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Autoscaling over a whole plot and clipping to the axes, seen through the readers.

Five stock series of very different ranges (tests/golden/plot_five_stocks),
one YAXIS:AUTO, a LOAD each, inside a FRAME. Each run is drawn on SVG, PDF,
PNG and HP-GL; the format's checker must accept the page and render it, and
the rendered picture is read:

  - the frame is the rectangle of the axes: the longest rows and columns of ink;
  - "fit": with SET:AUTOSCALE=PLOT a column through the middle of the frame
    crosses all five series inside it (fitting the first LOAD only shows one);
  - "clip": with SET:CLIP=AXES no ink lies above the frame or right of it
    beyond the half of a tick label (the plots have no title), also with an
    explicit axis the data overrun and with symbols and error bars; the same
    plot without the option does overrun, so the check sees what it looks for.

  fit_and_clip_test.py PROGRAM SOURCE_DIR [--no-render]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "checkers"))
import checkerlib  # noqa: E402

FIXTURE = os.path.join(HERE, "..", "golden", "plot_five_stocks")
XLEN = 6.5  # inches: the X axis, the frame's width

DEVICES = [  # device, checker, output file
    ("SVG", "svg", "plot.svg"),
    ("PDF", "pdf", "plot.pdf"),
    ("PNG", "png", "plot.png"),
    ("HPGL", "hpgl", "plot.hgl"),
]


def plot(settings, yaxis, series):
    lines = ["NAME:"] + settings + ["XAXIS:0,60", "YAXIS:" + yaxis, "FRAME:"]
    for pen, stmt in zip((2, 3, 4, 5, 6), series):
        lines += [f"PEN:{pen}", stmt]
    return "\n".join(lines + ["PEN:15", "STOP:"]) + "\n"


LOADS = [f"LOAD:stock_{k}.csv" for k in "abcde"]
# Symbols and error bars on two of the series, drawn above an axis too short.
MARKED = ["POINT:B\nSYMBOL:o,0.8,5\nLOAD:stock_a.csv,x=#1,y=#2,sy=10.0",
          "LOAD:stock_b.csv,x=#1,y=#2,sy=20.0",
          "POINT:L\nLOAD:stock_c.csv", "LOAD:stock_d.csv", "LOAD:stock_e.csv"]
ON = ["SET:AUTOSCALE=PLOT", "SET:CLIP=AXES"]

CASES = [
    # name, command file, series the middle column must cross (None: not
    # checked), whether ink may overrun the frame
    ("fit and clip", plot(ON, "AUTO", LOADS), 5, False),
    ("fit to the next LOAD only (options off)", plot([], "AUTO", LOADS), 1, None),
    ("clip an explicit axis, symbols, error bars", plot(["SET:CLIP=AXES"], "0,200", MARKED),
     None, False),
    ("explicit axis without clipping overruns", plot([], "0,200", MARKED), None, True),
]


def decode(path):
    """(width, height, rows of RGB triples) of an 8-bit PNG, palettes too."""
    data = open(path, "rb").read()
    pos, idat, ihdr, palette = 8, b"", None, None
    while pos + 8 <= len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif tag == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    w, h, depth, ctype = ihdr[:4]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    assert depth == 8, f"{path}: PNG depth {depth}"
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for y in range(h):
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        checkerlib.unfilter_png_row(raw[y * (stride + 1)], line, prev, channels)
        prev = line
        row = []
        for x in range(w):
            px = line[x * channels:(x + 1) * channels]
            if ctype == 3:
                row.append(tuple(palette[px[0]]))
            elif channels <= 2:
                row.append((px[0],) * 3)
            else:
                row.append(tuple(px[:3]))
        rows.append(row)
    return w, h, rows


def runs(flags):
    """Lengths of the runs of True."""
    out, n = [], 0
    for f in flags + [False]:
        if f:
            n += 1
        elif n:
            out.append(n)
            n = 0
    return out


def frame(inked):
    """(left, top, right, bottom) of the rectangle of the longest lines of ink
    (of any colour: a series may run along the frame)."""
    h, w = len(inked), len(inked[0])
    row_run = [max(runs(inked[y]), default=0) for y in range(h)]
    col_run = [max(runs([inked[y][x] for y in range(h)]), default=0) for x in range(w)]
    ys = [y for y in range(h) if row_run[y] >= 0.9 * max(row_run)]
    xs = [x for x in range(w) if col_run[x] >= 0.9 * max(col_run)]
    return min(xs), min(ys), max(xs), max(ys)


def check(picture, crossings, overrun):
    """Problems of one rendered page."""
    w, h, rows = picture
    inked = [[min(p) < 200 for p in row] for row in rows]
    left, top, right, bottom = frame(inked)
    ppi = (right - left) / XLEN
    problems = []
    if crossings is not None:
        x = left + round((right - left) * 35 / 60)
        gap = max(2, round(0.03 * ppi))  # the frame line's own width
        column = [inked[y][x] for y in range(top + gap, bottom - gap + 1)]
        found = len(runs(column))
        if found != crossings:
            problems.append(f"a column through the frame crosses {found} series, not {crossings}")
    if overrun is not None:
        above = round(0.12 * ppi)   # half a tick label above the top
        beside = round(0.25 * ppi)  # half of the last X label beside the right edge
        out = sum(1 for y in range(h) for x in range(w) if inked[y][x] and
                  (y < top - above or x > right + beside))
        if overrun and out == 0:
            problems.append("no ink beyond the frame, though the data overrun the axis")
        if not overrun and out:
            problems.append(f"{out} inked pixels above or right of the frame")
    return problems


def main():
    program, source = sys.argv[1], sys.argv[2]
    render = "--no-render" not in sys.argv[3:] and os.environ.get("K7_NO_RENDER") != "1"
    if not render:
        print("SKIP: render checks are off")
        return 0
    failures = 0
    env = {k: v for k, v in os.environ.items() if not k.startswith("K7")}
    env.update(K7LIB=os.path.join(source, "lib"), SOURCE_DATE_EPOCH="1700000000", LC_ALL="C")
    with tempfile.TemporaryDirectory(prefix="k7fit") as tmp:
        for name in os.listdir(FIXTURE):
            if name.endswith(".csv"):
                shutil.copy(os.path.join(FIXTURE, name), tmp)
        for case, cmd, crossings, overrun in CASES:
            with open(os.path.join(tmp, "cmd"), "w") as f:
                f.write(cmd)
            for dev, checker, out in DEVICES:
                path = os.path.join(tmp, out)
                if os.path.exists(path):
                    os.remove(path)
                p = subprocess.run([program, "-D" + dev, "-F" + path, "cmd"], cwd=tmp, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                what = f"{case} on {dev}"
                if p.returncode != 0 or p.stderr:
                    print(f"FAIL: {what}: status {p.returncode}\n{p.stderr}")
                    failures += 1
                    continue
                pic = path + ".check.png"
                c = subprocess.run([sys.executable, os.path.join(HERE, "..", "checkers",
                                                                 f"check_{checker}.py"),
                                    "-q", "-o", pic, path], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
                if c.returncode == 2 and "not installed" in c.stdout and not os.environ.get("CI"):
                    print(f"SKIP: {what}: {c.stdout.strip()}")
                    continue
                if c.returncode != 0:
                    print(f"FAIL: {what}: the checker refuses the page\n{c.stdout}")
                    failures += 1
                    continue
                problems = check(decode(pic), crossings, overrun)
                for problem in problems:
                    print(f"FAIL: {what}: {problem}")
                failures += bool(problems)
                if not problems:
                    print(f"ok: {what}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

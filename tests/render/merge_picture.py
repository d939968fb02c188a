#!/usr/bin/env python3
"""A merged line looks the same: a noisy sine of 100,000 points (made here,
never kept) drawn with SET:MERGE=OFF and =ON on HP-GL, PostScript, SVG and
PNG; each output passes its format's checker, which renders it, and the two
renderings are compared pixel by pixel. The merged output must also be
smaller on HP-GL and PostScript, or the merge did nothing there.

HP-GL is rendered at its own resolution (1016 dots per inch, the corner of the
page that holds the plot), PNG is its own picture (150 dpi), SVG is rendered at
the PNG's 150 dpi and PostScript at 300 dpi. The pictures may differ only
where a reader rounds the edge of a stroke another way: no pixel differs by
more than MAX_STEP in any colour channel, unless the other picture has the
same ink right next to it, and at most SHARE of the ink differs at all.

  merge_picture.py PROGRAM SOURCE_DIR [--keep DIR] [--points N]
Exit status 0 the same, 1 a difference, 77 (a skip) when a reader is missing
outside CI.
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKERS = os.path.join(HERE, "..", "checkers")
sys.path.insert(0, CHECKERS)
import cairolib  # noqa: E402
import checkerlib  # noqa: E402

# The plot: a 2 x 1.5 inch frame near the page's corner, so that HP-GL's
# corner of 3 x 2.5 inches at 1016 dpi holds all of it.
COMMANDS = """NAME:
SET:MERGE={merge}
ORIGIN:-1.4,-1.0
SIZE:2,1.5
XAXIS:0,10
YAXIS:-1.5,1.5
LOAD:sine.dat
STOP:
"""
DEVICES = [  # device, output, checker, its options, a command for every point
    ("HPGL", "plot.hgl", "hpgl", ["--dpi", "1016", "--page", "3048,2540"], True),
    ("POST", "plot.ps", "ps", ["-r", "300", "--no-bbox-check"], True),
    ("SVG", "plot.svg", "svg", ["--dpi", "150"], False),
    ("PNG", "plot.png", "png", [], False),
]
READERS = (("hp2xx", "hp2xx"), ("gs", "ghostscript"), ("rsvg-convert", "librsvg2-bin"),
           ("xmllint", "libxml2-utils"))
MAX_STEP = 24  # a channel's change that no eye sees as another picture
SHARE = 0.002  # of the inked pixels


def write_data(path, n):
    rnd = random.Random(30)
    with open(path, "w") as f:
        for i in range(n):
            x = 10.0 * i / n
            f.write(f"{x:.6f} {math.sin(x) + rnd.gauss(0.0, 0.05):.6f}\n")


def draw(program, folder, device, out, merge, lib):
    cmd = os.path.join(folder, f"merge_{merge}.cmd")
    with open(cmd, "w") as f:
        f.write(COMMANDS.format(merge=merge))
    target = os.path.join(folder, out)
    if os.path.exists(target):
        os.remove(target)
    env = dict(os.environ, K7LIB=lib, SOURCE_DATE_EPOCH="1700000000", LC_ALL="C")
    p = subprocess.run([program, "-D" + device, os.path.basename(cmd)], cwd=folder, env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=600)
    data = p.stdout
    if os.path.exists(target):
        with open(target, "rb") as f:
            data = f.read()
    if p.returncode != 0 or not data:
        return None, f"{device} MERGE={merge}: status {p.returncode}, " \
                     f"{p.stderr.decode(errors='replace')[:500]}"
    kept = os.path.join(folder, f"{merge}.{out}")
    with open(kept, "wb") as f:
        f.write(data)
    return kept, None


def render(checker, options, path):
    png = path + ".render.png"
    p = subprocess.run([sys.executable, os.path.join(CHECKERS, f"check_{checker}.py"), "-q",
                        "-o", png] + options + [path],
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       timeout=600)
    if p.returncode != 0:
        return None, f"check_{checker}.py {os.path.basename(path)}:\n" + \
                     p.stdout.decode(errors="replace")[-1500:]
    v = checkerlib.Verdict(True)
    with open(png, "rb") as f:
        data = f.read()
    pic = decode_palette_png(data) or cairolib.decode_png(data, v)
    return pic, None if pic else f"{png}: {'; '.join(v.problems)}"


def decode_palette_png(data):
    """(width, height, RGB rows) of a PNG of 8-bit palette indices (as hp2xx
    writes them); None for any other PNG."""
    pos, ihdr, plte, idat = 8, None, b"", b""
    while pos + 8 <= len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif tag == b"PLTE":
            plte = body
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    if not ihdr or ihdr[2:5] != (8, 3, 0) or ihdr[6] != 0 or not plte:
        return None
    w, h = ihdr[0], ihdr[1]
    colours = [plte[i:i + 3] for i in range(0, len(plte) - 2, 3)]
    colours += [b"\0\0\0"] * (256 - len(colours))
    tables = [bytes(c[k] for c in colours) for k in range(3)]
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(w)
    for y in range(h):
        line = bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        checkerlib.unfilter_png_row(raw[y * (w + 1)], line, prev, 1)
        prev = line
        rgb = bytearray(3 * w)
        for k in range(3):
            rgb[k::3] = bytes(line).translate(tables[k])
        rows.append(bytes(rgb))
    return w, h, rows


def differences(a, b):
    """(pixels that differ by more than MAX_STEP with no like pixel next to
    them on the other side, pixels that differ at all, inked pixels of a)."""
    w, h, ra = a
    rb = b[2]
    far, differ, inked = [], 0, 0
    for y in range(h):
        inked += _ink(ra[y])
        if ra[y] == rb[y]:
            continue
        for x in range(w):
            pa, pb = ra[y][3 * x:3 * x + 3], rb[y][3 * x:3 * x + 3]
            if pa == pb:
                continue
            differ += 1
            if max(abs(p - q) for p, q in zip(pa, pb)) <= MAX_STEP:
                continue
            # Like ink a pixel away on the other side: an edge rounded there.
            if any(_like(side[yy][3 * xx:3 * xx + 3], mine)
                   for side, mine in ((rb, pa), (ra, pb))
                   for yy in range(max(y - 1, 0), min(y + 2, h))
                   for xx in range(max(x - 1, 0), min(x + 2, w))):
                continue
            far.append((x, y))
    return far, differ, inked


def _ink(row):
    """Pixels of a row darker than near white (235) in any channel."""
    if row.count(255) == len(row):
        return 0
    return sum(1 for x in range(0, len(row), 3) if min(row[x:x + 3]) < 235)


def _like(p, q):
    return max(abs(a - b) for a, b in zip(p, q)) <= MAX_STEP


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("source")
    ap.add_argument("--keep", help="keep the files and pictures in this folder")
    ap.add_argument("--points", type=int, default=100000)
    a = ap.parse_args()
    missing = [f"{tool} (Debian package {pkg})" for tool, pkg in READERS
               if shutil.which(tool) is None]
    if missing:
        print("not installed: " + ", ".join(missing))
        return 1 if os.environ.get("CI") == "true" else 77
    program = os.path.abspath(a.program)
    lib = os.path.abspath(os.path.join(a.source, "lib"))
    folder = a.keep or tempfile.mkdtemp(prefix="k7merge.")
    os.makedirs(folder, exist_ok=True)
    fails = []
    try:
        write_data(os.path.join(folder, "sine.dat"), a.points)
        for device, out, checker, options, every_point in DEVICES:
            files, pics = {}, {}
            for merge in ("OFF", "ON"):
                path, err = draw(program, folder, device, out, merge, lib)
                if err:
                    fails.append(err)
                    break
                files[merge] = path
                pics[merge], err = render(checker, options, path)
                if err:
                    fails.append(err)
                    break
            if len(pics) < 2 or None in pics.values():
                continue
            off, on = pics["OFF"], pics["ON"]
            if off[:2] != on[:2]:
                fails.append(f"{device}: pictures of {off[0]}x{off[1]} and {on[0]}x{on[1]} px")
                continue
            far, differ, inked = differences(off, on)
            sizes = {m: os.path.getsize(p) for m, p in files.items()}
            print(f"{device}: {sizes['OFF']} bytes point by point, {sizes['ON']} merged; "
                  f"{off[0]}x{off[1]} px, {inked} inked, {differ} differ, {len(far)} beyond "
                  f"an edge's rounding")
            if far:
                fails.append(f"{device}: {len(far)} pixels differ beyond an edge's rounding, "
                             f"the first at {far[0]} (pixels from the top left)")
            if inked and differ > SHARE * inked:
                fails.append(f"{device}: {differ} of {inked} inked pixels differ "
                             f"(at most {SHARE:.1%})")
            # Every point is a command of its own on HP-GL and PostScript; the
            # other devices' writers leave out what their resolution does not
            # show, so their output may merely not grow.
            if sizes["ON"] > sizes["OFF"] or (sizes["ON"] == sizes["OFF"] and every_point):
                fails.append(f"{device}: the merged output is not smaller")
    finally:
        if not a.keep:
            shutil.rmtree(folder, ignore_errors=True)
    for f in fails:
        print("FAIL: " + f.replace("\n", "\n    "))
    if not fails:
        print("OK: the merged line looks the same on every device")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())

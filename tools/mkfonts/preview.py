#!/usr/bin/env python3
"""Draws the font data to PNG pictures for a person to look at.

    python3 tools/mkfonts/preview.py OUTDIR

writes, from the files in lib/ and src/text/symbol_strokes.h:
  OUTDIR/<font>.png   every glyph of each .k7v font in a grid, with its
                      baseline, cap height and advance (from the end triple);
  OUTDIR/text.png     sample lines laid out with the width files, as the
                      program lays out text (glyph origin advanced by the
                      width in 1/25 cell, 1050 font units to the cell);
  OUTDIR/uc.png       the generated UC strings of the symbols on the 4 x 8
                      grid, next to the same symbols' glyphs of K7sy.k7v;
  OUTDIR/sample.hgl   the UC strings as plotter user-defined characters and a
                      line of Helv.k7v text as pen strokes, for an HP-GL
                      reader (tests/checkers/check_hpgl.py OUTDIR/sample.hgl).

Needs ImageMagick's convert (apt-get install -y imagemagick).
"""

import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LIB = os.path.join(ROOT, "lib")
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


def read_k7v(path):
    """Glyphs of a .k7v file: list of (title, triples)."""
    with open(path) as f:
        lines = f.read().split("\n")
    glyphs = []
    k = 1
    while len(glyphs) < 95:
        title = lines[k]
        k += 1
        trip = []
        while True:
            ln = lines[k]
            k += 1
            x, y, p = int(ln[0:6]), int(ln[6:12]), int(ln[12:17])
            trip.append((x, y, p))
            if p == 0:
                break
        glyphs.append((title, trip))
    return glyphs


def read_widths(path):
    with open(path) as f:
        return [int(ln[1:5]) for ln in f.read().split("\n")[:95]]


def polylines(trip, ox, oy, k):
    """Polylines of a glyph drawn at (ox, oy) (picture coordinates, y down)
    with k pixels per font unit."""
    out = []
    cur = None
    for x, y, p in trip:
        pt = (ox + x * k, oy - y * k)
        if p == 3:
            cur = [pt]
            out.append(cur)
        elif p == 2:
            if cur is None:
                cur = [(ox, oy)]
                out.append(cur)
            cur.append(pt)
    return out


def draw_args(lines, colour="black"):
    args = ["-stroke", colour, "-fill", "none"]
    for pl in lines:
        if len(pl) < 2:
            continue
        if pl[0] == pl[-1] and len(pl) == 2:
            pl = [pl[0], (pl[0][0] + 1, pl[0][1])]
        args += ["-draw", "polyline " + " ".join("%.1f,%.1f" % p for p in pl)]
    return args


def label(x, y, text, size=10, colour="blue"):
    text = text.replace("\\", "\\\\").replace("'", "\\'")
    return ["-stroke", "none", "-fill", colour, "-pointsize", str(size),
            "-draw", "text %d,%d '%s'" % (x, y, text)]


def run(cmd):
    subprocess.run(cmd, check=True)


def font_sheet(name, out):
    glyphs = read_k7v(os.path.join(LIB, name + ".k7v"))
    k = 0.045
    cw, ch, cols = 90, 120, 12
    rows = (len(glyphs) + cols - 1) // cols
    cmd = [CONVERT, "-size", "%dx%d" % (cols * cw, rows * ch), "xc:white", "-strokewidth", "1"]
    for i, (title, trip) in enumerate(glyphs):
        ox = (i % cols) * cw + 20
        oy = (i // cols) * ch + 80
        adv = trip[-1][0]
        cmd += ["-stroke", "#f0a0a0", "-draw", "line %d,%d %.1f,%d" % (ox, oy, ox + adv * k, oy)]
        cmd += ["-stroke", "#a0d0a0", "-draw", "line %d,%.1f %.1f,%.1f"
                % (ox, oy - 1000 * k, ox + adv * k, oy - 1000 * k)]
        cmd += ["-stroke", "#a0a0f0", "-draw", "line %.1f,%d %.1f,%d"
                % (ox + adv * k, oy - 10, ox + adv * k, oy + 3)]
        cmd += draw_args(polylines(trip, ox, oy, k))
        cmd += label(ox - 15, oy + 35, title.strip(), 9)
    cmd.append(out)
    run(cmd)


SAMPLES = [
    ("Helv", "Helv.k7w", "Helvetica: The quick brown fox jumps over the lazy dog 0123456789"),
    ("Helv", "Helv.k7w", "AVAWAY Wally's {[(x+y)*z]} = 42% #1 $5 @home a_b ~c ^d | e\\f"),
    ("Line", "Helv.k7w", "Linedraw: The quick brown fox jumps over the lazy dog!?"),
    ("Time", "Time.k7w", "Times: The quick brown fox jumps over the lazy dog 0123456789"),
    ("Timei", "Time.k7wi", "Times italic: The quick brown fox jumps over the lazy dog"),
    ("Cour", None, "Courier: The quick brown fox jumps over the lazy dog; mmm iii WWW"),
]


def text_sheet(out):
    k = 0.03
    cmd = [CONVERT, "-size", "2000x%d" % (80 * len(SAMPLES) + 20), "xc:white", "-strokewidth", "1"]
    for row, (font, wfile, text) in enumerate(SAMPLES):
        glyphs = read_k7v(os.path.join(LIB, font + ".k7v"))
        widths = read_widths(os.path.join(LIB, wfile)) if wfile else [25] * 95
        x = 20.0
        oy = 70 + row * 80
        cmd += ["-stroke", "#f0c0c0", "-draw", "line 0,%d 2000,%d" % (oy, oy)]
        for ch in text:
            code = ord(ch)
            if code > 32:
                cmd += draw_args(polylines(glyphs[code - 33][1], x, oy, k))
            x += widths[code - 32] * 1050 / 25.0 * k
    cmd.append(out)
    run(cmd)


def parse_uc(uc):
    """Strokes of a UC string in grid units."""
    nums = [float(v) for v in uc[2:].rstrip(";").split(",")]
    pos = (0.0, 0.0)
    down = False
    strokes = []
    pair = []
    for v in nums:
        if v >= 99:
            down = True
            strokes.append([pos])
            continue
        if v <= -99:
            down = False
            continue
        pair.append(v)
        if len(pair) == 2:
            pos = (pos[0] + pair[0], pos[1] + pair[1])
            pair = []
            if down:
                strokes[-1].append(pos)
    return strokes


def read_uc_strings():
    """{symbol number: (name, UC string)} from src/text/symbol_strokes.h."""
    text = open(os.path.join(ROOT, "src", "text", "symbol_strokes.h")).read()
    consts = {}
    pattern = r"// (\d+) (\S+)\ninline constexpr std::string_view (\w+) =\n((?:\s*\"[^\"]*\")+);"
    for m in re.finditer(pattern, text):
        consts[int(m.group(1))] = (m.group(2), "".join(re.findall(r"\"([^\"]*)\"", m.group(4))))
    return consts


def hpgl_sample(out):
    out_lines = ["IN;SP1;SI0.4,0.6;"]
    for i, (n, (name, uc)) in enumerate(sorted(read_uc_strings().items())):
        out_lines.append("PU%d,%d;%s" % (500 + (i % 14) * 700, 7000 - (i // 14) * 1200, uc))
    glyphs = read_k7v(os.path.join(LIB, "Helv.k7v"))
    widths = read_widths(os.path.join(LIB, "Helv.k7w"))
    k, x, base = 0.5, 500.0, 1500
    for ch in "Helv: The quick brown fox 0123":
        code = ord(ch)
        if code > 32:
            for pl in polylines(glyphs[code - 33][1], x, 0, k):
                pts = [(int(px), int(base - py)) for px, py in pl]
                out_lines.append("PU%d,%d;PD%s;" % (pts[0][0], pts[0][1],
                                                    ",".join("%d,%d" % p for p in pts[1:])))
        x += widths[code - 32] * 1050 / 25.0 * k
    out_lines.append("PU;SP0;")
    with open(out, "w") as f:
        f.write("\n".join(out_lines) + "\n")


def uc_sheet(out):
    consts = read_uc_strings()
    sy = read_k7v(os.path.join(LIB, "K7sy.k7v"))
    cols, cw, ch = 10, 150, 140
    nums = sorted(consts)
    rows = (len(nums) + cols - 1) // cols
    cmd = [CONVERT, "-size", "%dx%d" % (cols * cw, rows * ch), "xc:white", "-strokewidth", "1"]
    ux, uy = 9.0, 6.5  # pixels per grid unit (the grid is wider than high)
    for i, n in enumerate(nums):
        name, uc = consts[n]
        ox = (i % cols) * cw + 10
        oy = (i // cols) * ch + 95
        cmd += ["-stroke", "#d0d0f0", "-fill", "none", "-draw", "rectangle %d,%.1f %.1f,%d"
                % (ox, oy - 8 * uy, ox + 4 * ux, oy)]
        lines = [[(ox + x * ux, oy - y * uy) for x, y in s] for s in parse_uc(uc)]
        cmd += draw_args(lines)
        cmd += draw_args(polylines(sy[n - 1][1], ox + 60, oy, 0.05), "darkgreen")
        cmd += label(ox, oy + 35, "%d %s (%d)" % (n, name, len(uc)), 10)
    cmd.append(out)
    run(cmd)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name in ["Line", "Helv", "Cour", "Time", "Timei", "K7sy"]:
        font_sheet(name, os.path.join(outdir, name + ".png"))
    text_sheet(os.path.join(outdir, "text.png"))
    uc_sheet(os.path.join(outdir, "uc.png"))
    hpgl_sample(os.path.join(outdir, "sample.hgl"))
    print("pictures in " + outdir)
    return 0


if __name__ == "__main__":
    sys.exit(main())

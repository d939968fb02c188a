#!/usr/bin/env python3
"""Checks a page of the full-screen display written headless (a PNG file).

  1. The file is a PNG of 640 x 480 (VGA) or 640 x 350 (EGA) pixels, 8-bit
     RGB or RGBA, not interlaced, every chunk's CRC right, and every pixel is
     one of the 16 standard display colours; the pHYs chunk records the
     screen's resolution, the page extent over 10.2 by 7.5 inches.
  2. --colours N,N,...: each of these colour numbers (0..15) is on the page.
  3. --program PROG --command FILE: the same command file is drawn on the
     PostScript device by PROG and rendered by Ghostscript; the ink of both
     pictures must have the same size in inches (within 0.15 inch) and the
     same shape: on a 20 x 15 grid over each ink box, at least 85 % of the
     cells agree on holding ink or not.
The page is a PNG already: -o writes nothing.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import checkerlib

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
# Pixels per inch of the display pages: the page extent over 10.2 by 7.5 inches.
PPI = {480: (639 / 10.2, 479 / 7.5), 350: (639 / 10.2, 349 / 7.5)}
GRID = (20, 15)


def read_png(path, v):
    """Returns (width, height, rows of 0xRRGGBB lists) or None."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        v.fail("not a PNG file")
        return None
    pos, idat, head = 8, b"", None
    while pos + 8 <= len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        (crc,) = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
        if zlib.crc32(tag + body) & 0xFFFFFFFF != crc:
            v.fail(f"chunk {tag!r} at {pos}: bad CRC")
            return None
        if tag == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
        pos += 12 + n
    if head is None:
        v.fail("no IHDR chunk")
        return None
    width, height, depth, ctype, _, _, interlace = head
    if depth != 8 or ctype not in (2, 6) or interlace != 0:
        v.fail(f"depth {depth}, colour type {ctype}, interlace {interlace}: "
               "expected 8-bit RGB(A), not interlaced")
        return None
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        checkerlib.unfilter_png_row(f, line, prev, bpp)
        rows.append([(line[x * bpp] << 16) | (line[x * bpp + 1] << 8) | line[x * bpp + 2]
                     for x in range(width)])
        prev = line
    return width, height, rows


def ink_grid(mask, width, height):
    """Ink box (x0, y0, x1, y1) and the GRID occupancy over it, or None without ink."""
    xs = [x for y in range(height) for x in range(width) if mask[y][x]]
    if not xs:
        return None
    ys = [y for y in range(height) if any(mask[y])]
    x0, x1, y0, y1 = min(xs), max(xs), ys[0], ys[-1]
    gw, gh = GRID
    cells = set()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if mask[y][x]:
                cells.add((min(gw - 1, (x - x0) * gw // (x1 - x0 + 1)),
                           min(gh - 1, (y - y0) * gh // (y1 - y0 + 1))))
    return (x0, y0, x1, y1), cells


def postscript_picture(program, command, dpi, v):
    """Ink mask of the command file drawn on PostScript and rendered at dpi."""
    if shutil.which("gs") is None:
        checkerlib.need("gs", "ghostscript")
    with tempfile.TemporaryDirectory(prefix="k7disp") as tmp:
        eps = os.path.join(tmp, "page.eps")
        with open(eps, "wb") as out:
            p = subprocess.run([os.path.abspath(program), "-DPOST", os.path.basename(command)],
                               cwd=os.path.dirname(os.path.abspath(command)), stdout=out,
                               stderr=subprocess.PIPE, timeout=60)
        if p.returncode != 0:
            v.fail(f"the PostScript run failed with status {p.returncode}")
            return None
        png = os.path.join(tmp, "page.png")
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                        "-sDEVICE=png16m", f"-r{dpi}", "-o", png, eps], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        r = read_png(png, v)
    if r is None:
        return None
    w, h, rows = r
    return w, h, [[p != 0xFFFFFF for p in row] for row in rows]


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("--colours", help="colour numbers that must be on the page")
    ap.add_argument("--program", help="the plotting program, for the PostScript picture")
    ap.add_argument("--command", help="the command file of the page")
    a = checkerlib.parse(ap)
    v = checkerlib.Verdict(a.quiet)
    r = read_png(a.file, v)
    if r is None:
        return v.finish("")
    width, height, rows = r
    if width != 640 or height not in (480, 350):
        v.fail(f"the page is {width} x {height}, not 640 x 480 or 640 x 350")
        return v.finish("")
    with open(a.file, "rb") as f:
        checkerlib.check_png_resolution(f.read(), PPI[height], v)
    counts = {}
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            counts[p] = counts.get(p, 0) + 1
    strange = [p for p in counts if p not in PALETTE]
    if strange:
        v.fail("colours outside the 16 of the display: " +
               ", ".join(f"#{p:06x}" for p in sorted(strange)[:5]))
    used = sorted(PALETTE.index(p) for p in counts if p in PALETTE)
    v.say(f"{width} x {height}, colours {used}")
    if a.colours:
        for c in (int(x) for x in a.colours.split(",")):
            if c not in used:
                v.fail(f"colour {c} is not on the page")
    if a.program and a.command:
        background = max(counts, key=counts.get)
        mask = [[p != background for p in row] for row in rows]
        mine = ink_grid(mask, width, height)
        ppi = PPI[height]
        ps = postscript_picture(a.program, a.command, 72, v)
        if ps is not None and mine is not None:
            # The PostScript page may hold the plot turned a quarter: try
            # it as it is and turned either way, and keep the best match.
            w, h, pmask = ps
            cw = [[pmask[h - 1 - y][x] for y in range(h)] for x in range(w)]
            ccw = [[pmask[y][w - 1 - x] for y in range(h)] for x in range(w)]
            best = None
            for m, mw, mh in ((pmask, w, h), (cw, h, w), (ccw, h, w)):
                g = ink_grid(m, mw, mh)
                if g is not None and (best is None or len(g[1] ^ mine[1]) < len(best[1] ^ mine[1])):
                    best = g
            theirs = best
            if theirs is None:
                v.fail("the PostScript picture has no ink")
            else:
                (x0, y0, x1, y1), cells = mine
                (u0, w0, u1, w1), pcells = theirs
                size = ((x1 - x0 + 1) / ppi[0], (y1 - y0 + 1) / ppi[1])
                psize = ((u1 - u0 + 1) / 72, (w1 - w0 + 1) / 72)
                v.say("ink %.2f x %.2f in; PostScript %.2f x %.2f in" % (size + psize))
                if abs(size[0] - psize[0]) > 0.15 or abs(size[1] - psize[1]) > 0.15:
                    v.fail("the ink is %.2f x %.2f inches, the PostScript picture's %.2f x %.2f"
                           % (size + psize))
                total = GRID[0] * GRID[1]
                agree = total - len(cells ^ pcells)
                v.say(f"grid cells agreeing with PostScript: {agree} of {total}")
                if agree < 0.85 * total:
                    v.fail(f"only {agree} of {total} grid cells agree with the PostScript picture")
        elif mine is None:
            v.fail("the page has no ink")
    return v.finish("display page")


if __name__ == "__main__":
    sys.exit(main())

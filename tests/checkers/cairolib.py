"""What the SVG, PDF and PNG checkers share: a strict PNG decoder, the ink of a
picture, and the comparison with the PostScript picture of the same command file.

The comparison: the program runs the original command file again on -DPOST;
Ghostscript renders that page at the same resolution; the PostScript page is
turned upright (it holds the plot turned a quarter turn on the paper); both
pictures are cropped to their ink.  Then the two ink boxes must agree within
a few points, and nearly every inked cell of each picture must lie near ink
of the other (lines of other widths and antialiasing differ a little).
"""
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

import checkerlib

CELL = 2          # pixels per comparison cell
NEAR = 2          # cells: how far ink may sit from the other picture's ink
BOX_SLACK = 6     # pixels: how much the cropped sizes may differ
SHARE = 0.97      # share of inked cells that must have ink near them in the other


def decode_png(data, v):
    """Returns (width, height, rows) with rows of RGB bytes; None after a failure."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        v.fail("not a PNG: the signature is wrong")
        return None
    pos, idat, ihdr, ended = 8, b"", None, False
    while pos + 8 <= len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        crc = data[pos + 8 + n:pos + 12 + n]
        if len(body) != n or len(crc) != 4:
            v.fail(f"PNG chunk {tag!r} is cut short")
            return None
        if struct.unpack(">I", crc)[0] != zlib.crc32(tag + body) & 0xFFFFFFFF:
            v.fail(f"PNG chunk {tag!r} has a wrong CRC")
            return None
        if tag == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            ended = True
            pos += 12 + n
            break
        pos += 12 + n
    if not ihdr or not ended:
        v.fail("PNG without IHDR or IEND")
        return None
    if pos != len(data):
        v.fail(f"{len(data) - pos} bytes after the PNG's IEND")
    w, h, depth, ctype, _, _, interlace = ihdr
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(ctype)
    if depth != 8 or channels is None or interlace != 0:
        v.fail(f"PNG of depth {depth}, colour type {ctype}, interlace {interlace}: not decoded")
        return None
    try:
        raw = zlib.decompress(idat)
    except zlib.error as e:
        v.fail(f"PNG data does not inflate: {e}")
        return None
    stride = w * channels
    if len(raw) != h * (stride + 1):
        v.fail(f"PNG data holds {len(raw)} bytes, {h * (stride + 1)} expected")
        return None
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f > 4:
            v.fail(f"PNG row {y} has filter {f}")
            return None
        checkerlib.unfilter_png_row(f, line, prev, channels)
        prev = line
        if channels == 3:
            rows.append(bytes(line))
        else:
            rows.append(bytes(b for x in range(w) for b in
                              (line[x * channels:x * channels + 3] if channels >= 3
                               else bytes([line[x * channels]] * 3))))
    return w, h, rows


def ink(picture, level=235):
    """The set of (x, y) pixels darker or more coloured than near-white."""
    w, h, rows = picture
    out = set()
    for y, row in enumerate(rows):
        for x in range(w):
            if min(row[3 * x], row[3 * x + 1], row[3 * x + 2]) < level:
                out.add((x, y))
    return out


def box(pixels):
    xs = [p[0] for p in pixels]
    ys = [p[1] for p in pixels]
    return min(xs), min(ys), max(xs), max(ys)


def cells(pixels):
    if not pixels:
        return set()
    x0, y0, _, _ = box(pixels)
    return {((x - x0) // CELL, (y - y0) // CELL) for x, y in pixels}


def near_share(a, b):
    """The share of cells of a that have a cell of b within NEAR."""
    if not a:
        return 1.0
    hit = 0
    for (x, y) in a:
        if any((x + dx, y + dy) in b for dx in range(-NEAR, NEAR + 1)
               for dy in range(-NEAR, NEAR + 1)):
            hit += 1
    return hit / len(a)


def colours(picture):
    """The distinct strong colours of a picture (for notes and colour checks)."""
    w, h, rows = picture
    found = {}
    for row in rows:
        for x in range(0, w):
            px = row[3 * x:3 * x + 3]
            if max(px) - min(px) > 80:
                found[bytes(px)] = found.get(bytes(px), 0) + 1
    return found


def postscript_picture(program, original, dpi, v):
    """The PostScript page of the original command file, turned upright."""
    if shutil.which("gs") is None:
        v.fail("gs is not installed (Debian package ghostscript): no PostScript picture")
        return None
    tmp = tempfile.mkdtemp(prefix="check_cairo.")
    try:
        folder = os.path.join(tmp, "original")
        checkerlib.copy_folder_of(original, folder)
        cmd = os.path.basename(original)
        p = subprocess.run([program, "-DPOST", cmd], cwd=folder, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=300)
        if not p.stdout:
            v.fail("the PostScript run wrote nothing:\n" + p.stderr.decode(errors="replace")[:500])
            return None
        eps = os.path.join(tmp, "page.eps")
        with open(eps, "wb") as f:
            f.write(p.stdout)
        png = os.path.join(tmp, "page.png")
        r = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                            f"-r{dpi}", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                            "-sOutputFile=" + png, eps],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0 or not os.path.exists(png):
            v.fail("Ghostscript could not render the PostScript page")
            return None
        with open(png, "rb") as f:
            pic = decode_png(f.read(), v)
        if not pic:
            return None
        w, h, rows = pic
        # The plot's x runs up the paper and its y to the left: turn it back.
        turned = []
        for x in range(w):
            turned.append(bytes(b for y in range(h - 1, -1, -1)
                                for b in rows[y][3 * x:3 * x + 3]))
        return h, w, turned
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def compare_with_postscript(picture, program, original, dpi, v):
    """Fails unless picture shows what the PostScript page of original shows."""
    ps = postscript_picture(program, original, dpi, v)
    if ps is None:
        return
    a, b = ink(picture), ink(ps)
    if not a and not b:
        v.say("both pictures are empty")
        return
    if not a or not b:
        v.fail(f"one picture is empty: {len(a)} inked pixels here, {len(b)} on PostScript")
        return
    ba, bb = box(a), box(b)
    sa = (ba[2] - ba[0], ba[3] - ba[1])
    sb = (bb[2] - bb[0], bb[3] - bb[1])
    v.say(f"ink {sa[0]}x{sa[1]} px here, {sb[0]}x{sb[1]} px on PostScript")
    if abs(sa[0] - sb[0]) > BOX_SLACK or abs(sa[1] - sb[1]) > BOX_SLACK:
        v.fail(f"the ink is {sa[0]}x{sa[1]} px here but {sb[0]}x{sb[1]} px on PostScript "
               "(turned upright)")
        return
    ca, cb = cells(a), cells(b)
    s1, s2 = near_share(ca, cb), near_share(cb, ca)
    v.say(f"ink near the other picture's: {s1:.3f} of this, {s2:.3f} of PostScript's")
    if s1 < SHARE or s2 < SHARE:
        v.fail(f"the pictures differ: only {s1:.3f} of this ink lies near PostScript's and "
               f"{s2:.3f} of PostScript's near this (at least {SHARE} each)")


def margin_check(picture, v, least=1):
    """The page is cropped: ink comes close to every edge, but touches none."""
    a = ink(picture)
    if not a:
        v.say("marks: none")
        return
    w, h, _ = picture
    x0, y0, x1, y1 = box(a)
    gaps = (x0, y0, w - 1 - x1, h - 1 - y1)
    v.say("gaps to the edges: %d %d %d %d px" % gaps)
    if min(gaps) < least:
        v.fail("ink touches the page edge: not cropped with a margin")
    if max(gaps) > max(w, h) // 10 + 20:
        v.fail("a wide blank border: the page is not cropped to the ink")


def solid_check(picture, hexcolour, v):
    """The pixels of one fill colour make a solid convex shape: each row and
    each column of them is one unbroken run, so a seam or a hole shows."""
    want = bytes.fromhex(hexcolour)
    w, h, rows = picture
    runs = {}  # row or column -> the positions of the colour in it
    for y, row in enumerate(rows):
        for x in range(w):
            px = row[3 * x:3 * x + 3]
            if all(abs(px[i] - want[i]) <= 3 for i in range(3)):
                runs.setdefault(("row", y), []).append(x)
                runs.setdefault(("column", x), []).append(y)
    if not runs:
        v.fail(f"no pixel of the colour {hexcolour}")
        return
    broken = [k for k, at in runs.items() if max(at) - min(at) + 1 != len(at)]
    ys = sorted(k[1] for k in runs if k[0] == "row")
    if ys[-1] - ys[0] + 1 != len(ys):
        broken.append(("rows", "missing"))
    v.say(f"colour {hexcolour}: {len(ys)} rows, {len(broken)} broken runs")
    if broken:
        kind, at = sorted(broken, key=str)[0]
        v.fail(f"the {hexcolour} fill is not solid: {len(broken)} rows or columns have a gap "
               f"(first: {kind} {at})")


def add_common_options(ap):
    ap.add_argument("--program", help="the program, to draw the original on PostScript")
    ap.add_argument("--original", help="the command file the output was made from")
    ap.add_argument("--dpi", type=int, default=72, help="resolution of the comparison")
    ap.add_argument("--solid", action="append", default=[], metavar="RRGGBB",
                    help="a fill colour whose pixels must make one solid convex shape")

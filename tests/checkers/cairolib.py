"""What the SVG, PDF, EPS and PNG checkers share: a strict PNG decoder, the ink
of a picture, the comparison of two pictures of one drawing, and the
comparison with the PostScript picture of the same command file.

The comparison: the program runs the original command file again on -DPOST;
Ghostscript renders that page at the same resolution; the PostScript page is
turned upright (it holds the plot turned a quarter turn on the paper); both
pictures are cropped to their ink.  Then the two ink boxes must agree within
a few points, and nearly every inked cell of each picture must lie near ink
of the other (lines of other widths and antialiasing differ a little).
"""
import math
import os
import re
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
    dark = bytes(1 if b < level else 0 for b in range(256))
    out = set()
    for y, row in enumerate(rows):
        if min(row, default=255) >= level:
            continue
        # Runs of bytes below the level, widened to whole pixels.
        for m in re.finditer(rb"[\x01]+", row.translate(dark)):
            out.update((x, y) for x in range(m.start() // 3, (m.end() - 1) // 3 + 1))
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
    compare_pictures(picture, ps, "here", "on PostScript", v, colour=False,
                     turned=" (turned upright)", dpi=dpi)


TILE = 48          # pixels: the squares a difference is located in
HUE_CELLS = 12     # coloured pixels a tile needs on each side for its colour to count
HUE_ANGLE = 12.0   # degrees: how far the mean colours of a tile may part
GREY = 5.0         # degrees: a colour this close to grey is black or grey
COLOURED = 0.25    # a tile this much coloured on one side must be coloured on the other,
UNCOLOURED = 0.03  # not this little


def read_ppm(data, v):
    """Returns (width, height, rows) of a binary PPM (P6, 8 bits); None after a failure."""
    m = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m or int(m.group(3)) != 255:
        v.fail("not a binary 8-bit PPM picture")
        return None
    w, h = int(m.group(1)), int(m.group(2))
    body = data[m.end():]
    if len(body) < 3 * w * h:
        v.fail(f"the PPM picture holds {len(body)} bytes, {3 * w * h} expected")
        return None
    return w, h, [body[3 * w * y:3 * w * (y + 1)] for y in range(h)]


def _hue(px):
    """The direction of a colour away from white: a line's colour keeps it
    however much antialiasing blends the line with the white around it.
    None for a pixel too pale to say."""
    d = (255 - px[0], 255 - px[1], 255 - px[2])
    n = math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
    return None if n < 60 else (d[0] / n, d[1] / n, d[2] / n)


def _tile_hues(picture, pixels, origin):
    """By tile: the summed colour directions of its coloured pixels, their
    number, and the number of its pixels dark enough to tell (black and grey
    ones count there but not among the coloured)."""
    _, _, rows = picture
    sums = {}
    x0, y0 = origin
    grey = math.cos(math.radians(GREY)) * math.sqrt(3.0)
    for x, y in pixels:
        row = rows[y]
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if r == g == b:  # black or grey, the most common ink: counted, no colour
            if 255 - r >= 35:
                t = ((x - x0) // TILE, (y - y0) // TILE)
                sums.setdefault(t, [0.0, 0.0, 0.0, 0, 0])[4] += 1
            continue
        hue = _hue((r, g, b))
        if hue is None:
            continue
        t = ((x - x0) // TILE, (y - y0) // TILE)
        s = sums.setdefault(t, [0.0, 0.0, 0.0, 0, 0])
        s[4] += 1
        if hue[0] + hue[1] + hue[2] >= grey:
            continue
        s[0] += hue[0]
        s[1] += hue[1]
        s[2] += hue[2]
        s[3] += 1
    return sums


def _where(tile, dpi):
    """A tile in words: pixels and points right of and below the ink's corner."""
    x, y = tile[0] * TILE, tile[1] * TILE
    k = 72.0 / dpi
    return (f"the {TILE}-pixel tile at x {x}..{x + TILE - 1}, y {y}..{y + TILE - 1} px "
            f"({x * k:.0f}..{(x + TILE) * k:.0f} pt right, {y * k:.0f}..{(y + TILE) * k:.0f} pt "
            "down from the top left corner of the ink)")


def compare_pictures(a, b, here, there, v, colour=True, turned="", dpi=None):
    """Fails unless pictures a and b show the same drawing: both cropped to
    their ink, the ink boxes agree within BOX_SLACK pixels, nearly every inked
    cell of each lies near ink of the other and, with colour, each tile inked
    in colour on both has the same colour on both.  A failure names the tile
    where the pictures differ most.  here and there name the pictures in the
    messages ("here", "on PostScript")."""
    ia, ib = ink(a), ink(b)
    if not ia and not ib:
        v.say("both pictures are empty")
        return True
    if not ia or not ib:
        v.fail(f"one picture is empty: {len(ia)} inked pixels {here}, {len(ib)} {there}")
        return False
    ba, bb = box(ia), box(ib)
    sa = (ba[2] - ba[0], ba[3] - ba[1])
    sb = (bb[2] - bb[0], bb[3] - bb[1])
    v.say(f"ink {sa[0]}x{sa[1]} px {here}, {sb[0]}x{sb[1]} px {there}")
    if abs(sa[0] - sb[0]) > BOX_SLACK or abs(sa[1] - sb[1]) > BOX_SLACK:
        v.fail(f"the ink is {sa[0]}x{sa[1]} px {here} but {sb[0]}x{sb[1]} px {there}{turned}")
        return False
    ca, cb = cells(ia), cells(ib)
    s1, s2 = near_share(ca, cb), near_share(cb, ca)
    v.say(f"ink near the other picture's: {s1:.3f} {here}, {s2:.3f} {there}")
    ok = True
    if s1 < SHARE or s2 < SHARE:
        # The tile with the most inked cells that have no ink near them on the other side.
        lost = {}
        per = TILE // CELL
        for mine, other in ((ca, cb), (cb, ca)):
            for (x, y) in mine:
                if not any((x + dx, y + dy) in other for dx in range(-NEAR, NEAR + 1)
                           for dy in range(-NEAR, NEAR + 1)):
                    t = (x // per, y // per)
                    lost[t] = lost.get(t, 0) + 1
        worst = max(lost, key=lambda t: (lost[t], t))
        where = f"; most in {_where(worst, dpi)}" if dpi else f"; most in tile {worst}"
        v.fail(f"the pictures differ: only {s1:.3f} of the ink {here} lies near the ink {there} "
               f"and {s2:.3f} of that near this (at least {SHARE} each){where}")
        ok = False
    if colour:
        ha = _tile_hues(a, ia, ba[:2])
        hb = _tile_hues(b, ib, bb[:2])
        worst, worst_angle, lost = None, 0.0, None
        for t in ha.keys() | hb.keys():
            pa, pb = ha.get(t, [0.0] * 5), hb.get(t, [0.0] * 5)
            # Colour on one side, black, grey or nothing on the other.
            for p, q, side in ((pa, pb, here), (pb, pa, there)):
                if (p[3] >= HUE_CELLS and p[3] >= COLOURED * p[4]
                        and q[3] <= UNCOLOURED * max(q[4], 1) and lost is None):
                    lost = (t, side)
            if pa[3] < HUE_CELLS or pb[3] < HUE_CELLS:
                continue
            ma, mb = pa[:3], pb[:3]
            cos = sum(p * q for p, q in zip(ma, mb)) / (
                math.sqrt(sum(p * p for p in ma)) * math.sqrt(sum(q * q for q in mb)))
            angle = math.degrees(math.acos(max(-1.0, min(1.0, cos))))
            if angle > worst_angle:
                worst, worst_angle = t, angle
        v.say(f"colours: at most {worst_angle:.1f} degrees apart in a tile")
        if lost is not None:
            where = _where(lost[0], dpi) if dpi else f"tile {lost[0]}"
            v.fail(f"the colours differ {here} and {there}: in colour only {lost[1]} in {where}")
            ok = False
        elif worst is not None and worst_angle > HUE_ANGLE:
            where = _where(worst, dpi) if dpi else f"tile {worst}"
            v.fail(f"the colours differ {here} and {there}: by {worst_angle:.0f} degrees of hue "
                   f"in {where}")
            ok = False
    return ok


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

"""Pieces every render checker shares: the command line, the verdict and PNG output.

Every checker takes one output file of the program, prints what it found and
writes a PNG a person can look at.  Exit status: 0 accepted, 1 problems (each
printed on a line starting with "FAIL:"), 2 usage error or the reader it needs
is not installed (the message then says "not installed").
"""
import argparse
import itertools
import os
import re
import shutil
import struct
import sys
import zlib


def parser(doc):
    """An argument parser with the options every checker has: -o, -q and the file.

    argparse already exits with status 2 on a usage error and 0 after --help.
    """
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-o", "--out", help="PNG to write (default: FILE.png)")
    ap.add_argument("-q", "--quiet", action="store_true", help="print only problems")
    ap.add_argument("file")
    return ap


def parse(ap, argv=None):
    a = ap.parse_args(argv)
    if not os.path.isfile(a.file):
        ap.error("no such file: " + a.file)
    if not a.out:
        a.out = a.file + ".png"
    return a


def need(tool, package):
    """Exit with status 2 when the external reader is missing."""
    if shutil.which(tool) is None:
        name = os.path.basename(sys.argv[0])
        sys.stderr.write(f"{name}: {tool} is not installed (Debian package {package})\n")
        sys.exit(2)


class Verdict:
    """Collects problems; notes are shown unless -q."""

    def __init__(self, quiet):
        self.quiet = quiet
        self.problems = []

    def say(self, msg):
        if not self.quiet:
            print(msg)

    def fail(self, msg):
        self.problems.append(msg)

    def finish(self, ok_message):
        if self.problems:
            for p in self.problems:
                print("FAIL: " + p.replace("\n", "\n    "))
            return 1
        self.say("OK: " + ok_message)
        return 0


def context(data, i, n=1):
    """The bytes around offset i, the n bytes at i marked, for a message."""
    a = max(0, i - 10)
    return f"{data[a:i]!r} >>{data[i:i + n]!r}<< {data[i + n:i + n + 10]!r}"


def page_name(out, k):
    """The PNG of page k (1-based): OUT for the first, OUT-2.png ... after."""
    if k == 1:
        return out
    base, ext = os.path.splitext(out)
    return f"{base}-{k}{ext or '.png'}"


def write_png(path, width, height, rows, rgb=False):
    """Writes rows (bytes per row: width grey levels, or 3*width with rgb)."""
    raw = bytearray()
    for r in rows:
        raw.append(0)  # filter type None
        raw += r
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body
                + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2 if rgb else 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        f.write(chunk(b"IEND", b""))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


# Each byte value as 8 pixels, the top bit first: black (0) for a set bit.
_EXPAND = [bytes(0 if c & (0x80 >> k) else 255 for k in range(8)) for c in range(256)]


class Bitmap:
    """A black-on-white picture that grows as dots are set (printer pages)."""

    def __init__(self):
        self.rows = {}
        self.width = self.height = 0
        self.touched = False  # anything sent to the page, even blank

    def _row(self, y, x1):
        self.width = max(self.width, x1)
        self.height = max(self.height, y + 1)
        self.touched = True
        row = self.rows.setdefault(y, bytearray())
        if len(row) < x1:
            row.extend(b"\xff" * (x1 - len(row)))
        return row

    def fill(self, x0, y0, x1, y1):
        """Blackens the pixels x0 <= x < x1, y0 <= y < y1."""
        if x1 <= x0 or y1 <= y0 or x0 < 0 or y0 < 0:
            return
        for y in range(y0, y1):
            self._row(y, x1)[x0:x1] = b"\x00" * (x1 - x0)

    def bits(self, x, y, raw, nbits):
        """Blackens, from pixel x of row y, the set bits among the first nbits of raw."""
        px = b"".join(_EXPAND[c] for c in raw)[:nbits]
        row = self._row(y, x + len(px))
        old = row[x:x + len(px)]
        row[x:x + len(px)] = px if old.count(255) == len(old) else bytes(map(min, old, px))

    def save(self, path, width=None, height=None, quarter_turn=False):
        """Writes the PNG; width/height fix the size (default: what was sent)."""
        w = max(width or 0, self.width, 1)
        h = max(height or 0, self.height, 1)
        dense = []
        for y in range(h):
            row = self.rows.get(y, b"")
            dense.append(bytes(row) + b"\xff" * (w - len(row)))
        if quarter_turn:
            # Counter-clockwise: the picture's right column becomes its top row.
            dense = [bytes(col) for col in reversed(list(zip(*dense)))]
            w, h = h, w
        write_png(path, w, h, dense)
        return w, h


def _add_bytes(a, b):
    """The bytewise sum modulo 256 of two equally long byte strings, computed
    on whole numbers (each byte's top bit added apart so no carry crosses)."""
    n = len(a)
    x, y = int.from_bytes(a, "little"), int.from_bytes(b, "little")
    low = int.from_bytes(b"\x7f" * n, "little")
    return (((x & low) + (y & low)) ^ ((x ^ y) & ~low)).to_bytes(n, "little")


def unfilter_png_row(f, line, prev, bpp):
    """Undoes PNG filter f (1 to 4) on one row in place, given the row above
    (prev, already unfiltered) and the bytes a pixel takes; filter 0 and any
    other leave the row as it is."""
    if f == 0 or f > 4:
        return
    if f == 2:  # Up: every byte at once
        line[:] = _add_bytes(bytes(line), bytes(prev))
        return
    if f == 1:  # Sub: a running sum along each channel
        for k in range(bpp):
            line[k::bpp] = bytes(itertools.accumulate(line[k::bpp], lambda s, d: (s + d) & 255))
        return
    # Paeth over a stretch where nothing changes (no difference byte, and the
    # row above equal to itself a pixel to the left) predicts the pixel to the
    # left: the stretch repeats the pixel before it, and is copied at once.
    n = len(line)
    skips = []
    if f == 4 and n > bpp:
        same = (int.from_bytes(line[bpp:], "little")
                | (int.from_bytes(prev[bpp:], "little") ^ int.from_bytes(prev[:-bpp], "little")))
        skips = [(m.start() + bpp, m.end() + bpp)
                 for m in re.finditer(rb"\x00{16,}", same.to_bytes(n - bpp, "little"))]
    skips.append((n, n))
    k, i = 0, 0
    while i < n:
        if i == skips[k][0]:
            s, e = skips[k]
            k += 1
            line[s:e] = (bytes(line[s - bpp:s]) * ((e - s) // bpp + 1))[:e - s]
            i = e
            continue
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        i += 1
        if f == 3:
            line[i - 1] = (line[i - 1] + (a + b) // 2) & 255
        else:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i - 1] = (line[i - 1] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255


def check_png_resolution(data, ppi, v):
    """The pHYs chunk of a PNG must stand before the image data and say ppi
    (pixels per inch, across and down) in whole pixels per metre."""
    want = tuple(round(p / 0.0254) for p in ppi)
    pos, found = 8, None
    while pos + 8 <= len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        if tag == b"IDAT" or tag == b"IEND":
            break
        if tag == b"pHYs" and n == 9:
            found = struct.unpack(">IIB", data[pos + 8:pos + 17])
        pos += 12 + n
    if found is None:
        v.fail("no pHYs chunk before the image data: the PNG does not say its resolution")
    elif found != want + (1,):
        v.fail(f"the pHYs chunk says {found[0]} x {found[1]} pixels per "
               f"{'metre' if found[2] == 1 else 'unit'}, not {want[0]} x {want[1]} per metre")


def copy_folder_of(original, folder):
    """Copies the files beside the command file original (data files and the
    like, up to 50 MB each) into the new folder, so a run there finds them."""
    src = os.path.dirname(os.path.abspath(original))
    os.mkdir(folder)
    for name in os.listdir(src):
        path = os.path.join(src, name)
        if os.path.isfile(path) and os.path.getsize(path) < 50_000_000:
            shutil.copy(path, os.path.join(folder, name))


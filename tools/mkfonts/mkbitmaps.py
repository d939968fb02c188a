#!/usr/bin/env python3
"""Builds the bitmapped fonts from freely licensed console and X11 fonts.

Writes, under the source tree given by --root (default: this repository):

  lib/Helv5.k7f lib/Helv12.k7f lib/Helv16.k7f  (and Cour*.k7f, the same
      bytes: bitmapped text is fixed-pitch), from the X11 misc-fixed fonts
      4x6, 6x12 and 9x18 (Debian package xfonts-base, public domain);
  lib/Helv8.k7f (and Cour8.k7f) and src/text/bitmap_builtin.inc  the 8-dot
      face, one set of glyphs written twice: the program starts with it
      built in and reads the file after any other size, so a line of text
      keeps its face across a superscript or a change of size. The
      characters from the 8 x 8 VGA console font Lat2-VGA8 (Debian package
      console-setup-linux; its copyright file: "All console fonts are public
      domain by nature"), the Greek letters and signs from the X11 font 5x8.

A .k7f file is 193 glyphs (codes 0 to 127, then the 65 special symbols), each
FW rows of a little-endian 16-bit word from the top, bit FW - 1 the leftmost
dot: 193 x FW x 2 bytes, nothing else. Codes 0 to 32 are blank, 127 is a
solid FW x FW block. The eight plot markers have no code point and are drawn
here from their shapes.

The output depends only on the input files; --check compares instead of
writing and fails on any difference, and on a built-in table that is not
lib/Helv8.k7f glyph for glyph.

    apt-get install -y xfonts-base console-setup-linux
    python3 tools/mkfonts/mkbitmaps.py [--check]
"""

import argparse
import gzip
import os
import re
import struct
import sys

X11_DIR = "/usr/share/fonts/X11/misc"
CONSOLE_DIR = "/usr/share/consolefonts"

# Size number: source font, rows kept above the base line (FW - BASE), BASE.
# The 8-dot size is the built-in face (builtin_glyphs), not an X11 font.
SIZES = {5: ("4x6", 5, 0), 8: (None, 7, 1), 12: ("6x12", 10, 2), 16: ("9x18", 14, 2)}

# The 65 special symbols in order: Unicode code point, or a marker shape.
SYMBOLS = [
    0x394, 0x393, 0x39B, 0x3A9, 0x3A6, 0x3A0, 0x3A8, 0x3A3, 0x398, 0x3A5, 0x39E,
    0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3B7, 0x3B3, 0x3B9, 0x3BA, 0x3BB, 0x3BC,
    0x3BD, 0x3C9, 0x3C6, 0x3C0, 0x3C8, 0x3C1, 0x3C3, 0x3C4, 0x3B8, 0x3C5, 0x3BE,
    0x3B6,
    0x2190, 0x2192, 0x2191, 0x2193, 0xB1, 0x2265, 0x2264, 0x2261, 0x2260, 0x221A,
    0x221E, 0x2202, 0x2207, 0x222B, 0x220F, 0x222A, 0x2229, 0x2282, 0x2283,
    0x221D, 0x2248, 0x2020, 0x2208,
    "disc", "box", "triangle", "rhombus", "ring", "frame", "outline rhombus", "dot",
]
assert len(SYMBOLS) == 65


def read_pcf(path):
    """Code point -> (rows top-down as lists of 0/1, left bearing, ascent)."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:4] != b"\x01fcp":
        raise ValueError(f"{path}: not a PCF font")
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for k in range(count):
        typ, fmt, size, off = struct.unpack_from("<iiii", data, 8 + 16 * k)
        tables[typ] = (fmt, off)

    def table(typ):
        fmt, off = tables[typ]
        (f,) = struct.unpack_from("<i", data, off)
        return f, off + 4, (">" if f & 4 else "<")

    f, p, e = table(1 << 2)  # metrics
    metrics = []
    if f & 0x100:
        (n,) = struct.unpack_from(e + "h", data, p)
        p += 2
        for k in range(n):
            lb, rb, w, a, d = (b - 0x80 for b in data[p + 5 * k:p + 5 * k + 5])
            metrics.append((lb, rb, w, a, d))
    else:
        (n,) = struct.unpack_from(e + "i", data, p)
        p += 4
        for k in range(n):
            lb, rb, w, a, d, _ = struct.unpack_from(e + "hhhhhH", data, p + 12 * k)
            metrics.append((lb, rb, w, a, d))
    f, p, e = table(1 << 3)  # bitmaps
    (n,) = struct.unpack_from(e + "i", data, p)
    offsets = struct.unpack_from(e + "%di" % n, data, p + 4)
    start = p + 4 + 4 * n + 16
    pad = 1 << (f & 3)
    msbit = bool(f & 8)
    unit = 1 << ((f >> 4) & 3)
    msbyte = bool(f & 4)
    glyphs = []
    for k, (lb, rb, w, a, d) in enumerate(metrics):
        width = rb - lb
        stride = (width + pad * 8 - 1) // (pad * 8) * pad
        rows = []
        for r in range(a + d):
            raw = bytearray(data[start + offsets[k] + r * stride:start + offsets[k] + (r + 1) * stride])
            if msbit != msbyte and unit > 1:
                for u in range(0, len(raw), unit):
                    raw[u:u + unit] = raw[u:u + unit][::-1]
            bits = []
            for byte in raw:
                for b in range(8):
                    bits.append((byte >> (7 - b if msbit else b)) & 1)
            rows.append(bits[:width])
        glyphs.append((rows, lb, a))
    f, p, e = table(1 << 5)  # encodings
    min2, max2, min1, max1, _ = struct.unpack_from(e + "hhhhh", data, p)
    span = max2 - min2 + 1
    nidx = span * (max1 - min1 + 1)
    idx = struct.unpack_from(e + "%dH" % nidx, data, p + 10)
    out = {}
    for k, g in enumerate(idx):
        if g != 0xFFFF and g < len(glyphs):
            out[(min1 + k // span) * 256 + min2 + k % span] = glyphs[g]
    return out


def read_psf(path):
    """Code point -> rows (lists of 0/1) of an 8-dot-wide console font."""
    data = gzip.open(path).read()
    if data[:2] == b"\x36\x04":
        mode, h = data[2], data[3]
        n = 512 if mode & 1 else 256
        w, off, table = 8, 4, mode & 6
        rowbytes = 1
        utf8 = False
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, off, flags, n, size, h, w = struct.unpack_from("<7I", data, 4)
        table = flags & 1
        rowbytes = (w + 7) // 8
        utf8 = True
    else:
        raise ValueError(f"{path}: not a console font")
    size = h * rowbytes
    glyphs = []
    for k in range(n):
        raw = data[off + k * size:off + (k + 1) * size]
        glyphs.append([[(raw[r * rowbytes + b // 8] >> (7 - b % 8)) & 1 for b in range(w)] for r in range(h)])
    out = {}
    if not table:
        return out
    p = off + n * size
    for k in range(n):
        if utf8:
            end = data.index(b"\xff", p)
            for seq in data[p:end].split(b"\xfe")[:1]:
                for ch in seq.decode("utf-8"):
                    out.setdefault(ord(ch), glyphs[k])
            p = end + 1
        else:
            while True:
                (u,) = struct.unpack_from("<H", data, p)
                p += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    continue
                out.setdefault(u, glyphs[k])
    return out


def marker(shape, fw, above):
    """A plot marker in the rows above the base line, centred in the cell."""
    size = min(fw, above)
    c = (size - 1) / 2.0
    r = c
    rows = [[0] * fw for _ in range(fw)]
    top = above - size
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            if shape == "disc":
                on = dx * dx + dy * dy <= r * r + 0.5
            elif shape == "ring":
                d2 = dx * dx + dy * dy
                on = (r - 1) * (r - 1) - 0.5 < d2 <= r * r + 0.5
            elif shape == "box":
                on = True
            elif shape == "frame":
                on = x in (0, size - 1) or y in (0, size - 1)
            elif shape == "triangle":
                on = abs(dx) <= (y + 1) * (c + 0.5) / size + 0.01
            elif shape == "rhombus":
                on = abs(dx) + abs(dy) <= r + 0.01
            elif shape == "outline rhombus":
                on = r - 1 < abs(dx) + abs(dy) <= r + 0.01
            else:  # dot
                on = dx * dx + dy * dy <= max(1.0, (r / 3) ** 2)
            rows[top + y][x] = 1 if on else 0
    return rows


def cell_from_pcf(glyph, fw, above):
    """A PCF glyph set in an FW x FW cell whose base line lies below row above - 1."""
    rows_in, lb, ascent = glyph
    cell = [[0] * fw for _ in range(fw)]
    for r, bits in enumerate(rows_in):
        y = above - ascent + r
        if not 0 <= y < fw:
            continue
        for i, b in enumerate(bits):
            x = lb + i
            if b and 0 <= x < fw:
                cell[y][x] = 1
    return cell


def words(cell, fw):
    return [sum(bit << (fw - 1 - x) for x, bit in enumerate(row[:fw])) for row in cell]


def pack(glyphs, fw):
    """The bytes of a .k7f file."""
    return b"".join(struct.pack("<%dH" % fw, *g) for g in glyphs)


def build_font(size):
    name, above, _ = SIZES[size]
    if name is None:
        return pack(builtin_glyphs(), size)
    font = read_pcf(os.path.join(X11_DIR, name + ".pcf.gz"))
    fw = size
    glyphs = []
    missing = []
    for code in range(128):
        if code == 127:
            glyphs.append([(1 << fw) - 1] * fw)
        elif code <= 32 or code not in font:
            glyphs.append([0] * fw)
        else:
            glyphs.append(words(cell_from_pcf(font[code], fw, above), fw))
    for sym in SYMBOLS:
        if isinstance(sym, str):
            glyphs.append(words(marker(sym, fw, above), fw))
        elif sym in font:
            glyphs.append(words(cell_from_pcf(font[sym], fw, above), fw))
        else:
            missing.append(hex(sym))
            glyphs.append([0] * fw)
    if missing:
        raise ValueError(f"{name}: no glyph for {', '.join(missing)}")
    return pack(glyphs, fw)


def builtin_glyphs():
    """The 8-dot face: 193 glyphs of 8 row words, bit 7 the leftmost dot.

    The characters come from the console font Lat2-VGA8, the Greek letters and
    signs from the X11 font 5x8. (The Greek letters and signs of the 8 x 8
    console fonts Uni2-VGA8 and FullGreek-VGA8 are other glyphs than their
    tables say: DELTA is a box-drawing line there, alpha a sharp s.)"""
    chars = read_psf(os.path.join(CONSOLE_DIR, "Lat2-VGA8.psf.gz"))
    signs = read_pcf(os.path.join(X11_DIR, "5x8.pcf.gz"))
    rows = []
    for code in range(128):
        if code == 127:
            rows.append([0xFF] * 8)
        elif code <= 32:
            rows.append([0] * 8)
        elif code in chars:
            rows.append(words(chars[code], 8))
        else:
            raise ValueError(f"Lat2-VGA8: no glyph for {hex(code)}")
    for sym in SYMBOLS:
        if isinstance(sym, str):
            rows.append(words(marker(sym, 8, 7), 8))
        elif sym in signs:
            rows.append(words(cell_from_pcf(signs[sym], 8, 7), 8))
        else:
            raise ValueError(f"5x8: no glyph for {hex(sym)}")
    return rows


def build_builtin():
    rows = builtin_glyphs()
    out = ["// Generated by tools/mkfonts/mkbitmaps.py from the 8 x 8 VGA console font",
           "// Lat2-VGA8 and the X11 font 5x8 (public domain); do not edit. 193 glyphs:",
           "// codes 0 to 127, then the 65 special symbols; 8 rows from the top, bit 7",
           "// the leftmost dot. The same glyphs as lib/Helv8.k7f, the file that stands",
           "// for this font.",
           "{"]
    for k, r in enumerate(rows):
        out.append("    {" + ", ".join("0x%02X" % v for v in r) + "},  // " +
                   (str(k) if k < 128 else "symbol %d" % (k - 127)))
    out.append("}")
    return ("\n".join(out) + "\n").encode()


def check_builtin_is_helv8(root):
    """1 when the built-in table on disk is not lib/Helv8.k7f glyph for glyph."""
    table = open(os.path.join(root, "src/text/bitmap_builtin.inc")).read()
    builtin = [[int(v, 16) for v in re.findall(r"0x([0-9A-F]{2})", line)]
               for line in table.splitlines() if line.lstrip().startswith("{0x")]
    data = open(os.path.join(root, "lib/Helv8.k7f"), "rb").read()
    helv8 = [list(struct.unpack_from("<8H", data, 16 * k)) for k in range(len(data) // 16)]
    if len(builtin) != 193 or len(data) != 193 * 16:
        print("the built-in table or lib/Helv8.k7f does not hold 193 glyphs", file=sys.stderr)
        return 1
    differ = [k for k in range(193) if builtin[k] != helv8[k]]
    if differ:
        print(f"the built-in font differs from lib/Helv8.k7f in {len(differ)} glyph(s), "
              f"first glyph {differ[0]}", file=sys.stderr)
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    a = ap.parse_args()
    files = {}
    for size in SIZES:
        data = build_font(size)
        assert len(data) == 193 * size * 2
        for base in ("Helv", "Cour"):
            files[f"lib/{base}{size}.k7f"] = data
    files["src/text/bitmap_builtin.inc"] = build_builtin()
    bad = 0
    for rel, data in sorted(files.items()):
        path = os.path.join(a.root, rel)
        if a.check:
            try:
                same = open(path, "rb").read() == data
            except OSError:
                same = False
            if not same:
                print(f"differs: {rel}", file=sys.stderr)
                bad += 1
        else:
            with open(path, "wb") as f:
                f.write(data)
    if a.check:
        bad += check_builtin_is_helv8(a.root)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Builds the program's font data from freely licensed sources.

Writes, under the source tree given by --root (default: this repository):

  lib/Line.k7v lib/Helv.k7v lib/Cour.k7v lib/Time.k7v lib/Timei.k7v lib/K7sy.k7v
      vector fonts, from the public-domain Hershey fonts (.jhf files of the
      Debian package hershey-fonts-data);
  lib/{Helv,Cour,Time}.k7w{,b,i,bi}
      widths of the vector fonts, from the glyph advances above (the
      Helvetica files are the built-in width table);
  lib/{Helv,Cour,Time}.k7m{,b,i,bi}
      widths of the printer fonts, from the integer advance widths (WX) of the
      URW base-35 AFM metrics (Debian package fonts-urw-base35);
  src/text/linedraw_data.h   the built-in Linedraw font (same strokes as Line.k7v);
  src/text/symbol_strokes.h  UC stroke strings of the Greek letters and signs;
  src/text/width_table.h     the built-in Helvetica width table.

lib/fontmap.k7 and lib/README are written by hand and left alone.

The output depends only on the input files: running the tool twice gives
byte-identical files (--check compares instead of writing and fails on any
difference). The packages are needed only to rebuild; the results are
committed.

    apt-get install -y hershey-fonts-data fonts-urw-base35
    python3 tools/mkfonts/mkfonts.py
"""

import argparse
import math
import os
import sys

HERSHEY_DIR = "/usr/share/hershey-fonts"
AFM_DIR = "/usr/share/fonts/type1/urw-base35"

# Font units: 1050 the nominal character width, 2000 the nominal height; the
# Hershey cap height (21 units, baseline at y = 9, cap top at y = -12) becomes
# 1000 units.
HS = 1000.0 / 21.0
NOMINAL_ADVANCE = 1050
# Width files are in 1/25 of a cell; a cell is 1050 font units.
UNITS_PER_WIDTH = 1050.0 / 25.0

# Glyph store of the loader: (11897 - 197) / 3 triples per font.
STORE_TRIPLES = (11897 - 197) // 3

UC_MAX = 255

# Built-in Helvetica widths (1/25 cell) of codes 0..127 and of the 65 special
# symbols. The Helvetica width files are written from this table, so that a
# reload gives the same widths as program start.
HELV_WIDTHS = (
    [0] * 8 + [-20] + [0] * 23
    + [10, 10, 13, 20, 20, 32, 24, 10, 12, 12, 14, 21, 10, 12, 10, 10]
    + [20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 10, 10, 21, 21, 21, 20]
    + [37, 24, 24, 26, 26, 24, 22, 28, 26, 10, 18, 24, 20, 30, 26, 28]
    + [24, 28, 26, 24, 22, 26, 24, 34, 24, 24, 22, 10, 10, 10, 17, 20]
    + [10, 20, 20, 18, 20, 20, 14, 20, 20, 10, 10, 18, 10, 30, 20, 20]
    + [20, 20, 12, 18, 14, 20, 18, 26, 18, 18, 18, 12, 10, 12, 21]
    + [-20]
)
SYMBOL_WIDTHS = (
    [30, 30, 30, 35, 30, 35, 30, 30, 30, 30, 35]
    + [22, 20, 22, 20, 20, 22, 22, 12, 22, 22, 20, 20]
    + [35, 19, 22, 28, 22, 30, 20, 20, 20, 20, 25]
    + [34, 34, 28, 28, 22, 22, 22, 22, 22]
    + [24, 22, 24, 24, 22, 34, 28, 28, 28, 28, 26, 26, 22, 20]
    + [20, 20, 20, 20, 20, 20, 20]
    + [10]
)
assert len(HELV_WIDTHS) == 128 and len(SYMBOL_WIDTHS) == 65

# The 57 symbols that have a glyph in the symbol font: (number, name, source
# font, source character, extra). The source character is the ASCII position
# of the glyph in the .jhf file. extra: None, or a tuple of tweaks:
# ("scale", f) shrinks the glyph about the mathematical axis (y = 0);
# ("approx",) builds the double tilde from one stroke of the tilde.
SYMBOLS = [
    (1, "DELTA", "greeks", "D"), (2, "GAMMA", "greeks", "C"),
    (3, "LAMBDA", "greeks", "K"), (4, "OMEGA", "greeks", "X"),
    (5, "PHI", "greeks", "U"), (6, "PI", "greeks", "P"),
    (7, "PSI", "greeks", "W"), (8, "SIGMA", "greeks", "R"),
    (9, "THETA", "greeks", "H"), (10, "UPSILON", "greeks", "T"),
    (11, "XI", "greeks", "N"),
    (12, "alpha", "greeks", "a"), (13, "beta", "greeks", "b"),
    (14, "chi", "greeks", "v"), (15, "delta", "greeks", "d"),
    (16, "epsilon", "greeks", "e"), (17, "eta", "greeks", "g"),
    (18, "gamma", "greeks", "c"), (19, "iota", "greeks", "i"),
    (20, "kappa", "greeks", "j"), (21, "lambda", "greeks", "k"),
    (22, "mu", "greeks", "l"), (23, "nu", "greeks", "m"),
    (24, "omega", "greeks", "x"), (25, "phi", "greeks", "u"),
    (26, "pi", "greeks", "p"), (27, "psi", "greeks", "w"),
    (28, "rho", "greeks", "q"), (29, "sigma", "greeks", "r"),
    (30, "tau", "greeks", "s"), (31, "theta", "greeks", "h"),
    (32, "upsilon", "greeks", "t"), (33, "xi", "greeks", "n"),
    (34, "zeta", "greeks", "f"),
    (35, "<-", "mathlow", "k"), (36, "->", "mathlow", "i"),
    (37, "aup", "mathlow", "j"), (38, "adown", "mathlow", "l"),
    (39, "+-", "mathlow", "!"), (40, ">=", "mathlow", "'"),
    (41, "<=", "mathlow", "&"), (42, "==", "mathlow", "@"),
    (43, "!=", "mathlow", "?"), (44, "sqrt", "mathlow", "b"),
    (45, "inf", "mathlow", "_"), (46, "partial", "mathlow", "m"),
    (47, "grad", "mathlow", "n"), (48, "int", "mathlow", "p"),
    (49, "prod", "mathlow", ":", ("scale", 0.7)),
    (50, "union", "mathlow", "e"), (51, "inter", "mathlow", "g"),
    (52, "subset", "mathlow", "d"), (53, "supset", "mathlow", "f"),
    (54, "prop", "mathlow", "^"),
    (55, "approx", "mathlow", "\x7f", ("approx",)),
    (56, "dagger", "symbolic", "j"), (57, "member", "mathlow", "h"),
]

# Symbols whose UC strings are given with the symbol table itself; all the
# others of 1..57 are generated here.
UC_GIVEN = {1, 12, 35, 39}

# C++ names of the generated UC strings.
UC_CNAME = {
    "->": "kUcRightArrow", "aup": "kUcArrowUp", "adown": "kUcArrowDown",
    ">=": "kUcGreaterEqual", "<=": "kUcLessEqual", "==": "kUcIdentical",
    "!=": "kUcNotEqual",
}


def die(msg):
    print("mkfonts: " + msg, file=sys.stderr)
    sys.exit(1)


def iround(v):
    """Round half away from zero (independent of the float formatting)."""
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


# --------------------------------------------------------------------------
# Hershey .jhf reader


class HGlyph:
    """One Hershey glyph: left and right bounds and strokes of (x, y) points
    (y grows downwards)."""

    def __init__(self, left, right, strokes):
        self.left = left
        self.right = right
        self.strokes = strokes

    def ink(self):
        pts = [p for s in self.strokes for p in s]
        if not pts:
            return None
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        return min(xs), max(xs), min(ys), max(ys)


def read_jhf(path):
    """The glyphs of a .jhf file in file order (ASCII 32 upwards)."""
    try:
        with open(path, encoding="latin-1") as f:
            text = f.read()
    except OSError as e:
        die("cannot read %s: %s (install hershey-fonts-data)" % (path, e))
    records = []
    cur = None
    need = 0
    for line in text.split("\n"):
        line = line.rstrip("\r")
        if not line:
            continue
        if cur is None:
            cur = line
            need = 8 + 2 * int(line[5:8])
        else:  # a record continued on the next line
            cur += line
        if len(cur) >= need:
            records.append(cur[:need])
            cur = None
    if cur is not None:
        die("%s: last record cut short" % path)
    glyphs = []
    for rec in records:
        n = int(rec[5:8])
        pairs = [rec[8 + 2 * k:10 + 2 * k] for k in range(n)]
        left = ord(pairs[0][0]) - ord("R")
        right = ord(pairs[0][1]) - ord("R")
        strokes = [[]]
        for p in pairs[1:]:
            if p == " R":
                strokes.append([])
            else:
                strokes[-1].append((ord(p[0]) - ord("R"), ord(p[1]) - ord("R")))
        glyphs.append(HGlyph(left, right, [s for s in strokes if s]))
    return glyphs


class HersheySet:
    def __init__(self, directory):
        self.dir = directory
        self.cache = {}

    def font(self, name):
        if name not in self.cache:
            glyphs = read_jhf(os.path.join(self.dir, name + ".jhf"))
            if len(glyphs) < 95:
                die("%s.jhf: %d glyphs, expected at least 95" % (name, len(glyphs)))
            self.cache[name] = glyphs
        return self.cache[name]

    def glyph(self, name, ch):
        return self.font(name)[ord(ch) - 32]


# --------------------------------------------------------------------------
# Vector fonts


class VGlyph:
    """A glyph in font units: strokes of integer (X, Y) points, Y upwards,
    origin at the left end of the baseline, and the advance of its end triple."""

    def __init__(self, title, strokes, advance):
        self.title = title
        self.strokes = strokes
        self.advance = advance

    def triples(self):
        out = []
        for s in self.strokes:
            for k, (x, y) in enumerate(s):
                out.append((x, y, 3 if k == 0 else 2))
        out.append((self.advance, 0, 0))
        return out


def clean_stroke(points):
    """Drops repeated points; a stroke left with one point draws a dot."""
    out = []
    for p in points:
        if not out or out[-1] != p:
            out.append(p)
    if len(out) == 1:
        out.append(out[0])
    return out


def to_font_units(hg, xoff, xscale=1.0, yscale=1.0, yshift=0.0):
    """Hershey strokes to font units: X = x * HS * xscale + xoff and
    Y = (9 - y) * HS, Y scaled about the mathematical axis by yscale."""
    out = []
    for s in hg.strokes:
        pts = []
        for x, y in s:
            yy = (y + yshift) * yscale
            pts.append((iround(x * HS * xscale + xoff), iround((9 - yy) * HS)))
        out.append(clean_stroke(pts))
    return out


def glyph_left_aligned(hg, title):
    """The glyph with its Hershey spacing: the left bound at the origin and the
    advance from the bounds."""
    adv = iround((hg.right - hg.left) * HS)
    return VGlyph(title, to_font_units(hg, -hg.left * HS), adv)


def glyph_centred(hg, title, advance, end_x=None, max_ink=None):
    """The glyph's ink centred in the given advance (font units); an ink box
    wider than max_ink is narrowed to it."""
    ink = hg.ink()
    if ink is None:
        return VGlyph(title, [], advance if end_x is None else end_x)
    x0, x1 = ink[0], ink[1]
    xscale = 1.0
    if max_ink is not None and (x1 - x0) * HS > max_ink:
        xscale = max_ink / ((x1 - x0) * HS)
    mid = (x0 + x1) / 2.0 * HS * xscale
    strokes = to_font_units(hg, advance / 2.0 - mid, xscale)
    return VGlyph(title, strokes, advance if end_x is None else end_x)


def fit_in_advance(g, advance):
    """Keeps the glyph's ink within [0, advance] so that it never touches its
    neighbours: ink that fits is moved inside, wider ink is narrowed about its
    centre to the advance less a tenth of it on each side."""
    pts = [p for s in g.strokes for p in s]
    if not pts:
        return g
    x0 = min(p[0] for p in pts)
    x1 = max(p[0] for p in pts)
    if x0 >= 0 and x1 <= advance:
        return g
    if x1 - x0 <= advance:
        dx = -x0 if x0 < 0 else advance - x1
        g.strokes = [clean_stroke([(x + dx, y) for x, y in s]) for s in g.strokes]
        return g
    margin = advance / 10.0
    k = (advance - 2.0 * margin) / (x1 - x0)

    def fx(x):
        return min(advance, max(0, iround(margin + (x - x0) * k)))

    g.strokes = [clean_stroke([(fx(x), y) for x, y in s]) for s in g.strokes]
    return g


def char_title(code):
    return "%3d %s" % (code, "DEL" if code == 127 else chr(code))


def empty_glyph(title):
    return VGlyph(title, [], NOMINAL_ADVANCE)


def font_sans(hs, kind):
    """Line, Helv and Cour: the Hershey simplex sans-serif.

    Line and Helv centre each glyph in the advance of the built-in Helvetica
    widths, since both are laid out with those widths; Line keeps the nominal
    end triple (1050, 0, 0) of the built-in font. Cour is fixed pitch: every
    glyph is centred in one cell and wide ones are narrowed to fit it."""
    src = hs.font("futural")
    glyphs = []
    for code in range(33, 127):
        hg = src[code - 32]
        if kind == "cour":
            g = glyph_centred(hg, char_title(code), NOMINAL_ADVANCE, max_ink=900)
        else:
            adv = iround(HELV_WIDTHS[code] * UNITS_PER_WIDTH)
            g = glyph_centred(hg, char_title(code), adv,
                              end_x=NOMINAL_ADVANCE if kind == "line" else None)
            # Line is laid out with the Helvetica widths, whatever its end triple.
            g = fit_in_advance(g, adv)
        glyphs.append(g)
    glyphs.append(empty_glyph(char_title(127)))
    return glyphs


def font_times(hs, source):
    src = hs.font(source)
    glyphs = []
    for code in range(33, 127):
        g = glyph_left_aligned(src[code - 32], char_title(code))
        # Text is laid out with the width files, whose widths are the advances
        # rounded to 1/25 cell: the ink stays within the smaller of the two.
        layout = iround(iround(g.advance / UNITS_PER_WIDTH) * UNITS_PER_WIDTH)
        glyphs.append(fit_in_advance(g, min(g.advance, layout)))
    glyphs.append(empty_glyph(char_title(127)))
    return glyphs


def symbol_source(hs, entry):
    """The Hershey glyph of a symbol, with its tweaks applied."""
    number, name, font, ch = entry[:4]
    extra = entry[4] if len(entry) > 4 else None
    hg = hs.glyph(font, ch)
    if extra and extra[0] == "scale":
        f = extra[1]
        hg = HGlyph(hg.left * f, hg.right * f,
                    [[(x * f, y * f) for x, y in s] for s in hg.strokes])
    elif extra and extra[0] == "approx":
        # One stroke of the tilde, flattened, twice: above and below the axis.
        wave = [(x, y * 0.6) for x, y in hg.strokes[0]]
        hg = HGlyph(hg.left, hg.right,
                    [[(x, y - 2.5) for x, y in wave], [(x, y + 2.5) for x, y in wave]])
    return hg


def font_symbols(hs):
    """K7sy: symbol n at position n (character code 32 + n), centred in the
    symbol's width; the positions after the last symbol hold empty glyphs."""
    glyphs = []
    for entry in SYMBOLS:
        number, name = entry[0], entry[1]
        assert number == len(glyphs) + 1
        hg = symbol_source(hs, entry)
        adv = iround(SYMBOL_WIDTHS[number - 1] * UNITS_PER_WIDTH)
        g = glyph_centred(hg, "%3d %s" % (32 + number, name), adv)
        glyphs.append(fit_in_advance(g, adv))
    while len(glyphs) < 95:
        glyphs.append(empty_glyph("%3d unused" % (33 + len(glyphs))))
    return glyphs


def check_font(name, glyphs):
    if len(glyphs) != 95:
        die("%s: %d glyphs" % (name, len(glyphs)))
    total = sum(len(g.triples()) for g in glyphs)
    if total > STORE_TRIPLES:
        die("%s: %d triples, the glyph store holds %d" % (name, total, STORE_TRIPLES))
    for g in glyphs:
        for x, y, p in g.triples():
            if not (-32768 <= x <= 32767 and -32768 <= y <= 32767):
                die("%s: %s: value out of 16 bits" % (name, g.title))
            if len("%6d" % x) > 6 or len("%6d" % y) > 6:
                die("%s: %s: value wider than its column" % (name, g.title))
    return total


def k7v_text(header, glyphs):
    lines = [header]
    for g in glyphs:
        lines.append(g.title)
        for x, y, p in g.triples():
            lines.append("%6d%6d%5d" % (x, y, p))
    return "\n".join(lines) + "\n"


# --------------------------------------------------------------------------
# Width files


def vector_widths(glyphs):
    """Widths of codes 33..126 from the glyph advances."""
    return [iround(g.advance / UNITS_PER_WIDTH) for g in glyphs[:94]]


def times_widths(glyphs):
    """Widths of a Times font: the glyph advances, and for the blank (whose
    Hershey bounds are as wide as a capital) half the width of "n"."""
    w = vector_widths(glyphs)
    return [iround(w[ord("n") - 33] / 2.0)] + w


def width_file_text(widths):
    """95 lines, codes 32..126: the character, its width in 4 columns, and two
    unused integers in 4 columns each."""
    assert len(widths) == 95
    lines = []
    for k, w in enumerate(widths):
        if not (-999 <= w <= 9999):
            die("width %d does not fit its column" % w)
        lines.append("%s%4d%4d%4d" % (chr(32 + k), w, 0, 0))
    return "\n".join(lines) + "\n"


def read_afm_widths(path):
    """Advance widths (WX) of the encoded characters 32..126 of an AFM file,
    by their code in the font's own encoding (what a printer shows for that
    byte). Only the integer part is taken."""
    try:
        with open(path, encoding="latin-1") as f:
            lines = f.read().split("\n")
    except OSError as e:
        die("cannot read %s: %s (install fonts-urw-base35)" % (path, e))
    widths = {}
    for line in lines:
        if not line.startswith("C "):
            continue
        fields = {}
        for part in line.split(";"):
            words = part.split()
            if len(words) >= 2:
                fields[words[0]] = words[1]
        code = int(fields["C"])
        if 32 <= code <= 126 and "WX" in fields:
            widths[code] = int(float(fields["WX"]))
    missing = [c for c in range(32, 127) if c not in widths]
    if missing:
        die("%s: no width for codes %s" % (path, missing))
    return [widths[c] for c in range(32, 127)]


def afm_to_table(wx):
    """AFM units (1/1000 em) to 1/25 cell, never below 10."""
    return [max(10, iround(w / 27.4)) for w in wx]


AFM_FAMILIES = {
    "Helv": ["NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic", "NimbusSans-BoldItalic"],
    "Cour": ["NimbusMonoPS-Regular", "NimbusMonoPS-Bold", "NimbusMonoPS-Italic",
             "NimbusMonoPS-BoldItalic"],
    "Time": ["NimbusRoman-Regular", "NimbusRoman-Bold", "NimbusRoman-Italic",
             "NimbusRoman-BoldItalic"],
}
STYLE_SUFFIX = ["", "b", "i", "bi"]


# --------------------------------------------------------------------------
# UC stroke strings


# UC grid: 4 units across a character, 8 up to the cap height. A grid unit is
# about 1.44 times wider than it is high on the devices that draw UC strings,
# so x is scaled less than y to keep the glyph's proportions.
UC_Y = 8.0 / 21.0
UC_X = UC_Y / 1.44
UC_MAX_WIDTH = 4.5
# Coordinates are kept in tenths of a grid unit.
UC_GRID = 10


def simplify(points, tol):
    """Douglas-Peucker on a polyline of integer points (tolerance in tenths)."""
    if len(points) <= 2 or tol <= 0:
        return list(points)
    (x0, y0), (x1, y1) = points[0], points[-1]
    dx, dy = x1 - x0, y1 - y0
    norm = math.hypot(dx, dy)
    best, idx = -1.0, 0
    for k in range(1, len(points) - 1):
        px, py = points[k]
        if norm == 0:
            d = math.hypot(px - x0, py - y0)
        else:
            d = abs(dy * (px - x0) - dx * (py - y0)) / norm
        if d > best:
            best, idx = d, k
    if best <= tol:
        return [points[0], points[-1]]
    return simplify(points[:idx + 1], tol)[:-1] + simplify(points[idx:], tol)


def uc_number(tenths):
    if tenths % UC_GRID == 0:
        return str(tenths // UC_GRID)
    s = "%.1f" % (tenths / UC_GRID)
    if s.startswith("0."):
        s = s[1:]
    elif s.startswith("-0."):
        s = "-" + s[2:]
    return s


def uc_from_strokes(strokes):
    """The UC string of strokes in tenths of a grid unit: the pen starts up at
    the origin; zero-length steps are never written."""
    parts = []
    pos = (0, 0)
    down = False
    for s in strokes:
        pts = [p for k, p in enumerate(s) if k == 0 or p != s[k - 1]]
        if len(pts) == 1:  # a dot: a short mark to the right
            pts.append((pts[0][0] + 1, pts[0][1]))
        if pts[0] != pos:
            if down:
                parts.append("-99")
                down = False
            parts.append(uc_number(pts[0][0] - pos[0]))
            parts.append(uc_number(pts[0][1] - pos[1]))
            pos = pts[0]
        if not down:
            parts.append("99")
            down = True
        for p in pts[1:]:
            parts.append(uc_number(p[0] - pos[0]))
            parts.append(uc_number(p[1] - pos[1]))
            pos = p
    return "UC" + ",".join(parts) + ";"


def uc_string(hg):
    """The glyph on the UC grid: cap height 8, ink centred about x = 2 (or from
    x = 0 when wider than 4), narrowed to 4.5 units at most; simplified until
    the string fits 255 characters."""
    ink = hg.ink()
    x0, x1 = ink[0], ink[1]
    kx = UC_X
    if (x1 - x0) * kx > UC_MAX_WIDTH:
        kx = UC_MAX_WIDTH / (x1 - x0)
    width = (x1 - x0) * kx
    left = 2.0 - width / 2.0 if width <= 4.0 else 0.0
    strokes = []
    for s in hg.strokes:
        strokes.append([(iround(((x - x0) * kx + left) * UC_GRID),
                         iround((9 - y) * UC_Y * UC_GRID)) for x, y in s])
    for tol in [0, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8]:
        uc = uc_from_strokes([simplify(s, tol) for s in strokes])
        if len(uc) <= UC_MAX:
            return uc
    die("no UC string of at most %d characters" % UC_MAX)


# --------------------------------------------------------------------------
# C++ headers

GENERATED_NOTE = ("// Generated by tools/mkfonts/mkfonts.py from the Hershey fonts\n"
                  "// (hershey-fonts-data); do not edit, run the tool again.\n")


def cxx_int_rows(values, per_row, indent="    "):
    rows = []
    for k in range(0, len(values), per_row):
        rows.append(indent + ", ".join(str(v) for v in values[k:k + per_row]) + ",")
    return "\n".join(rows)


def linedraw_header(glyphs):
    words = []
    first = []
    for g in glyphs:
        first.append(len(words))
        for t in g.triples():
            words.extend(t)
    body = []
    body.append("// The built-in vector font \"Linedraw\": glyphs for the character codes 33 to\n"
                "// 127 in font units (1050 the nominal width, 2000 the nominal height, origin\n"
                "// at the left end of the baseline), stored as (X, Y, P) triples with pen code\n"
                "// P 3 move, 2 draw, 0 end of glyph (the end triple (1050, 0, 0) is not\n"
                "// drawn). The same glyphs are in lib/Line.k7v.\n")
    body.append(GENERATED_NOTE)
    body.append("#pragma once\n\n#include <cstdint>\n\nnamespace k7 {\n\n")
    body.append("// Number of glyphs: codes 33 to 127.\n")
    body.append("inline constexpr int32_t kLinedrawGlyphs = %d;\n" % len(glyphs))
    body.append("// Number of 16-bit words in kLinedrawWords (three per triple).\n")
    body.append("inline constexpr int32_t kLinedrawWordCount = %d;\n\n" % len(words))
    body.append("// Offset in kLinedrawWords of the first word of the glyph of code 33 + i.\n")
    body.append("inline constexpr int16_t kLinedrawFirst[kLinedrawGlyphs] = {\n")
    body.append(cxx_int_rows(first, 12) + "\n};\n\n")
    body.append("// The triples of all glyphs, one glyph after another.\n")
    body.append("inline constexpr int16_t kLinedrawWords[kLinedrawWordCount] = {\n")
    rows = []
    for k, g in enumerate(glyphs):
        trip = g.triples()
        flat = [v for t in trip for v in t]
        code = 33 + k
        rows.append("    // %d %s" % (code, "DEL" if code == 127 else "'%s'" % chr(code)))
        for j in range(0, len(flat), 12):
            rows.append("    " + ", ".join(str(v) for v in flat[j:j + 12]) + ",")
    body.append("\n".join(rows) + "\n};\n\n}  // namespace k7\n")
    return "".join(body)


def split_at_commas(text, width):
    """Pieces of at most width characters, cut after commas."""
    pieces = []
    while len(text) > width:
        cut = text.rfind(",", 0, width) + 1
        if cut <= 0:
            cut = width
        pieces.append(text[:cut])
        text = text[cut:]
    pieces.append(text)
    return pieces


def symbol_header(ucs):
    body = []
    body.append("// UC stroke strings of the special symbols whose strokes are made from the\n"
                "// glyphs of the symbol font (lib/K7sy.k7v): relative steps on the grid 4 units\n"
                "// wide and 8 high (cap height 8), 99 puts the pen down, -99 lifts it; the pen\n"
                "// starts up at the character origin. Each string is at most 255 characters.\n")
    body.append(GENERATED_NOTE)
    body.append("#pragma once\n\n#include <cstdint>\n#include <string_view>\n\nnamespace k7 {\n\n")
    entries = []
    for number, name, cname, uc in ucs:
        body.append("// %d %s\n" % (number, name))
        body.append("inline constexpr std::string_view %s =\n" % cname)
        body.append("\n".join('    "%s"' % c for c in split_at_commas(uc, 88)) + ";\n")
        entries.append((number, cname))
    body.append("\n// The same strings by symbol number.\n")
    body.append("struct GeneratedSymbolStroke {\n  int32_t number;\n  std::string_view uc;\n};\n")
    body.append("inline constexpr GeneratedSymbolStroke kGeneratedSymbolStrokes[] = {\n")
    for number, cname in entries:
        body.append("    {%d, %s},\n" % (number, cname))
    body.append("};\n\n}  // namespace k7\n")
    return "".join(body)


def width_header():
    def fl(v):
        return "%d.0f" % v
    body = []
    body.append("// The built-in character width table: the Helvetica widths of the character\n"
                "// codes 0 to 127 (entries 0..127) and the widths of the 65 special symbols\n"
                "// (entries 128..192), in 1/25 of a character cell. lib/Helv.k7w and\n"
                "// lib/Helv.k7m hold the same widths for codes 32 to 126.\n")
    body.append("// Generated by tools/mkfonts/mkfonts.py; do not edit, run the tool again.\n")
    body.append("#pragma once\n\n#include <cstdint>\n\nnamespace k7 {\n\n")
    body.append("inline constexpr int32_t kBuiltinWidthEntries = 193;\n\n")
    body.append("inline constexpr float kBuiltinWidths[kBuiltinWidthEntries] = {\n")
    allw = HELV_WIDTHS + SYMBOL_WIDTHS
    for k in range(0, 128, 8):
        body.append("    " + ", ".join(fl(v) for v in allw[k:k + 8]) + ",  // %d..%d\n"
                    % (k, k + 7))
    for k in range(128, 193, 8):
        body.append("    " + ", ".join(fl(v) for v in allw[k:k + 8]) + ",  // symbols %d..%d\n"
                    % (k - 127, min(k + 7, 192) - 127))
    body.append("};\n\n}  // namespace k7\n")
    return "".join(body)


# --------------------------------------------------------------------------


def build(hershey_dir, afm_dir):
    """All generated files as {relative path: text}."""
    hs = HersheySet(hershey_dir)
    files = {}
    report = []

    line = font_sans(hs, "line")
    fonts = [
        ("Line", "Line: built-in Linedraw, Hershey futural", line),
        ("Helv", "Helv: Helvetica-like, Hershey futural", font_sans(hs, "helv")),
        ("Cour", "Cour: Courier-like fixed pitch, Hershey futural", font_sans(hs, "cour")),
        ("Time", "Time: Times-like roman, Hershey timesr", font_times(hs, "timesr")),
        ("Timei", "Timei: Times-like italic, Hershey timesi", font_times(hs, "timesi")),
        ("K7sy", "K7sy: K7symbols, Hershey greeks mathlow symbolic", font_symbols(hs)),
    ]
    by_name = {}
    for base, header, glyphs in fonts:
        total = check_font(base, glyphs)
        report.append("%-6s %4d triples of %d" % (base, total, STORE_TRIPLES))
        files["lib/%s.k7v" % base] = k7v_text(header, glyphs)
        by_name[base] = glyphs

    # Vector widths. Helvetica: the built-in table for every style (bold and
    # slanted italic glyphs keep the plain advance). Courier: one cell each.
    # Times: the advances of the roman and italic glyphs.
    helv = HELV_WIDTHS[32:127]
    for sfx in STYLE_SUFFIX:
        files["lib/Helv.k7w" + sfx] = width_file_text(helv)
    time_w = times_widths(by_name["Time"])
    timei_w = times_widths(by_name["Timei"])
    cour_w = [25] + vector_widths(by_name["Cour"])
    for sfx in STYLE_SUFFIX:
        files["lib/Cour.k7w" + sfx] = width_file_text(cour_w)
        files["lib/Time.k7w" + sfx] = width_file_text(timei_w if "i" in sfx else time_w)

    # Printer widths from the AFM advance widths.
    for base, names in AFM_FAMILIES.items():
        for sfx, afm in zip(STYLE_SUFFIX, names):
            wx = read_afm_widths(os.path.join(afm_dir, afm + ".afm"))
            table = afm_to_table(wx)
            if base == "Helv" and sfx in ("", "i"):
                # The plain and oblique Helvetica files are the built-in table;
                # the oblique has the plain advances.
                diff = [chr(32 + k) for k in range(95) if table[k] != helv[k]]
                report.append("%s.k7m%s: built-in table (AFM differs at %s)"
                              % (base, sfx, " ".join(diff) or "none"))
                table = helv
            files["lib/%s.k7m%s" % (base, sfx)] = width_file_text(table)

    files["src/text/linedraw_data.h"] = linedraw_header(line)

    ucs = []
    for entry in SYMBOLS:
        number, name = entry[0], entry[1]
        if number in UC_GIVEN:
            continue
        uc = uc_string(symbol_source(hs, entry))
        cname = UC_CNAME.get(name, "kUc" + name)
        ucs.append((number, name, cname, uc))
    report.append("UC strings: %d, longest %d characters"
                  % (len(ucs), max(len(u[3]) for u in ucs)))
    files["src/text/symbol_strokes.h"] = symbol_header(ucs)
    files["src/text/width_table.h"] = width_header()
    return files, report


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")),
                    help="source tree to write into (default: this repository)")
    ap.add_argument("--hershey", default=HERSHEY_DIR, help="directory of the .jhf files")
    ap.add_argument("--afm", default=AFM_DIR, help="directory of the URW .afm files")
    ap.add_argument("--check", action="store_true",
                    help="compare with the files in the tree instead of writing")
    ap.add_argument("-q", "--quiet", action="store_true")
    args = ap.parse_args()

    files, report = build(args.hershey, args.afm)
    stale = []
    for rel in sorted(files):
        path = os.path.join(args.root, rel)
        data = files[rel].encode("ascii")
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old == data:
            continue
        stale.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if not args.quiet:
        for line in report:
            print(line)
        print("%d files, %d %s" % (len(files), len(stale),
                                    "differ" if args.check else "written"))
    if args.check and stale:
        for rel in stale:
            print("differs: " + rel, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

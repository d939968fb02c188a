#!/usr/bin/env python3
"""Decodes an Epson dot-matrix bit-image file strictly and draws its pages to PNG.

Nothing packaged for Debian reads printer data of this kind back into a
picture, so this decoder understands bit-image graphics, line spacing and
paper movement, and nothing else; whatever it does not understand fails,
with its offset and the bytes around it (printable text too).

  ESC @                   reset (line spacing 1/6 inch)
  ESC K/L/Y/Z nL nH data  8-dot columns at 60/120/120/240 dots/inch across
  ESC * m nL nH data      8-dot modes m = 0..7 (60, 120, 120, 240, 80, 72,
                          90, 144 dots/inch), 24-dot modes m = 32, 33, 38,
                          39, 40 (60, 120, 90, 180, 360; 3 bytes a column)
  ESC A n (n <= 85)       line spacing n/72 inch;  ESC 3 n: n/216 inch
  ESC 0, ESC 1, ESC 2     line spacing 1/8, 7/72, 1/6 inch
  ESC J n                 feed the paper n/216 inch now
  CR; LF                  back to the left margin; one line down and back
  FF                      eject the page (the next one is a new PNG)
Columns hold the top dot in their top bit; 8-dot rows are 1/72 inch apart,
24-dot rows 1/180.  A print line is --margin inches wide: a column that
would pass it wraps to the next line (--overflow wrap, as 80-column printers
do), is lost (drop), or the line has no end (none); each wrap or drop is
counted in a note.  Dots are drawn at their true size at --dpi.
"""
import sys

import checkerlib

ESC, CR, LF, FF = 0x1B, 0x0D, 0x0A, 0x0C
FIXED_MODES = {ord("K"): 60, ord("L"): 120, ord("Y"): 120, ord("Z"): 240}
STAR_MODES = {0: (60, 1), 1: (120, 1), 2: (120, 1), 3: (240, 1), 4: (80, 1), 5: (72, 1),
              6: (90, 1), 7: (144, 1), 32: (60, 3), 33: (120, 3), 38: (90, 3), 39: (180, 3),
              40: (360, 3)}
SPACING = {ord("0"): 1 / 8, ord("1"): 7 / 72, ord("2"): 1 / 6}


class Printer:
    def __init__(self, a):
        self.a = a
        self.pages = []
        self.page = checkerlib.Bitmap()
        self.x = self.y = 0.0  # inches
        self.spacing = 1 / 6
        self.wraps = self.drops = 0

    def eject(self):
        self.pages.append(self.page)
        self.page = checkerlib.Bitmap()
        self.x = self.y = 0.0

    def columns(self, data, dpi, pins_bytes):
        """Prints the bit-image columns of data (pins_bytes bytes a column)."""
        dots = 8 * pins_bytes
        pitch = 1 / 72 if pins_bytes == 1 else 1 / 180
        step = 1 / dpi
        res = self.a.dpi
        for c in range(0, len(data), pins_bytes):
            if self.a.overflow != "none" and self.x + step > self.a.margin + 1e-9:
                if self.a.overflow == "drop":
                    self.drops += 1
                    continue
                self.wraps += 1
                self.x = 0.0
                self.y += self.spacing
            col = int.from_bytes(data[c:c + pins_bytes], "big")
            x0 = round(self.x * res)
            x1 = max(x0 + 1, round((self.x + step) * res))
            self.page.touched = True
            for k in range(dots):
                if col & (1 << (dots - 1 - k)):
                    y0 = round((self.y + k * pitch) * res)
                    self.page.fill(x0, y0, x1, max(y0 + 1, round((self.y + (k + 1) * pitch) * res)))
            self.x += step


def decode(data, a, v):
    pr = Printer(a)
    i, n = 0, len(data)
    errors = 0

    def err(at, msg, width=2):
        nonlocal errors
        errors += 1
        if errors <= 20:
            v.fail(f"offset {at}: {msg}: {checkerlib.context(data, at, width)}")

    while i < n:
        b = data[i]
        if b == CR:
            pr.x = 0.0
            i += 1
        elif b == LF:
            pr.x = 0.0
            pr.y += pr.spacing
            i += 1
        elif b == FF:
            pr.eject()
            i += 1
        elif b != ESC:
            err(i, f"byte 0x{b:02x} is not understood", 1)
            # Go on at the next control byte: one message for a run of text.
            i += 1
            while i < n and data[i] >= 0x20:
                i += 1
        elif i + 1 >= n:
            err(i, "ESC at the end of the file", 1)
            break
        else:
            c = data[i + 1]
            if c == ord("@"):
                pr.spacing = 1 / 6
                pr.x = 0.0
                i += 2
            elif c in SPACING:
                pr.spacing = SPACING[c]
                i += 2
            elif c in (ord("A"), ord("3"), ord("J")):
                if i + 2 >= n:
                    err(i, "cut short by the end of the file")
                    break
                k = data[i + 2]
                if c == ord("A"):
                    if k > 85:
                        err(i, f"line spacing {k}/72 inch is more than 85/72", 3)
                    pr.spacing = k / 72
                elif c == ord("3"):
                    pr.spacing = k / 216
                else:
                    pr.y += k / 216
                i += 3
            elif c in FIXED_MODES or c == ord("*"):
                head = 3 if c == ord("*") else 2
                if i + head + 2 > n:
                    err(i, "bit image cut short by the end of the file")
                    break
                if c == ord("*"):
                    mode = data[i + 2]
                    if mode not in STAR_MODES:
                        err(i, f"bit-image mode {mode} is not understood", 3)
                        i += 3
                        continue
                    dpi, width = STAR_MODES[mode]
                else:
                    dpi, width = FIXED_MODES[c], 1
                count = data[i + head] + 256 * data[i + head + 1]
                start = i + head + 2
                if start + count * width > n:
                    err(i, f"bit image of {count} columns cut short by the end of the file")
                    break
                pr.columns(data[start:start + count * width], dpi, width)
                i = start + count * width
            else:
                err(i, f"escape ESC 0x{c:02x} is not understood")
                i += 2
    if pr.page.touched:
        v.say("note: the last page is not ejected (no FF after it)")
        pr.eject()
    if pr.wraps:
        v.say(f"note: {pr.wraps} column(s) passed the right margin and wrapped to the next line")
    if pr.drops:
        v.say(f"note: {pr.drops} column(s) passed the right margin and were lost")
    return pr.pages


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("--dpi", type=int, default=144, help="PNG resolution (default 144)")
    ap.add_argument("--margin", type=float, default=8.0, help="print line width in inches (default 8)")
    ap.add_argument("--overflow", choices=("wrap", "drop", "none"), default="wrap",
                    help="columns past the right margin (default wrap)")
    ap.add_argument("--landscape", action="store_true",
                    help="turn the picture a quarter turn counter-clockwise")
    a = checkerlib.parse(ap)
    v = checkerlib.Verdict(a.quiet)
    with open(a.file, "rb") as f:
        pages = decode(f.read(), a, v)
    if not pages:
        v.fail("nothing is printed")
    width = None if a.overflow == "none" else round(a.margin * a.dpi)
    for k, page in enumerate(pages, 1):
        out = checkerlib.page_name(a.out, k)
        w, h = page.save(out, width, None, a.landscape)
        v.say(f"wrote {out} ({w}x{h})")
    return v.finish("the Epson decoder understands " + a.file)


if __name__ == "__main__":
    sys.exit(main())

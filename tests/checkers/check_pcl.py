#!/usr/bin/env python3
"""Decodes a PCL raster-graphics file strictly and draws its pages to PNG.

No PCL reader is packaged for Debian, so this decoder understands the raster
graphics of PCL and nothing else; whatever it does not understand fails, with its
offset and the bytes around it.

  ESC E            reset (ejects the page if anything is on it)
  FF               ejects the page
  ESC *t#R         raster resolution: 75, 100, 150, 200, 300 or 600 dots/inch
                   (not inside raster graphics)
  ESC *r#A         start raster graphics (1: at the cursor, else at the left edge)
  ESC *r#S, #T, #F raster width (rows are clipped to it), height, presentation
  ESC *rB, ESC *rC end raster graphics
  ESC *b#M         compression: 0 none, 1 run-length, 2 TIFF packbits
  ESC *b#Y         skip # rows
  ESC *b#W data    one row of # bytes (the first dot is the top bit of the
                   first byte); a row that does not decode to what it
                   announces fails
  ESC *p#X, #Y     cursor position in 1/300 inch (+/- relative)
  ESC &l#<letter>  page set-up: accepted, no effect on the picture (a note)
Parameters of one group may be combined (ESC *r0f1A).  A last page that is
never ejected counts when its raster graphics ended (ESC *rB): the job end
ejects it; one left inside raster graphics fails.  Each page is one PNG, one
pixel a dot, rows from the top of the page.
"""
import re
import sys

import checkerlib

ESC, FF = 0x1B, 0x0C
RESOLUTIONS = (75, 100, 150, 200, 300, 600)
PAGE_SETUP = set(b"AOEFLHXDCPMSUZ")
PARAM = re.compile(rb"([+-]?)(\d*)(?:\.\d*)?([\x40-\x7e])")


def unpack_rle(b):
    if len(b) % 2:
        raise ValueError("run-length row of odd length")
    out = bytearray()
    for k in range(0, len(b), 2):
        out += bytes([b[k + 1]]) * (b[k] + 1)
    return out


def unpack_packbits(b):
    out = bytearray()
    k = 0
    while k < len(b):
        c = b[k]
        k += 1
        if c < 128:
            if k + c + 1 > len(b):
                raise ValueError("packbits literal runs past the row")
            out += b[k:k + c + 1]
            k += c + 1
        elif c > 128:
            if k >= len(b):
                raise ValueError("packbits repeat without its byte")
            out += bytes([b[k]]) * (257 - c)
            k += 1
    return out


class Printer:
    def __init__(self, v):
        self.v = v
        self.pages = []
        self.notes = {}
        self.res = 75
        self.compression = 0
        self.width = None
        self.in_raster = False
        self.cx = self.cy = 0.0  # cursor, 1/300 inch
        self.row_x = 0
        self.page = checkerlib.Bitmap()
        self.page_res = None

    def eject(self):
        self.pages.append((self.page, self.page_res or self.res))
        self.page = checkerlib.Bitmap()
        self.page_res = None
        self.in_raster = False
        self.cx = self.cy = 0.0

    def row(self, raw):
        if self.compression == 1:
            raw = unpack_rle(raw)
        elif self.compression == 2:
            raw = unpack_packbits(raw)
        if self.page_res not in (None, self.res):
            raise ValueError(f"a row at {self.res} dots/inch on a page begun at {self.page_res}")
        self.page_res = self.res
        if not self.in_raster:  # PCL starts raster graphics implicitly
            self.note("a row sent before ESC *rA")
            self.start(0)
        bits = len(raw) * 8 if self.width is None else min(len(raw) * 8, self.width)
        y = int(self.cy * self.res / 300 + 1e-6)  # a row covers [y, y+1): truncate, never round
        self.page.bits(self.row_x, y, raw, bits)
        self.cy += 300 / self.res

    def start(self, mode):
        self.in_raster = True
        self.row_x = int(self.cx * self.res / 300 + 1e-6) if mode == 1 else 0

    def note(self, what):
        self.notes[what] = self.notes.get(what, 0) + 1

    def command(self, group, value, sign, letter):
        """One parameter of ESC * or ESC & (group is e.g. b'*r'); False if unknown."""
        n = int(value or 0)
        if group == b"*t" and letter == "R":
            if self.in_raster:
                raise ValueError("resolution changed inside raster graphics")
            if n not in RESOLUTIONS:
                raise ValueError(f"raster resolution {n}")
            self.res = n
        elif group == b"*r" and letter == "A":
            self.start(n)
        elif group == b"*r" and letter in "BC":
            self.in_raster = False
        elif group == b"*r" and letter == "S":
            self.width = n or None
        elif group == b"*r" and letter in "TF":
            pass
        elif group == b"*b" and letter == "M":
            if n not in (0, 1, 2):
                raise ValueError(f"compression mode {n} is not understood here")
            self.compression = n
        elif group == b"*b" and letter == "Y":
            self.cy += n * 300 / self.res
        elif group == b"*p" and letter in "XY":
            pos = -n if sign == b"-" else n
            if letter == "X":
                self.cx = self.cx + pos if sign else pos
            else:
                self.cy = self.cy + pos if sign else pos
        elif group == b"&l" and ord(letter) in PAGE_SETUP:
            self.note(f"ESC &l{letter} (page set-up)")
        else:
            return False
        return True


def decode(data, v):
    pr = Printer(v)
    i, n = 0, len(data)
    errors = 0
    while i < n and errors < 20:
        b = data[i]
        try:
            if b == FF:
                pr.eject()
                i += 1
            elif b == ESC and data[i + 1:i + 2] == b"E":
                if pr.page.touched:
                    pr.eject()
                pr.res, pr.compression, pr.width, pr.in_raster = 75, 0, None, False
                pr.cx = pr.cy = 0.0
                i += 2
            elif b == ESC and data[i + 1:i + 2] in (b"*", b"&") and i + 2 < n:
                group = bytes([data[i + 1], data[i + 2] | 0x20])
                j = i + 3
                while True:
                    m = PARAM.match(data, j)
                    if not m:
                        raise ValueError("malformed parameter")
                    letter = chr(m.group(3)[0]).upper()
                    j = m.end()
                    if letter == "W" and group == b"*b":
                        count = int(m.group(2) or 0)
                        if j + count > n:
                            raise ValueError(f"a row of {count} bytes cut short by the end of the file")
                        pr.row(data[j:j + count])
                        j += count
                    elif not pr.command(group, m.group(2), m.group(1), letter):
                        raise ValueError(f"ESC {group.decode()}{letter} is not understood")
                    if m.group(3)[0] < 0x60:  # an upper-case letter ends the sequence
                        break
                i = j
            else:
                raise ValueError("byte 0x%02x is not understood" % b)
        except (ValueError, IndexError) as e:
            errors += 1
            v.fail(f"offset {i}: {e}: {checkerlib.context(data, i, 3)}")
            # Go on at the next escape or form feed: one message for a run of garbage.
            i += 1
            while i < n and data[i] not in (ESC, FF):
                i += 1
    if pr.in_raster and pr.page_res is not None:
        v.fail("the last page is never ended (its raster graphics have no ESC *rB, "
               "and no FF or ESC E follows)")
        pr.eject()
    elif pr.page_res is not None:
        # A page whose raster graphics ended is complete: the printer ejects it
        # when the job ends, so a stream may leave the eject out.
        pr.note("the last page is ended by ESC *rB and left for the job end to eject")
        pr.eject()
    for what, count in sorted(pr.notes.items()):
        v.say(f"note: {count} x {what}")
    return pr.pages


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("--landscape", action="store_true",
                    help="turn the picture a quarter turn counter-clockwise")
    ap.add_argument("--paper", action="store_true", help="draw the whole 8.5 x 11 inch sheet")
    a = checkerlib.parse(ap)
    v = checkerlib.Verdict(a.quiet)
    with open(a.file, "rb") as f:
        pages = decode(f.read(), v)
    if not pages:
        v.fail("no page is ejected")
    for k, (bm, res) in enumerate(pages, 1):
        w = h = None
        if a.paper:
            w, h = round(8.5 * res), 11 * res
        out = checkerlib.page_name(a.out, k)
        pw, ph = bm.save(out, w, h, a.landscape)
        v.say(f"wrote {out} ({pw}x{ph}, {res} dots/inch)")
    return v.finish("the PCL decoder understands " + a.file)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks a Tektronix 4010/4014 graphics stream and renders it with tek2plot.

  1. Every byte follows the terminal's encoding:
       GS               graph mode; the first point after it is a move
       address bytes    [high Y] [[4014 extra] low Y [high X]] low X, with
                        high 0x20-0x3F, low Y and extra 0x60-0x7F, low X
                        0x40-0x5F ending the point; a point cut short or
                        above the screen (Y > 3119 in 4014 units) fails
       US, CR           alpha mode; printable bytes in alpha mode are text
       LF BS HT VT BEL  accepted
       ESC FF           clear the screen (a new page)
       ESC 8 9 : ;      character size;  ESC ` .. ESC w  beam and line style
       ESC ETB, SO, SI  hard copy, character sets
       ESC [ ?38h, ?38l, nJ, n;mH   a terminal emulator's switches into and
                        out of its Tektronix window, clear and home
     The pen bytes ESC SOH and ESC DLE, the text direction ESC / d e, and the
     requests for an answer ESC ENQ and ESC SUB are not drawing commands of
     the 4010/4014: notes, or failures with --strict.  Anything else fails,
     with its offset and the bytes around it.
  2. tek2plot reads it without a word on stderr and writes the PNG.
"""
import os
import subprocess
import sys

import checkerlib

GS, US, CR, ESC = 0x1D, 0x1F, 0x0D, 0x1B
HARMLESS = (0x0A, 0x08, 0x09, 0x0B, 0x07)
TOP = 3119  # highest visible Y in 4014 (12-bit) units
ESC_OK = set(b"89:;") | set(range(0x60, 0x78)) | {0x17, 0x0E, 0x0F}
ESC_NOTES = {0x01: "ESC SOH (pen byte)", 0x10: "ESC DLE (pen byte)",
             0x05: "ESC ENQ (asks the terminal for its status)",
             0x1A: "ESC SUB (asks for cross-hair input)"}


class Point:
    """Assembles one address; the terminal keeps the bytes a point leaves out."""

    def __init__(self):
        self.hy = self.ly = self.hx = self.lx = self.extra = 0
        self.seq = []

    def add(self, b):
        """Takes one address byte; returns True when it ends the point, None when misplaced."""
        kind = "lo" if b >= 0x60 else ("x" if b >= 0x40 else "hi")
        seen_low = any(k == "lo" for k, _ in self.seq)
        if kind == "hi":
            if seen_low:
                if any(k == "hx" for k, _ in self.seq):
                    return None
                self.seq.append(("hx", b))
            else:
                if self.seq:
                    return None
                self.seq.append(("hy", b))
        elif kind == "lo":
            lows = [k for k, _ in self.seq if k == "lo"]
            if len(lows) >= 2 or any(k == "hx" for k, _ in self.seq):
                return None
            self.seq.append(("lo", b))
        else:
            self.seq.append(("lx", b))
            self.commit()
            return True
        return False

    def commit(self):
        lows = [b for k, b in self.seq if k == "lo"]
        if len(lows) == 2:  # the first low byte was the 4014's extra precision byte
            self.extra, self.ly = lows[0] & 0x1F, lows[1] & 0x1F
        elif lows:
            self.ly = lows[0] & 0x1F
        for k, b in self.seq:
            if k == "hy":
                self.hy = b & 0x1F
            elif k == "hx":
                self.hx = b & 0x1F
            elif k == "lx":
                self.lx = b & 0x1F
        self.seq = []

    def xy(self):
        x = ((self.hx << 5 | self.lx) << 2) | (self.extra & 3)
        y = ((self.hy << 5 | self.ly) << 2) | (self.extra >> 2 & 3)
        return x, y


def lint(data, strict, v):
    stats = {"pages": 0, "moves": 0, "draws": 0, "text": 0}
    notes = {}
    errors = 0

    def err(msg):
        nonlocal errors
        errors += 1
        if errors <= 20:
            v.fail("stream: " + msg)

    graph = dark = False
    pt = Point()
    start = 0
    i, n = 0, len(data)
    while i < n:
        b = data[i]
        if graph and 0x20 <= b <= 0x7F:
            if not pt.seq:
                start = i
            r = pt.add(b)
            if r is None:
                err(f"offset {start}: malformed address: {checkerlib.context(data, start, i + 1 - start)}")
                pt = Point()
            elif r:
                x, y = pt.xy()
                if y > TOP:
                    err(f"offset {start}: point ({x}, {y}) lies above the screen")
                stats["moves" if dark else "draws"] += 1
                dark = False
            i += 1
            continue
        if pt.seq:
            err(f"offset {start}: address cut short by byte 0x{b:02x}: "
                f"{checkerlib.context(data, start, i + 1 - start)}")
            pt.seq = []
        if b == GS:
            graph = dark = True
            i += 1
        elif b in (US, CR):
            graph = False
            i += 1
        elif b in HARMLESS:
            i += 1
        elif b == ESC:
            if data[i + 1:i + 2] == b"\x0c":  # clearing the screen ends graph mode
                graph = False
            i = escape(data, i, stats, notes, err)
        elif 0x20 <= b <= 0x7E:
            stats["text"] += 1
            i += 1
        else:
            err(f"offset {i}: byte 0x{b:02x} in {'graph' if graph else 'alpha'} mode: "
                f"{checkerlib.context(data, i)}")
            i += 1
    if pt.seq:
        err(f"offset {start}: address cut short by the end of the file")
    v.say("stream: %(pages)d screen clear(s), %(moves)d move(s), %(draws)d draw(s), "
          "%(text)d text byte(s)" % stats)
    for what, count in sorted(notes.items()):
        msg = f"{count} x {what}: not a drawing command of the 4010/4014"
        if strict:
            v.fail("stream: " + msg)
        else:
            v.say("note: " + msg)


def escape(data, i, stats, notes, err):
    """Checks the escape sequence at i; returns the offset after it."""
    n = len(data)
    if i + 1 >= n:
        err(f"offset {i}: ESC at the end of the file")
        return n
    c = data[i + 1]
    if c == 0x0C:
        stats["pages"] += 1
        return i + 2
    if c in ESC_OK:
        return i + 2
    if c in ESC_NOTES:
        notes[ESC_NOTES[c]] = notes.get(ESC_NOTES[c], 0) + 1
        return i + 2
    if c == ord("/") and i + 3 < n and data[i + 2] in b"0123456789" and data[i + 3] == ord("e"):
        notes["ESC / d e (text direction)"] = notes.get("ESC / d e (text direction)", 0) + 1
        return i + 4
    if c == ord("["):
        j = i + 2
        while j < n and data[j] in b"0123456789;?":
            j += 1
        body = data[i + 2:j + 1]
        if body in (b"?38h", b"?38l") or (body[-1:] in (b"J", b"H") and b"?" not in body):
            return j + 1
        err(f"offset {i}: unknown sequence ESC [{body.decode('latin-1')}: "
            f"{checkerlib.context(data, i, j + 1 - i)}")
        return j + 1
    err(f"offset {i}: unknown escape ESC 0x{c:02x}: {checkerlib.context(data, i, 2)}")
    return i + 2


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("--size", type=int, default=1024, help="PNG size in pixels (square)")
    ap.add_argument("--strict", action="store_true", help="sequences outside the 4010/4014 fail")
    a = checkerlib.parse(ap)
    checkerlib.need("tek2plot", "plotutils")
    v = checkerlib.Verdict(a.quiet)
    with open(a.file, "rb") as f:
        lint(f.read(), a.strict, v)
    with open(a.out, "wb") as png:
        p = subprocess.run(["tek2plot", "-T", "png", "--bitmap-size", f"{a.size}x{a.size}", a.file],
                           stdout=png, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    said = p.stderr.decode("latin-1").strip()
    if p.returncode != 0 or said:
        v.fail(f"tek2plot (exit {p.returncode}) said:\n{said[:2000]}")
    if os.path.getsize(a.out) > 0:
        v.say("wrote " + a.out)
    else:
        v.fail("tek2plot wrote no PNG")
    return v.finish("tek2plot accepts " + a.file)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Decodes a DMPL pen-plotter stream strictly and draws it to PNG.

Nothing packaged for Debian reads DMPL, so this decoder understands the
commands a plotting program sends and nothing else; whatever it does not
understand fails, with its offset and the bytes around it.

  ;:          initialise
  A           absolute coordinates
  H           home: pen up, to 0,0
  U [x,y]...  pen up, then to each point
  D [x,y]...  pen down, then draw to each point
  P n         pen n (0-8), each drawn in its own colour
  L n         line type n (0-9), drawn solid here
  EL          accepted, no effect on the picture (a note)
  Z           end of the plot; nothing but blanks may follow, and it must come
Commands and numbers are separated by commas, blanks, CR or LF.  Coordinates
are integers, --upi plotter units an inch, y up the page.
"""
import re
import sys

import checkerlib

PEN_RGB = [(0, 0, 0), (0, 0, 0), (200, 0, 0), (0, 140, 0), (0, 0, 220), (0, 150, 150),
           (170, 0, 170), (160, 110, 0), (110, 110, 110)]
SEP = b" ,\r\n\t"
NUMBER = re.compile(rb"[+-]?\d+")


def parse(data, v):
    """Returns the strokes [(pen, [(x, y), ...]), ...] and every point visited."""
    strokes, visited = [], [(0, 0)]
    pen, down, pos = 1, False, (0, 0)
    notes = {}
    ended = False
    errors = 0

    def err(at, msg, width=1):
        nonlocal errors
        errors += 1
        if errors <= 20:
            v.fail(f"offset {at}: {msg}: {checkerlib.context(data, at, width)}")

    def skip(k):
        while k < len(data) and data[k] in SEP:
            k += 1
        return k

    def number(k):
        m = NUMBER.match(data, skip(k))
        return (int(m.group()), m.end()) if m else (None, k)

    i = skip(0)
    while i < len(data):
        if ended:
            err(i, "something after Z")
            break
        c = data[i:i + 1]
        if data[i:i + 2] == b";:":
            i += 2
        elif data[i:i + 2] == b"EL":
            notes["EL"] = notes.get("EL", 0) + 1
            i += 2
        elif c == b"A":
            i += 1
        elif c == b"H":
            down, pos = False, (0, 0)
            i += 1
        elif c in (b"U", b"D"):
            down = c == b"D"
            i += 1
            if down:
                strokes.append((pen, [pos]))
            while True:
                x, j = number(i)
                if x is None:
                    break
                y, j = number(j)
                if y is None:
                    err(i, "an X coordinate without its Y")
                    i = j
                    break
                pos = (x, y)
                visited.append(pos)
                if down:
                    strokes[-1][1].append(pos)
                i = j
        elif c in (b"P", b"L"):
            k, j = number(i + 1)
            top = 8 if c == b"P" else 9
            if k is None or not 0 <= k <= top:
                err(i, f"{c.decode()} wants a number 0-{top}", 2)
                i += 1
            else:
                if c == b"P":
                    pen = k
                    if down:
                        strokes.append((pen, [pos]))
                i = j
        elif c == b"Z":
            ended = True
            i += 1
        else:
            err(i, "not understood")
            while i < len(data) and data[i] not in SEP:  # one message for the whole word
                i += 1
        i = skip(i)
    if not ended and not errors:
        v.fail("the plot does not end with Z")
    for what, count in notes.items():
        v.say(f"note: {count} x {what} (no effect on the picture)")
    return strokes, visited


def line(px, w, h, x0, y0, x1, y1, rgb):
    """Draws a one-pixel line into px (rows of RGB bytes), clipped to the picture."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    e = dx + dy
    while True:
        if 0 <= x0 < w and 0 <= y0 < h:
            px[y0][3 * x0:3 * x0 + 3] = bytes(rgb)
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * e
        if e2 >= dy:
            e += dy
            x0 += sx
        if e2 <= dx:
            e += dx
            y0 += sy


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("--upi", type=int, default=200, help="plotter units an inch (default 200)")
    ap.add_argument("--dpi", type=int, default=100, help="PNG resolution (default 100)")
    ap.add_argument("--page", help="area shown X0,Y0,X1,Y1 in plotter units "
                    "(default: all that is visited, with the origin)")
    a = checkerlib.parse(ap)
    area = None
    if a.page:
        try:
            area = [int(t) for t in a.page.split(",")]
            assert len(area) == 4 and area[0] < area[2] and area[1] < area[3]
        except (ValueError, AssertionError):
            ap.error("--page wants X0,Y0,X1,Y1")
    v = checkerlib.Verdict(a.quiet)
    with open(a.file, "rb") as f:
        strokes, visited = parse(f.read(), v)
    v.say(f"{sum(len(pts) > 1 for _, pts in strokes)} pen-down stroke(s)")
    if area is None:
        xs, ys = [p[0] for p in visited], [p[1] for p in visited]
        margin = a.upi // 4
        area = [min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin]
    scale = a.dpi / a.upi
    w = max(1, round((area[2] - area[0]) * scale) + 1)
    h = max(1, round((area[3] - area[1]) * scale) + 1)
    if w * h > 40_000_000:
        v.fail(f"the picture would be {w}x{h} pixels; give --page or a smaller --dpi")
        return v.finish("")
    px = [bytearray(b"\xff" * (3 * w)) for _ in range(h)]

    def at(p):
        return round((p[0] - area[0]) * scale), h - 1 - round((p[1] - area[1]) * scale)

    for pen, pts in strokes:
        for p, q in zip(pts, pts[1:]):
            line(px, w, h, *at(p), *at(q), PEN_RGB[pen])
    checkerlib.write_png(a.out, w, h, px, rgb=True)
    v.say(f"wrote {a.out} ({w}x{h})")
    return v.finish("the DMPL decoder understands " + a.file)


if __name__ == "__main__":
    sys.exit(main())

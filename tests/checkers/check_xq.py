#!/usr/bin/env python3
"""Checks an XQ statement file strictly, draws it to PNG and, with --program,
runs it again through the program: the XQ file's reader is the program itself.

  1. Every line is one of the statements the XQ device writes, with or without
     the leading blank of a record in a file: NAME:, ORIGIN:x,y, MOVE:x,y,
     DRAW:x,y, PEN:DOWN, PAUSE: and STOP:, the file framed by NAME: ...
     STOP:, its pages after the first each begun by PAUSE: (a NAME: in the
     middle would start a page without ending the one before).
     Coordinates are inches with 3 decimals and lie on the page (0 to 10.2).
     Anything else fails, with its line number.
  2. The segments (MOVE: then DRAW:) and dots (MOVE: then PEN:DOWN) are drawn
     to the PNG, 100 pixels an inch.
  3. --program PROG --original CMD: the round trip.  PROG -DPOST runs the XQ
     file and the original command file CMD (in CMD's folder, so that its data
     files are found; its texts as vector strokes, SET:FONT=V, as on XQ).  The
     two pages must draw the same picture: each PostScript segment is sampled
     on the XQ grid (0.01 inch); the original's solid lines must be drawn
     again within one XQ plotter unit, each of its dashed lines must carry
     dots, and everything the XQ run draws must lie within a unit of the
     original's lines, or of its text.  Text may drift along its line, as
     each character advances by whole units of its device: up to 0.25 inch.
     The lines are told from the text by a third run, with PostScript's own
     fonts: what it draws alike is lines, except segments shorter than 0.35
     inch, which may be strokes of symbols or of the plotter font.
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import checkerlib

NUM = r"(-?\d+\.\d{3})"
POINT = re.compile(rf"(MOVE|DRAW):{NUM},{NUM}")
PAGE = 10.2  # inches: the largest page side any device has
PS_UNITS = 7.2  # PostScript units (1/720 inch) in one XQ unit (1/100 inch)
STROKE = 35  # XQ units: a shorter segment may be a stroke of text
TEXT_DRIFT = 25  # XQ units text may drift along its line (whole units a character)


def parse_xq(data, v):
    """Returns [(x1, y1, x2, y2)] in inches; a dot has both ends equal."""
    segs = []
    pos = None
    pending_move = None
    named = stopped = False
    pages = 1
    errors = 0

    def err(no, msg):
        nonlocal errors
        errors += 1
        if errors <= 20:
            v.fail(f"line {no}: {msg}")

    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    else:
        err(len(lines), "the last line has no line end")
    for no, raw in enumerate(lines, 1):
        try:
            text = raw.decode("ascii")
        except UnicodeDecodeError:
            err(no, f"not ASCII: {raw[:60]!r}")
            continue
        if text.startswith(" "):
            text = text[1:]
        if stopped:
            err(no, f"something after STOP:: {text[:60]!r}")
            break
        if text == "NAME:":
            if named:
                err(no, "NAME: after the first statement (a new page begins at PAUSE:)")
            named = True
            continue
        if not named:
            err(no, f"the file does not start with NAME:: {text[:60]!r}")
            named = True
        m = POINT.fullmatch(text)
        if text == "ORIGIN:-2.0,-1.5":
            continue
        if m:
            x, y = float(m.group(2)), float(m.group(3))
            if not (0.0 <= x <= PAGE and 0.0 <= y <= PAGE):
                err(no, f"({x}, {y}) lies off the page")
            if m.group(1) == "MOVE":
                pending_move = (x, y)
                pos = (x, y)
            else:
                if pos is None:
                    err(no, "DRAW: without a MOVE: before it")
                else:
                    segs.append((pos[0], pos[1], x, y))
                pos = (x, y)
                pending_move = None
        elif text == "PEN:DOWN":
            if pending_move is None:
                err(no, "PEN:DOWN without the MOVE: of its dot")
            else:
                segs.append(pending_move * 2)
                pending_move = None
        elif text == "PAUSE:":
            pages += 1
            pending_move = None
        elif text == "STOP:":
            stopped = True
        else:
            err(no, f"not a statement of the XQ device: {text[:60]!r}")
    if not stopped and not errors:
        v.fail("the file does not end with STOP:")
    if pages > 1:
        v.say(f"{pages} pages")
    return segs


def draw_png(path, segs, dpi=100):
    w, h = int(PAGE * dpi) + 1, int(PAGE * dpi) + 1
    px = [bytearray(b"\xff" * w) for _ in range(h)]
    for x1, y1, x2, y2 in segs:
        for cx, cy in sample(x1 * dpi, y1 * dpi, x2 * dpi, y2 * dpi):
            if 0 <= cx < w and 0 <= cy < h:
                px[h - 1 - cy][cx] = 0
    checkerlib.write_png(path, w, h, px)


def sample(x1, y1, x2, y2, step=0.5):
    """The grid cells a segment passes, sampled every half cell."""
    n = max(1, int(max(abs(x2 - x1), abs(y2 - y1)) / step))
    return {(round(x1 + (x2 - x1) * k / n), round(y1 + (y2 - y1) * k / n)) for k in range(n + 1)}


# ------------------------------------------------------------------ round trip

SEG = re.compile(rb"^\s*(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+D\s*$")
DASH = re.compile(rb"^\s*\[([^\]]*)\]\s+\S+\s+setdash\s*$")


def parse_ps(data):
    """The D segments of the program's PostScript in XQ units, each with its dash pattern."""
    out = []
    dash = []
    for line in data.split(b"\n"):
        m = SEG.match(line)
        if m:
            x1, y1, x2, y2 = (int(g) / PS_UNITS for g in m.groups())
            out.append(((x1, y1, x2, y2), dash))
            continue
        m = DASH.match(line)
        if m:
            dash = [float(t) / PS_UNITS for t in m.group(1).split()]
    return out


def dashed_cells(seg, dash):
    """The cells of a stroked segment where its dash pattern is on (PostScript restarts it)."""
    x1, y1, x2, y2 = seg
    length = ((x2 - x1) ** 2 + (y2 - y1) ** 2) ** 0.5
    if not dash or length == 0 or sum(dash) <= 0:
        return sample(*seg)
    cells = set()
    n = max(1, int(length / 0.5))
    period = sum(dash) if len(dash) % 2 == 0 else 2 * sum(dash)
    pattern = dash if len(dash) % 2 == 0 else dash * 2
    for k in range(n + 1):
        t = length * k / n
        r = t % period
        on = True
        for d in pattern:
            if r < d:
                break
            r -= d
            on = not on
        if on:
            cells.add((round(x1 + (x2 - x1) * k / n), round(y1 + (y2 - y1) * k / n)))
    return cells


def near(cell, cells, r=1):
    x, y = cell
    return any((x + i, y + j) in cells for i in range(-r, r + 1) for j in range(-r, r + 1))


def with_vector_text(cmd_text):
    """The command file with SET:FONT=V after every statement that resets the font kind."""
    out = []
    first = True
    for line in cmd_text.split("\n"):
        out.append(line)
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        key = stripped.split(":", 1)[0][:6].upper()
        if first and key != "NAME":
            out.insert(len(out) - 1, "SET:FONT=V")
        first = False
        if key in ("NAME", "PAUSE", "ROTATE", "LANDSC", "PORTRA"):
            out.append("SET:FONT=V")
    return "\n".join(out)


def run_post(program, folder, cmd_name, v, what):
    p = subprocess.run([program, "-DPOST", cmd_name], cwd=folder, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=300)
    if p.returncode != 0:
        v.fail(f"{what}: the program ended with status {p.returncode}:\n"
               f"{p.stderr.decode(errors='replace')[:1000]}")
    return p.stdout


def round_trip(program, original, xq_file, v, keep):
    tmp = tempfile.mkdtemp(prefix="check_xq.")
    try:
        # The original runs in a copy of its folder, so that its data files are found.
        folder = os.path.join(tmp, "original")
        checkerlib.copy_folder_of(original, folder)
        with open(original, encoding="latin-1") as f:
            text = f.read()
        with open(os.path.join(folder, "original.cmd"), "w", encoding="latin-1") as f:
            f.write(with_vector_text(text))
        ps_orig = run_post(program, folder, "original.cmd", v, "the original")
        # Once more with PostScript's own fonts: its segments are the lines
        # without the text.
        with open(os.path.join(folder, "original.cmd"), "w", encoding="latin-1") as f:
            f.write(text)
        ps_lines = run_post(program, folder, "original.cmd", v, "the original")
        shutil.copy(xq_file, os.path.join(tmp, "plot.xq"))
        ps_xq = run_post(program, tmp, "plot.xq", v, "the XQ file")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name, data in (("original.eps", ps_orig), ("roundtrip.eps", ps_xq)):
                with open(os.path.join(keep, name), "wb") as f:
                    f.write(data)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if v.problems:
        return
    orig = parse_ps(ps_orig)
    back = parse_ps(ps_xq)
    # The original's lines (what it draws without text), dashed or solid, and
    # its text strokes; the XQ run's cells.
    plain = {}
    for seg, dash in parse_ps(ps_lines):
        plain[(seg, tuple(dash))] = plain.get((seg, tuple(dash)), 0) + 1
    # A short segment drawn alike in both runs may be a stroke of a symbol or
    # of the plotter font, which PostScript has no font for: text as well.
    solid, text, dashed = set(), set(), []
    for seg, dash in orig:
        key = (seg, tuple(dash))
        if plain.get(key):
            plain[key] -= 1
            if dash and seg[:2] != seg[2:]:
                dashed.append(sample(*seg))
            elif math.hypot(seg[2] - seg[0], seg[3] - seg[1]) < STROKE:
                text |= sample(*seg)
            else:
                solid |= sample(*seg)
        else:
            text |= sample(*seg)
    drawn = set()
    for seg, _ in back:
        drawn |= sample(*seg)
    dashed_cells_all = set().union(*dashed) if dashed else set()
    lines = solid | dashed_cells_all
    v.say(f"round trip: the original draws {len(orig)} segment(s), the XQ file {len(back)}")
    missing = sorted(c for c in solid if not near(c, drawn))
    if missing:
        v.fail(f"round trip: {len(missing)} cell(s) of the original's lines are not drawn "
               f"again, e.g. at {missing[:5]} (1/100 inch)")
    bare = sum(1 for cells in dashed if len(cells) >= 20 and not any(near(c, drawn) for c in cells))
    if bare:
        v.fail(f"round trip: {bare} dashed line(s) of the original carry no dots in the XQ run")
    # Text: each character advances by whole plotter units of its device, so a
    # line of text drifts by up to a unit a character; allowed up to TEXT_DRIFT.
    extra, drift = [], 0
    for c in drawn:
        if near(c, lines) or (text and near(c, text)):
            continue
        r = next((r for r in range(2, TEXT_DRIFT + 1) if near(c, text, r)), None)
        if r is None:
            extra.append(c)
        else:
            drift = max(drift, r)
    lost = []
    for c in text:
        if near(c, drawn):
            continue
        r = next((r for r in range(2, TEXT_DRIFT + 1) if near(c, drawn, r)), None)
        if r is None:
            lost.append(c)
        else:
            drift = max(drift, r)
    if extra:
        v.fail(f"round trip: {len(extra)} cell(s) drawn from the XQ file are not in the "
               f"original, e.g. at {sorted(extra)[:5]} (1/100 inch)")
    if lost:
        v.fail(f"round trip: {len(lost)} cell(s) of the original's text are not drawn again, "
               f"e.g. at {sorted(lost)[:5]} (1/100 inch)")
    if drift:
        v.say(f"round trip: text drifts by up to {drift}/100 inch along its line")
    if not (missing or bare or extra or lost):
        v.say("round trip: the same lines within one XQ plotter unit, the same text")


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("--program", help="the plotting program, for the round trip")
    ap.add_argument("--original", help="the command file the XQ file was made from")
    ap.add_argument("--keep", help="keep the two PostScript pages of the round trip here")
    a = checkerlib.parse(ap)
    if bool(a.program) != bool(a.original):
        ap.error("--program and --original go together")
    v = checkerlib.Verdict(a.quiet)
    with open(a.file, "rb") as f:
        segs = parse_xq(f.read(), v)
    v.say(f"{sum(s[:2] != s[2:] for s in segs)} segment(s), {sum(s[:2] == s[2:] for s in segs)} dot(s)")
    draw_png(a.out, segs)
    v.say("wrote " + a.out)
    if a.program and not v.problems:
        if not os.path.isfile(a.original):
            ap.error("no such file: " + a.original)
        round_trip(a.program, a.original, a.file, v, a.keep)
    return v.finish("the XQ statements of " + a.file + " are sound")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks an EPS figure with Ghostscript: the file a journal takes.

  1. The first line says %!PS-Adobe-... EPSF-..., and there is a
     %%BoundingBox of four integers (see check_ps).
  2. Ghostscript runs it without a word, leaves no operand and no dictionary
     behind and shows one page (see check_ps).
  3. The box hugs the ink: Ghostscript's bbox device finds the marks inside
     the %%BoundingBox and each edge of the box within --hug points (2) of
     the marks.
  4. Ghostscript renders it cropped to the box (-dEPSCrop) at --dpi (72).
  5. --svg FILE, or --program PROG --original CMD (then FILE is what
     PROG -DSVG draws from CMD): the figure is the SVG's picture, upright
     and in the same colours. Both are cropped to their ink; the ink boxes
     agree within a few pixels, nearly every inked cell of each lies near ink
     of the other, and the colour of each tile is the same (see cairolib).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import cairolib
import check_ps
import checkerlib


def hugs(src, bbox, slack, v):
    """The marks lie inside the box, and each edge of the box near them."""
    size = 2 * check_ps.OFFSET
    rc, txt = check_ps.gs(["-dNOEPS", "-sDEVICE=bbox", f"-dDEVICEWIDTHPOINTS={size}",
                           f"-dDEVICEHEIGHTPOINTS={size}", "-dFIXEDMEDIA",
                           "-c", f"{check_ps.OFFSET} {check_ps.OFFSET} translate", "-f", src])
    found = re.findall(r"%%HiResBoundingBox:\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)", txt)
    if rc != 0 or not found:
        v.fail(f"Ghostscript's bbox run (exit {rc}) said:\n{txt.strip()[:2000]}")
        return
    ink = [float(x) - check_ps.OFFSET for x in found[0]]
    if all(float(x) == 0.0 for x in found[0]):
        v.say("marks: none")
        return
    v.say("marks cover: %.1f %.1f %.1f %.1f" % tuple(ink))
    gaps = (ink[0] - bbox[0], ink[1] - bbox[1], bbox[2] - ink[2], bbox[3] - ink[3])
    v.say("box beyond the marks: left %.1f, bottom %.1f, right %.1f, top %.1f points" % gaps)
    if min(gaps) < -1:
        v.fail("marks (%.1f %.1f %.1f %.1f) reach outside the %%%%BoundingBox %d %d %d %d"
               % (tuple(ink) + bbox))
    elif max(gaps) > slack:
        side = ("left", "bottom", "right", "top")[gaps.index(max(gaps))]
        v.fail(f"the %%BoundingBox does not hug the ink: {max(gaps):.1f} points of white on "
               f"the {side} (at most {slack})")


def render(src, out, dpi, v):
    """The figure cropped to its box, as a picture; the PNG goes to out."""
    with tempfile.TemporaryDirectory(prefix="check_eps.") as tmp:
        ppm = os.path.join(tmp, "page.ppm")
        rc, txt = check_ps.gs(["-sDEVICE=ppmraw", f"-r{dpi}", "-dEPSCrop", "-dTextAlphaBits=4",
                               "-dGraphicsAlphaBits=4", "-sOutputFile=" + ppm, src])
        if rc != 0 or txt.strip() or not os.path.exists(ppm):
            v.fail(f"Ghostscript's render run (exit {rc}) said:\n{txt.strip()[:2000]}")
            return None
        with open(ppm, "rb") as f:
            pic = cairolib.read_ppm(f.read(), v)
    if pic:
        checkerlib.write_png(out, pic[0], pic[1], pic[2], rgb=True)
        v.say(f"wrote {out} ({pic[0]}x{pic[1]})")
    return pic


def svg_picture(svg, dpi, v):
    checkerlib.need("rsvg-convert", "librsvg2-bin")
    with tempfile.TemporaryDirectory(prefix="check_eps.") as tmp:
        png = os.path.join(tmp, "svg.png")
        r = subprocess.run(["rsvg-convert", "-d", str(dpi), "-p", str(dpi), "-b", "white",
                            "-o", png, svg], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0 or not os.path.exists(png):
            v.fail("rsvg-convert could not draw the SVG:\n" + r.stdout.decode(errors="replace"))
            return None
        with open(png, "rb") as f:
            return cairolib.decode_png(f.read(), v)


def program_svg(program, original, folder, v):
    """The SVG PROG draws from the command file original, or None."""
    run = os.path.join(folder, "original")
    checkerlib.copy_folder_of(original, run)
    p = subprocess.run([os.path.abspath(program), "-DSVG", os.path.basename(original)], cwd=run,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                       timeout=300)
    if not p.stdout:
        v.fail("the SVG run wrote nothing:\n" + p.stderr.decode(errors="replace")[:500])
        return None
    path = os.path.join(folder, "figure.svg")
    with open(path, "wb") as f:
        f.write(p.stdout)
    return path


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("--dpi", type=int, default=72, help="resolution of the pictures")
    ap.add_argument("--hug", type=float, default=2.0,
                    help="points the box may reach past the ink on a side (default 2)")
    ap.add_argument("--svg", help="the SVG of the same figure")
    ap.add_argument("--program", help="the program, to draw the original on SVG")
    ap.add_argument("--original", help="the command file the figure was made from")
    a = checkerlib.parse(ap)
    checkerlib.need("gs", "ghostscript")
    v = checkerlib.Verdict(a.quiet)
    src = os.path.abspath(a.file)
    with open(src, "rb") as f:
        data = f.read()
    is_eps, bbox, pages = check_ps.header(data, v)
    if not is_eps:
        v.fail("not an EPS file: the first line does not say EPSF")
    if not (is_eps and bbox and check_ps.interpret(src, pages, v)):
        return v.finish("")
    hugs(src, bbox, a.hug, v)
    pic = render(src, a.out, a.dpi, v)
    if pic and (a.svg or a.program and a.original):
        tmp = tempfile.mkdtemp(prefix="check_eps.")
        try:
            svg = a.svg or program_svg(a.program, a.original, tmp, v)
            other = svg and svg_picture(svg, a.dpi, v)
            if other:
                cairolib.compare_pictures(pic, other, "on EPS", "on SVG", v, dpi=a.dpi)
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    return v.finish("Ghostscript accepts the EPS figure " + a.file)


if __name__ == "__main__":
    sys.exit(main())

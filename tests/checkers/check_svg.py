#!/usr/bin/env python3
"""Checks an SVG page with an XML parser and librsvg, and renders it to PNG.

  1. xmllint parses the file without a word (well-formed XML, UTF-8).
  2. The root is an svg element with a width, a height and a viewBox.
  3. rsvg-convert renders it without complaint; the PNG is the page's size at
     --dpi (72: a pixel a point).
  4. The page is cropped: the ink comes close to each edge and touches none.
  5. --program PROG --original CMD: the picture shows what PROG -DPOST draws
     from CMD, after the crop and the quarter turn (see cairolib).
  6. --solid RRGGBB (repeatable): the pixels of that fill colour make one solid
     convex shape, every row and column of them unbroken (no seam, no hole).
"""
import os
import re
import subprocess
import sys
import tempfile

import cairolib
import checkerlib


def main():
    ap = checkerlib.parser(__doc__)
    cairolib.add_common_options(ap)
    a = checkerlib.parse(ap)
    checkerlib.need("xmllint", "libxml2-utils")
    checkerlib.need("rsvg-convert", "librsvg2-bin")
    v = checkerlib.Verdict(a.quiet)
    p = subprocess.run(["xmllint", "--noout", "--nonet", a.file], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    if p.returncode != 0 or p.stdout.strip():
        v.fail("xmllint said:\n" + p.stdout.decode(errors="replace")[:1500])
        return v.finish("")
    with open(a.file, "rb") as f:
        data = f.read()
    m = re.search(rb"<svg\b[^>]*>", data)
    if not m or not all(k in m.group(0) for k in (b"width=", b"height=", b"viewBox=")):
        v.fail("no <svg> root with width, height and viewBox")
        return v.finish("")
    with tempfile.TemporaryDirectory(prefix="check_svg.") as tmp:
        png = os.path.join(tmp, "page.png")
        r = subprocess.run(["rsvg-convert", "-d", str(a.dpi), "-p", str(a.dpi), "-b", "white",
                            "-o", png, a.file], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0 or r.stdout.strip():
            v.fail("rsvg-convert said:\n" + r.stdout.decode(errors="replace")[:1500])
            return v.finish("")
        with open(png, "rb") as f:
            raw = f.read()
        with open(a.out, "wb") as f:
            f.write(raw)
    pic = cairolib.decode_png(raw, v)
    if pic:
        v.say(f"wrote {a.out} ({pic[0]}x{pic[1]})")
        cairolib.margin_check(pic, v)
        for colour in a.solid:
            cairolib.solid_check(pic, colour, v)
        if a.program and a.original:
            cairolib.compare_with_postscript(pic, a.program, a.original, a.dpi, v)
    return v.finish("xmllint and rsvg-convert accept " + a.file)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks a PNG page by decoding it strictly, and copies it as the checker's PNG.

  1. Signature, chunk lengths and CRCs, IHDR, IDAT that inflates to exactly
     the rows, valid filters, IEND and nothing after it.
  2. The page is cropped: the ink comes close to each edge and touches none.
  3. --dpi: the resolution the page was drawn at (150 by default), which the
     pHYs chunk before the image data must record;
     --program PROG --original CMD: the picture shows what PROG -DPOST draws
     from CMD, after the crop and the quarter turn (see cairolib).
  4. --solid RRGGBB (repeatable): the pixels of that fill colour make one solid
     convex shape, every row and column of them unbroken (no seam, no hole).
"""
import sys

import cairolib
import checkerlib


def main():
    ap = checkerlib.parser(__doc__)
    cairolib.add_common_options(ap)
    ap.set_defaults(dpi=150)
    a = checkerlib.parse(ap)
    v = checkerlib.Verdict(a.quiet)
    with open(a.file, "rb") as f:
        data = f.read()
    pic = cairolib.decode_png(data, v)
    if pic:
        v.say(f"PNG {pic[0]}x{pic[1]}")
        if a.out != a.file:
            with open(a.out, "wb") as f:
                f.write(data)
        checkerlib.check_png_resolution(data, (a.dpi, a.dpi), v)
        cairolib.margin_check(pic, v)
        for colour in a.solid:
            cairolib.solid_check(pic, colour, v)
        if a.program and a.original:
            cairolib.compare_with_postscript(pic, a.program, a.original, a.dpi, v)
    return v.finish("the PNG decodes: " + a.file)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks a PDF document with qpdf and poppler, and renders its pages to PNG.

  1. qpdf --check finds no error and no warning.
  2. pdftoppm renders every page without complaint (OUT, OUT-2.png, ...);
     --pages N: the document must hold N pages.
  3. Each page is cropped: the ink comes close to each edge and touches none.
  4. --program PROG --original CMD: the first page shows what PROG -DPOST
     draws from CMD, after the crop and the quarter turn (see cairolib).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import cairolib
import checkerlib


def main():
    ap = checkerlib.parser(__doc__)
    cairolib.add_common_options(ap)
    ap.add_argument("--pages", type=int, help="the number of pages the document must hold")
    a = checkerlib.parse(ap)
    checkerlib.need("qpdf", "qpdf")
    checkerlib.need("pdftoppm", "poppler-utils")
    v = checkerlib.Verdict(a.quiet)
    p = subprocess.run(["qpdf", "--check", a.file], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    said = p.stdout.decode(errors="replace")
    if p.returncode != 0 or "WARNING" in said.upper() and "no syntax" not in said:
        v.fail("qpdf --check said:\n" + said[:1500])
        return v.finish("")
    with tempfile.TemporaryDirectory(prefix="check_pdf.") as tmp:
        r = subprocess.run(["pdftoppm", "-png", "-r", str(a.dpi), a.file,
                            os.path.join(tmp, "p")], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        if r.returncode != 0 or r.stdout.strip():
            v.fail("pdftoppm said:\n" + r.stdout.decode(errors="replace")[:1500])
            return v.finish("")
        made = sorted(os.listdir(tmp), key=lambda n: int(re.sub(r"\D", "", n) or 0))
        v.say(f"pages: {len(made)}")
        if a.pages is not None and len(made) != a.pages:
            v.fail(f"{len(made)} page(s), {a.pages} expected")
        first = None
        for k, name in enumerate(made, 1):
            dest = checkerlib.page_name(a.out, k)
            shutil.move(os.path.join(tmp, name), dest)
            with open(dest, "rb") as f:
                pic = cairolib.decode_png(f.read(), v)
            if not pic:
                continue
            v.say(f"wrote {dest} ({pic[0]}x{pic[1]})")
            cairolib.margin_check(pic, v)
            first = first or pic
    if first and a.program and a.original:
        cairolib.compare_with_postscript(first, a.program, a.original, a.dpi, v)
    return v.finish("qpdf and pdftoppm accept " + a.file)


if __name__ == "__main__":
    sys.exit(main())

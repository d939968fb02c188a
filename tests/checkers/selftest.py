#!/usr/bin/env python3
"""Runs each checker on the hand-made samples in samples/: a good sample must
pass, a bad one must fail for the reason it was made for.

usage: selftest.py [-o DIR] [CHECKER...]   (default: all checkers)

The PNGs go to a scratch folder whose name holds the word "error", so that a
checker taking its reader's mention of the output file for a complaint shows
up here.  A reader that is not installed is a SKIP, except under CI=true.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# checker, sample, extra arguments, None for a good sample or the words its failure must name
CASES = [
    ("ps", "square.eps", [], None),
    ("ps", "empty.eps", [], None),
    ("ps", "bad/stack.eps", [], "left on the operand stack"),
    ("ps", "bad/typo.eps", [], "/undefined in linto"),
    ("ps", "bad/outside.eps", [], "reach outside the %%BoundingBox"),
    ("ps", "bad/nopage.eps", [], "0 page(s) shown"),
    ("eps", "figure.eps", ["--svg", "figure.svg"], None),
    ("eps", "bad/loose.eps", [], "does not hug the ink"),
    ("eps", "bad/notenc.eps", [], "not an EPS file"),
    ("eps", "bad/grey.eps", ["--svg", "figure.svg"], "the colours differ"),
    ("eps", "bad/sideways.eps", ["--svg", "figure.svg"], "the ink is 73x113 px on EPS"),
    ("hpgl", "square.hgl", [], None),
    ("hpgl", "bad/typo.hgl", [], "unknown command SQ"),
    ("hpgl", "bad/label.hgl", [], "LB text without its terminator"),
    ("hpgl", "bad/odd.hgl", [], "odd number of coordinates"),
    ("tek", "square.tek", [], None),
    ("tek", "bad/cut.tek", [], "address cut short"),
    ("tek", "bad/above.tek", [], "above the screen"),
    ("gnuplot", "k7plot.gnu", [], None),
    ("gnuplot", "k7plot.gnu", ["-s", "square.gp"], None),
    ("gnuplot", "bad/data.gnu", [], "line 3 is not two integers"),
    ("gnuplot", "bad/outside.gnu", [], "outside the script's xrange/yrange"),
    ("pcl", "square75.pcl", [], None),
    ("pcl", "square75.pcl", ["--landscape", "--paper"], None),
    ("pcl", "bad/text.pcl", [], "byte 0x68 is not understood"),
    ("pcl", "bad/short.pcl", [], "cut short by the end of the file"),
    ("pcl", "bad/noeject.pcl", [], "never ended"),
    ("pcl", "noeject75.pcl", [], None),
    ("epson", "square.eps9", [], None),
    ("epson", "bad/text.eps9", [], "byte 0x73 is not understood"),
    ("epson", "bad/short.eps9", [], "cut short by the end of the file"),
    ("dmpl", "square.dmpl", [], None),
    ("dmpl", "bad/unknown.dmpl", [], "not understood"),
    ("dmpl", "bad/noend.dmpl", [], "does not end with Z"),
    ("dmpl", "bad/after.dmpl", [], "something after Z"),
    ("xq", "square.xq", [], None),
    ("xq", "pages.xq", [], None),
    ("xq", "bad/twonames.xq", [], "NAME: after the first statement"),
    ("xq", "bad/unknown.xq", [], "not a statement of the XQ device"),
    ("xq", "bad/nostop.xq", [], "does not end with STOP:"),
    ("xq", "bad/offpage.xq", [], "lies off the page"),
    ("svg", "square.svg", [], None),
    ("svg", "bad/open.svg", [], "xmllint said"),
    ("svg", "bad/border.svg", [], "not cropped to the ink"),
    ("svg", "filled.svg", ["--solid=d62728"], None),
    ("svg", "bad/seam.svg", ["--solid=d62728"], "fill is not solid"),
    ("pdf", "square.pdf", ["--pages=1"], None),
    ("pdf", "bad/cut.pdf", [], "qpdf --check said"),
    ("png", "square.png", ["--dpi=72"], None),
    ("png", "bad/crc.png", [], "wrong CRC"),
    ("png", "bad/nodpi.png", ["--dpi=72"], "does not say its resolution"),
    ("png", "bad/dpi96.png", ["--dpi=72"], "not 2835 x 2835 per metre"),
]


def run(checker, sample, extra, want, out):
    script = os.path.join(HERE, f"check_{checker}.py")
    png = os.path.join(out, sample.replace("/", "-") + ".png")
    args = [a if a.startswith("-") else os.path.join(HERE, "samples", a) for a in extra]
    p = subprocess.run([sys.executable, script, "-q", "-o", png] + args
                       + [os.path.join(HERE, "samples", sample)],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    said = p.stdout.decode(errors="replace")
    if p.returncode == 2 and "not installed" in said and os.environ.get("CI") != "true":
        return "SKIP", said.strip()
    if want is None:
        ok = p.returncode == 0 and os.path.isfile(png)
    else:
        ok = p.returncode == 1 and "FAIL:" in said and want in said[said.index("FAIL:"):]
    return ("ok" if ok else "BAD"), said


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-o", "--out", help="keep the PNGs in this folder")
    ap.add_argument("checkers", nargs="*")
    a = ap.parse_args()
    known = {c for c, *_ in CASES}
    unknown = set(a.checkers) - known
    if unknown:
        ap.error("no samples for " + ", ".join(sorted(unknown)))
    with tempfile.TemporaryDirectory(prefix="k7-error-") as tmp:
        out = a.out or tmp
        os.makedirs(out, exist_ok=True)
        bad = 0
        for checker, sample, extra, want in CASES:
            if a.checkers and checker not in a.checkers:
                continue
            verdict, said = run(checker, sample, extra, want, out)
            what = "must pass" if want is None else f"must fail: {want}"
            print(f"{verdict:4} {checker} {sample} {' '.join(extra)} ({what})")
            if verdict == "BAD":
                bad += 1
                print("     " + said.strip().replace("\n", "\n     "))
            elif verdict == "SKIP":
                print("     " + said)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

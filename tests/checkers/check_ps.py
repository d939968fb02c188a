#!/usr/bin/env python3
"""Checks a PostScript or EPS file with Ghostscript and renders it to PNG.

  1. The first line starts with %!PS-Adobe-; an EPS file (EPSF in that line)
     declares a %%BoundingBox of four integers.
  2. Ghostscript runs the file (its EPS wrapper off, so nothing is hidden)
     without a word of complaint; afterwards nothing is left on the operand
     stack, the dictionary stack is as deep as before, and the number of
     pages shown is the %%Pages count (at least one when none is declared).
  3. When the page has marks, all of them lie inside the declared
     %%BoundingBox (1 point tolerance), measured with the bbox device on an
     oversized page.  A page without marks passes.
  4. Ghostscript renders it (png16m; an EPS file cropped to its box, and the
     PNG then has the size of the box).  More pages give OUT-2.png, ...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import checkerlib

# Counts the pages Ghostscript transmits (EndPage reason 2 is a device switch).
BEFORE = ("/k7pages 0 def << /EndPage { exch pop 2 ne dup { /k7pages k7pages 1 add store } if } >> "
          "setpagedevice (K7DICT0 ) print countdictstack = flush")
AFTER = ("(K7STACK ) print count = (K7DICT ) print countdictstack = "
         "(K7PAGES ) print k7pages = flush")
OFFSET = 10000  # where the bbox run puts the origin, so marks left of or below it show


def gs(args):
    p = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"] + args,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout.decode("latin-1")


def header(data, v):
    """Returns (is_eps, bbox or None, declared page count or None)."""
    first = data.split(b"\n", 1)[0].rstrip(b"\r")
    if not first.startswith(b"%!PS-Adobe-"):
        v.fail(f"header: the first line is {first[:40]!r}, not %!PS-Adobe-...")
    is_eps = b"EPSF" in first
    bbox = None
    lines = [m.group(1).strip() for m in re.finditer(rb"^%%BoundingBox:(.*?)\r?$", data, re.M)]
    lines = [x for x in lines if x != b"(atend)"]
    if lines:
        m = re.fullmatch(rb"(-?\d+)[ \t]+(-?\d+)[ \t]+(-?\d+)[ \t]+(-?\d+)", lines[-1])
        if not m:
            v.fail(f"header: %%BoundingBox is not four integers: {lines[-1][:60]!r}")
        else:
            bbox = tuple(int(x) for x in m.groups())
            v.say("declared %%%%BoundingBox: %d %d %d %d" % bbox)
            if bbox[2] <= bbox[0] or bbox[3] <= bbox[1]:
                v.fail("header: the %%BoundingBox is empty")
    elif is_eps:
        v.fail("header: an EPS file without %%BoundingBox")
    pages = None
    m = re.search(rb"^%%Pages:[ \t]*(\d+)", data, re.M)
    if m:
        pages = int(m.group(1))
    return is_eps, bbox, pages


def interpret(src, declared_pages, v):
    """Returns False when Ghostscript stopped at an error (nothing more to learn)."""
    rc, txt = gs(["-dNOEPS", "-sDEVICE=nullpage", "-c", BEFORE, "-f", src, "-c", AFTER])
    found = {}
    said = []
    for line in txt.splitlines():
        m = re.fullmatch(r"(K7DICT0|K7STACK|K7DICT|K7PAGES) (\d+)", line)
        if m:
            found[m.group(1)] = int(m.group(2))
        elif line.strip():
            said.append(line)
    if rc != 0 or said:
        v.fail(f"Ghostscript (exit {rc}) said:\n" + "\n".join(said[:8]))
    if found.get("K7STACK"):
        v.fail(f"{found['K7STACK']} object(s) left on the operand stack")
    if "K7DICT" in found and found["K7DICT"] != found.get("K7DICT0"):
        v.fail("dictionary stack %d deep after the file, %d before (begin without end?)"
               % (found["K7DICT"], found.get("K7DICT0", -1)))
    if "K7PAGES" in found:
        n = found["K7PAGES"]
        v.say(f"pages shown: {n}")
        if declared_pages is not None and n != declared_pages:
            v.fail(f"{n} page(s) shown, %%Pages says {declared_pages}")
        elif declared_pages is None and n == 0:
            v.fail("no page is shown (showpage missing)")
    return rc == 0


def marks_inside(src, bbox, v):
    size = 2 * OFFSET
    rc, txt = gs(["-dNOEPS", "-sDEVICE=bbox", f"-dDEVICEWIDTHPOINTS={size}",
                  f"-dDEVICEHEIGHTPOINTS={size}", "-dFIXEDMEDIA",
                  "-c", f"{OFFSET} {OFFSET} translate", "-f", src])
    boxes = re.findall(r"%%HiResBoundingBox:\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)", txt)
    if rc != 0:
        v.fail(f"Ghostscript's bbox run (exit {rc}) said:\n{txt.strip()[:2000]}")
        return
    for box in boxes:
        ink = [float(x) for x in box]
        if ink == [0.0, 0.0, 0.0, 0.0]:  # the bbox device's answer for a page without marks
            v.say("marks: none")
            continue
        ink = [x - OFFSET for x in ink]
        v.say("marks cover: %.1f %.1f %.1f %.1f" % tuple(ink))
        if (ink[0] < bbox[0] - 1 or ink[1] < bbox[1] - 1 or ink[2] > bbox[2] + 1
                or ink[3] > bbox[3] + 1):
            v.fail("marks (%.1f %.1f %.1f %.1f) reach outside the %%%%BoundingBox %d %d %d %d"
                   % (tuple(ink) + bbox))


def render(src, out, res, crop, bbox, v):
    tmp = tempfile.mkdtemp(prefix="check_ps.")
    try:
        args = ["-sDEVICE=png16m", f"-r{res}", "-sOutputFile=" + os.path.join(tmp, "p%03d.png")]
        if crop:
            args.append("-dEPSCrop")
        rc, txt = gs(args + [src])
        if rc != 0 or txt.strip():
            v.fail(f"Ghostscript's render run (exit {rc}) said:\n{txt.strip()[:2000]}")
        made = sorted(os.listdir(tmp))
        if not made:
            v.fail("Ghostscript rendered no page")
        for k, name in enumerate(made, 1):
            dest = checkerlib.page_name(out, k)
            shutil.move(os.path.join(tmp, name), dest)
            w, h = checkerlib.png_size(dest)
            v.say(f"wrote {dest} ({w}x{h})")
            if crop and bbox:
                ew = round((bbox[2] - bbox[0]) * res / 72)
                eh = round((bbox[3] - bbox[1]) * res / 72)
                if abs(w - ew) > 1 or abs(h - eh) > 1:
                    v.fail(f"the PNG is {w}x{h}, the %%BoundingBox makes it {ew}x{eh}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("-r", "--res", type=int, default=72, help="PNG resolution (default 72)")
    ap.add_argument("--full-page", action="store_true", help="render the media page, not the box")
    ap.add_argument("--no-bbox-check", action="store_true", help="skip the marks-in-box check")
    a = checkerlib.parse(ap)
    checkerlib.need("gs", "ghostscript")
    v = checkerlib.Verdict(a.quiet)
    src = os.path.abspath(a.file)
    with open(src, "rb") as f:
        data = f.read()
    is_eps, bbox, pages = header(data, v)
    if interpret(src, pages, v):
        if bbox and not a.no_bbox_check:
            marks_inside(src, bbox, v)
        render(src, a.out, a.res, is_eps and not a.full_page, bbox, v)
    return v.finish("Ghostscript accepts " + a.file)


if __name__ == "__main__":
    sys.exit(main())

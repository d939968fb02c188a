#!/usr/bin/env python3
"""The same picture everywhere: each example of the gallery, drawn on SVG, EPS
and PDF and seen through the reader people use for it, shows what the PNG
device draws from the same command file.

  SVG  a real browser engine (chromium, headless, no network) draws the SVG
       at the PNG page's pixel size: 150 dots per inch;
  EPS  Ghostscript renders it cropped to its box at 150 dots per inch;
  PDF  pdftoppm renders it at 150 dots per inch.

Each picture is compared with the PNG device's (see cairolib.compare_pictures):
ink boxes of the same size, ink in the same places, the same colours tile by
tile. A difference fails and names the file and the tile where the pictures
differ most.

usage: same_picture.py PROGRAM SOURCE_DIR [-v] [--keep DIR] [EXAMPLE ...]
Exit status 0 all alike, 1 a difference, 77 (a skip) when a reader is missing
outside CI.
"""
import argparse
import glob
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "checkers"))
import cairolib  # noqa: E402
import checkerlib  # noqa: E402

DPI = 150
GAP = 16  # pixels between the figures on the browser's page
PAGE = 8000  # pixels: the most a browser page holds, figures stacked down it
READERS = (("chromium", "chromium"), ("gs", "ghostscript"), ("pdftoppm", "poppler-utils"))
BROWSER_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-extensions", "--no-default-browser-check",
                 "--mute-audio", "--hide-scrollbars", "--force-device-scale-factor=1",
                 # Nothing leaves the machine: every host name fails to resolve.
                 "--host-resolver-rules=MAP * ~NOTFOUND",
                 # The screenshot waits until the page and its images are loaded
                 # and laid out, in virtual time, however slow the machine is.
                 "--virtual-time-budget=20000"]


class Problems:
    """The differences found, each under the file it was found in."""

    def __init__(self, verbose):
        self.lines = []
        self.verbose = verbose

    def verdict(self):
        return checkerlib.Verdict(not self.verbose)

    def take(self, name, v):
        if self.verbose:
            print(f"   (above: {name})")
        for p in v.problems:
            self.lines.append(f"{name}: {p}")


def draw(program, folder, example, device, lib):
    """What the program writes on standard output for one device, or None."""
    env = dict(os.environ, K7LIB=lib, SOURCE_DATE_EPOCH="1700000000", LC_ALL="C")
    p = subprocess.run([program, "-D" + device, example + ".cmd"], cwd=folder, env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=300)
    return p.stdout if p.returncode in (0, 2) and p.stdout else None


def svg_size(svg):
    """The page size an SVG of the program declares, in points."""
    m = re.search(rb'<svg\b[^>]*\bwidth="([\d.]+)pt"[^>]*\bheight="([\d.]+)pt"', svg)
    return (float(m.group(1)), float(m.group(2))) if m else None


def browser_pictures(svgs, sizes, tmp, v):
    """Draws every SVG in one page of the browser, each at the top left of a
    box of its PNG's size, stacked with a gap, and cuts the screenshot into
    the pictures. svgs: name -> path; sizes: name -> (width, height) pixels."""
    names = sorted(svgs)
    width = max(sizes[n][0] for n in names)
    tops, y = {}, 0
    for n in names:
        tops[n] = y
        y += sizes[n][1] + GAP
    height = y
    html = ['<!DOCTYPE html><html><head><meta charset="utf-8"><style>'
            'html,body{margin:0;padding:0;background:#fff;overflow:hidden}'
            'img{position:absolute;left:0;display:block}</style></head><body>']
    for n in names:
        with open(svgs[n], "rb") as f:
            pt = svg_size(f.read())
        # The figure at the PNG device's scale, DPI/72 pixels a point; the
        # box's last pixel column and row may be partly blank, as on the PNG.
        html.append(f'<img src="{pathlib.Path(svgs[n]).resolve().as_uri()}" style="top:{tops[n]}px;'
                    f'width:{pt[0] * DPI / 72:.4f}px;height:{pt[1] * DPI / 72:.4f}px">')
    html.append("</body></html>")
    page = os.path.join(tmp, "gallery.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write("\n".join(html))
    shot = os.path.join(tmp, "gallery.png")
    said = ""
    for attempt in range(2):  # a screenshot that was not written is tried once more
        profile = tempfile.mkdtemp(prefix="profile.", dir=tmp)
        try:
            p = subprocess.run(["chromium"] + BROWSER_FLAGS
                               + [f"--user-data-dir={profile}", f"--window-size={width},{height}",
                                  f"--screenshot={shot}", pathlib.Path(page).resolve().as_uri()],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=240)
            said = p.stdout.decode(errors="replace")
        except subprocess.TimeoutExpired:
            said = "no screenshot within 240 s"
        if os.path.exists(shot):
            break
    if not os.path.exists(shot):
        v.fail("the browser wrote no screenshot:\n" + said[-1500:])
        return {}
    with open(shot, "rb") as f:
        whole = cairolib.decode_png(f.read(), v)
    if not whole:
        return {}
    if whole[0] < width or whole[1] < height:
        v.fail(f"the browser's screenshot is {whole[0]}x{whole[1]}, not {width}x{height}")
        return {}
    out = {}
    for n in names:
        w, h = sizes[n]
        rows = whole[2][tops[n]:tops[n] + h]
        out[n] = (w, h, [r[:3 * w] for r in rows])
    return out


def ghostscript_picture(eps, v):
    ppm = eps + ".ppm"
    p = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                        f"-r{DPI}", "-dEPSCrop", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                        "-sOutputFile=" + ppm, eps],
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if p.returncode != 0 or p.stdout.strip() or not os.path.exists(ppm):
        v.fail("Ghostscript said:\n" + p.stdout.decode(errors="replace")[:1500])
        return None
    with open(ppm, "rb") as f:
        return cairolib.read_ppm(f.read(), v)


def poppler_picture(pdf, v):
    p = subprocess.run(["pdftoppm", "-r", str(DPI), "-singlefile", pdf, pdf],
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if p.returncode != 0 or p.stdout.strip() or not os.path.exists(pdf + ".ppm"):
        v.fail("pdftoppm said:\n" + p.stdout.decode(errors="replace")[:1500])
        return None
    with open(pdf + ".ppm", "rb") as f:
        return cairolib.read_ppm(f.read(), v)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("source")
    ap.add_argument("--keep", help="keep the files and pictures in this folder")
    ap.add_argument("-v", "--verbose", action="store_true", help="show what each comparison found")
    ap.add_argument("examples", nargs="*", help="example names (default: every example)")
    a = ap.parse_args()
    missing = [f"{tool} (Debian package {pkg})" for tool, pkg in READERS
               if shutil.which(tool) is None]
    if missing:
        print("not installed: " + ", ".join(missing))
        return 1 if os.environ.get("CI") == "true" else 77
    program = os.path.abspath(a.program)
    examples_dir = os.path.join(a.source, "examples")
    lib = os.path.abspath(os.path.join(a.source, "lib"))
    names = a.examples or sorted(os.path.basename(p)[:-4]
                                 for p in glob.glob(os.path.join(examples_dir, "*.cmd")))
    tmp = tempfile.mkdtemp(prefix="k7same.")
    problems = Problems(a.verbose)
    try:
        folder = os.path.join(tmp, "examples")
        checkerlib.copy_folder_of(os.path.join(examples_dir, names[0] + ".cmd"), folder)
        out = a.keep or os.path.join(tmp, "out")
        os.makedirs(out, exist_ok=True)
        pngs, svgs, sizes = {}, {}, {}
        for n in names:
            files = {}
            for device, ext in (("PNG", "png"), ("SVG", "svg"), ("EPS", "eps"), ("PDF", "pdf")):
                data = draw(program, folder, n, device, lib)
                if data is None:
                    problems.lines.append(f"{n}.{ext}: the program drew nothing on {device}")
                    continue
                files[ext] = os.path.join(out, f"{n}.{ext}")
                with open(files[ext], "wb") as f:
                    f.write(data)
            if "png" not in files:
                continue
            v = problems.verdict()
            with open(files["png"], "rb") as f:
                pngs[n] = cairolib.decode_png(f.read(), v)
            problems.take(n + ".png", v)
            if not pngs[n]:
                continue
            sizes[n] = pngs[n][:2]
            if "svg" in files:
                svgs[n] = files["svg"]
            for ext, picture in (("eps", ghostscript_picture), ("pdf", poppler_picture)):
                if ext not in files:
                    continue
                v = problems.verdict()
                pic = picture(files[ext], v)
                if pic:
                    cairolib.compare_pictures(pic, pngs[n], f"on {ext.upper()}", "on PNG", v,
                                              dpi=DPI)
                problems.take(f"{n}.{ext}", v)
            print(f"{n}: drawn; EPS and PDF compared")
        if svgs:
            # As few browser runs as keep each page within PAGE pixels.
            batches, height = [[]], 0
            for n in sorted(svgs):
                if batches[-1] and height + sizes[n][1] > PAGE:
                    batches.append([])
                    height = 0
                batches[-1].append(n)
                height += sizes[n][1] + GAP
            seen = {}
            for k, batch in enumerate(batches, 1):
                v = problems.verdict()
                place = os.path.join(out, f"browser-{k}")
                os.makedirs(place, exist_ok=True)
                seen.update(browser_pictures({n: svgs[n] for n in batch}, sizes, place, v))
                problems.take("the browser", v)
            for n, pic in sorted(seen.items()):
                v = problems.verdict()
                cairolib.compare_pictures(pic, pngs[n], "in the browser", "on PNG", v, dpi=DPI)
                problems.take(f"{n}.svg", v)
                if a.keep:
                    checkerlib.write_png(os.path.join(out, f"{n}.svg.png"), pic[0], pic[1],
                                         pic[2], rgb=True)
            print(f"the browser drew {len(seen)} SVG figures")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for line in problems.lines:
        print("FAIL: " + line.replace("\n", "\n    "))
    if not problems.lines:
        print(f"OK: {len(names)} examples look the same on PNG, SVG in the browser, EPS and PDF")
    return 1 if problems.lines else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A key that places itself lies inside the axes, framed, in the emptiest corner.

Two series fill three corners of a framed plot area and leave one empty; with
SET:KEY_PLACE=AUTO their KEY statements (no MOVE before them) make one framed
key. The SVG page goes through its checker (xmllint, rsvg-convert), and in the
picture the reader draws:
  - the plot area is the frame's rectangle (the longest dark rows and columns);
  - the dark ink inside it, away from the ticks, is the key: it lies wholly in
    the empty corner's quarter, is closed by a frame (dark rows and columns
    along its edges) and holds both series' samples in their pen colours.
The case is run once for each corner left empty.

  key_place_test.py PROGRAM SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKERS = os.path.join(HERE, "..", "checkers")
sys.path.insert(0, CHECKERS)
import cairolib  # noqa: E402
import checkerlib  # noqa: E402

DPI = 144
# Ticks point 0.15 inch into the plot area: ink that close to the frame is theirs.
TICK_PX = 29

CORNERS = {  # name: (x range, y range) of the quarter left empty, data 0..10
    "lower left": ((0, 5), (0, 5)),
    "upper right": ((5, 10), (5, 10)),
    "lower right": ((5, 10), (0, 5)),
    "upper left": ((0, 5), (5, 10)),
}


def cloud(empty):
    """Points on a grid over the plot area, outside the empty quarter."""
    (x0, x1), (y0, y1) = empty
    pts = []
    for i in range(21):
        for j in range(21):
            x, y = 0.25 + i * 0.475, 0.25 + j * 0.475
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                pts.append((x, y))
    return pts


def command(data_a, data_b):
    return (f"NAME:key.svg\nSET:KEY_PLACE=AUTO\nXAXIS:0,10\nYAXIS:0,10\nFRAME:\n"
            f"POINT:S\nSYMBOL:+\nPEN:RED\nLOAD:{data_a}\nKEY:First series\n"
            f"POINT:L\nPEN:BLUE\nLOAD:{data_b}\nKEY:Second\nSTOP:\n")


def dark(px):
    """Grey to black: the frames, the axes and the black text (thin lines are grey)."""
    return max(px) < 200 and max(px) - min(px) < 40


def red(px):
    return px[0] > 150 and px[1] < 110 and px[2] < 110


def blue(px):
    return px[2] > 150 and px[0] < 110


def long_runs(pic, along_rows, share):
    """Rows (or columns) whose longest dark run is at least share of the picture."""
    w, h, rows = pic
    n, m = (h, w) if along_rows else (w, h)
    found = []
    for a in range(n):
        best = run = 0
        for b in range(m):
            x, y = (b, a) if along_rows else (a, b)
            if dark(rows[y][3 * x:3 * x + 3]):
                run += 1
                best = max(best, run)
            else:
                run = 0
        if best >= share * m:
            found.append(a)
    return found


def check_case(program, source, name, empty, tmp):
    run = os.path.join(tmp, name.replace(" ", "_"))
    os.mkdir(run)
    pts = cloud(empty)
    half = len(pts) // 2
    with open(os.path.join(run, "a.dat"), "w") as f:
        f.writelines(f"{x:.3f} {y:.3f}\n" for x, y in pts[:half])
    with open(os.path.join(run, "b.dat"), "w") as f:
        f.writelines(f"{x:.3f} {y:.3f}\n" for x, y in pts[half:])
    with open(os.path.join(run, "cmd"), "w") as f:
        f.write(command("a.dat", "b.dat"))
    env = {k: v for k, v in os.environ.items() if not k.startswith("K7")}
    env["SOURCE_DATE_EPOCH"] = "1700000000"
    env["K7LIB"] = os.path.join(source, "lib")
    p = subprocess.run([program, "-DSVG", "cmd"], cwd=run, env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    if p.returncode != 0 or p.stdout.strip():
        return [f"{name}: the run said (status {p.returncode}):\n"
                + p.stdout.decode(errors="replace")]
    png = os.path.join(run, "key.png")
    c = subprocess.run([sys.executable, os.path.join(CHECKERS, "check_svg.py"), "-q",
                        "--dpi", str(DPI), "-o", png, os.path.join(run, "key.svg")],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if c.returncode == 2:
        print(c.stdout.decode(errors="replace"))
        sys.exit(77 if os.environ.get("CI") != "true" else 1)
    if c.returncode != 0:
        return [f"{name}: the SVG checker said:\n" + c.stdout.decode(errors="replace")]
    v = checkerlib.Verdict(True)
    with open(png, "rb") as f:
        pic = cairolib.decode_png(f.read(), v)
    if not pic:
        return [f"{name}: " + "; ".join(v.problems)]
    w, h, rows = pic
    # The plot area: the frame's long rows and columns.
    hr = long_runs(pic, True, 0.5)
    vc = long_runs(pic, False, 0.5)
    if not hr or not vc:
        return [f"{name}: no frame of the plot area found"]
    ax0, ax1, ay0, ay1 = min(vc), max(vc), min(hr), max(hr)
    inner = [(x, y) for y in range(ay0 + TICK_PX, ay1 - TICK_PX + 1)
             for x in range(ax0 + TICK_PX, ax1 - TICK_PX + 1)
             if dark(rows[y][3 * x:3 * x + 3])]
    if not inner:
        return [f"{name}: no key inside the plot area"]
    kx0, ky0, kx1, ky1 = cairolib.box(inner)
    problems = []
    midx, midy = (ax0 + ax1) / 2, (ay0 + ay1) / 2
    (ex0, ex1), (ey0, ey1) = empty
    # Picture rows grow downward; data Y grows upward.
    want_x = (ax0, midx) if ex0 == 0 else (midx, ax1)
    want_y = (midy, ay1) if ey0 == 0 else (ay0, midy)
    if not (want_x[0] <= kx0 and kx1 <= want_x[1] and want_y[0] <= ky0 and ky1 <= want_y[1]):
        problems.append(f"{name}: the key's ink {kx0},{ky0}..{kx1},{ky1} is not within the "
                        f"empty quarter {want_x[0]:.0f},{want_y[0]:.0f}.."
                        f"{want_x[1]:.0f},{want_y[1]:.0f} of the plot area "
                        f"{ax0},{ay0}..{ax1},{ay1}")

    def dark_share(points):
        return sum(dark(rows[y][3 * x:3 * x + 3]) for x, y in points) / len(points)

    edges = {"top": [(x, ky0) for x in range(kx0, kx1 + 1)],
             "bottom": [(x, ky1) for x in range(kx0, kx1 + 1)],
             "left": [(kx0, y) for y in range(ky0, ky1 + 1)],
             "right": [(kx1, y) for y in range(ky0, ky1 + 1)]}
    for edge, points in edges.items():
        if dark_share(points) < 0.9:
            problems.append(f"{name}: the key has no frame along its {edge} edge")
    inside = [rows[y][3 * x:3 * x + 3] for y in range(ky0, ky1 + 1) for x in range(kx0, kx1 + 1)]
    if not any(red(px) for px in inside):
        problems.append(f"{name}: the key shows no red sample of the first series")
    if not any(blue(px) for px in inside):
        problems.append(f"{name}: the key shows no blue sample of the second series")
    return problems


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    source = os.path.abspath(sys.argv[2])
    problems = []
    with tempfile.TemporaryDirectory(prefix="k7key.") as tmp:
        for name, empty in CORNERS.items():
            problems += check_case(program, source, name, empty, tmp)
    for p in problems:
        print("FAIL: " + p)
    if not problems:
        print(f"OK: the key lies framed in the empty corner in all {len(CORNERS)} cases")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

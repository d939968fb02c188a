#!/usr/bin/env python3
"""Data files as people have them plot as they are.

Each case loads a real-looking file (a spreadsheet CSV with a header and
quotes, a semicolon export with decimal commas, a logger file with a title,
comments, a units line and NaN holes, a TSV with empty cells and more than
nine columns, a JSON array of records) and the same numbers written plainly, in the plain form the
reader always took (a gap written as two LOADs of the two pieces). The
statement files (XQ) of the two runs must be the same segments, and the real
file's run must say the warnings it owes and nothing else. Then the real file
is plotted on SVG, PDF and HP-GL and each page goes through its checker.

  data_files_test.py PROGRAM SOURCE_DIR [--no-render]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The real-looking files are the bundled examples a new user plots first.
FILES = os.path.join(HERE, "..", "..", "examples")

# The frame every case draws in: fixed axes, so that the plain form with its
# separate pieces scales the same way.
LIB = ""

FRAME = "NAME:\nXAXIS:{x}\nYAXIS:{y}\n"

CASES = [
    # name, axes, statements for the real file, statements for the plain form,
    # plain files to write, warnings expected from the real file
    ("spreadsheet csv: header, quotes, NA and empty cells",
     ("1500,5000", "0,40"),
     "POINT:S\nLOAD:cars.csv,x=#weight,y=#MPG\n",
     "POINT:S\nLOAD:cars_plain.dat\n",
     {"cars_plain.dat": lambda: cars_plain()},
     ["Warning: {dir}cars.csv: 4 points with a missing value skipped."]),
    ("semicolon export with decimal commas and a byte order mark",
     ("0,32", "-10,25"),
     "SET:SEPARATOR=;\nSET:DECIMAL=COMMA\nLOAD:weather_export.txt,x=#tag,y=#3\n",
     "LOAD:wetter_plain.dat\n",
     {"wetter_plain.dat": lambda: plain_columns("weather_export.txt", ";", (0, 2), decimal=",")},
     []),
    ("logger: title, comments, header, units line and NaN holes",
     ("0,36", "0,20"),
     "LOAD:station_logger.dat,x=#hour,y=#temp\n",
     "LOAD:logger_a.dat\nLOAD:logger_b.dat\n",
     {"logger_a.dat": lambda: plain_rows("station_logger.dat", lambda h: h < 14, (0, 1)),
      "logger_b.dat": lambda: plain_rows("station_logger.dat", lambda h: h > 16, (0, 1))},
     ["Warning: {dir}station_logger.dat, line 1: 2 lines without numbers before the data skipped.",
      "Warning: {dir}station_logger.dat: 3 points with a missing value skipped."]),
    ("json: an array of records inside an object, null and text values",
     ("0,40", "80,140"),
     "LOAD:prices.json,x=#day,y=#close\n",
     "LOAD:prices_a.dat\nLOAD:prices_b.dat\nLOAD:prices_c.dat\n",
     {"prices_a.dat": lambda: json_piece(lambda d: d < 12),
      "prices_b.dat": lambda: json_piece(lambda d: 13 < d < 20),
      "prices_c.dat": lambda: json_piece(lambda d: d > 20)},
     ["Warning: {dir}prices.json: 3 points with a missing value skipped."]),
    ("tsv: columns past the ninth, an expression of two columns, empty cells",
     ("0,20", "-2,12"),
     "LOAD:wide.tsv,x=#t,y=(#c12-#c2)/2+#11*0\n",
     "LOAD:wide_a.dat\nLOAD:wide_b.dat\n",
     {"wide_a.dat": lambda: wide_piece(lambda t: t < 7),
      "wide_b.dat": lambda: wide_piece(lambda t: t > 8)},
     ["Warning: {dir}wide.tsv: 2 points with a missing value skipped."]),
]


def cars_plain():
    """Weight and mpg of the cars whose mpg is known, as plain numbers."""
    import csv
    out = []
    with open(os.path.join(FILES, "cars.csv"), newline="") as f:
        for row in list(csv.reader(f))[1:]:
            if row[1] not in ("", "NA"):
                out.append(row[4] + " " + row[1])
    return "\n".join(out) + "\n"


def plain_columns(name, sep, cols, decimal="."):
    out = []
    with open(os.path.join(FILES, name), encoding="utf-8-sig") as f:
        for line in f.read().splitlines()[1:]:
            fields = line.split(sep)
            out.append(" ".join(fields[c].replace(decimal, ".") for c in cols))
    return "\n".join(out) + "\n"


def plain_rows(name, keep, cols):
    out = []
    with open(os.path.join(FILES, name)) as f:
        for line in f:
            w = line.split()
            if not w or not w[0].isdigit() or not keep(int(w[0])):
                continue
            out.append(" ".join(w[c] for c in cols))
    return "\n".join(out) + "\n"


def json_piece(keep):
    import json
    with open(os.path.join(FILES, "prices.json")) as f:
        recs = json.load(f)["data"]
    return "".join("%d %s\n" % (r["day"], r["close"]) for r in recs if keep(r["day"]))


def wide_piece(keep):
    out = []
    with open(os.path.join(FILES, "wide.tsv")) as f:
        for line in f.read().splitlines()[1:]:
            w = line.split("\t")
            if keep(int(w[0])):
                y = (float(w[11]) - float(w[1])) / 2
                out.append("%s %.9g" % (w[0], y))
    return "\n".join(out) + "\n"


def run(program, cmd_text, tmp, device, name):
    cmd = os.path.join(tmp, name + ".cmd")
    with open(cmd, "w") as f:
        f.write(cmd_text)
    env = dict(os.environ, K7LIB=LIB)
    p = subprocess.run([program, "-D" + device, cmd], capture_output=True, timeout=120, env=env)
    return p.returncode, p.stdout, p.stderr.decode(errors="replace")


def segments(xq):
    """The lines a statement file draws, in order (a draw that goes nowhere
    draws nothing)."""
    out, pos = [], None
    for line in xq.decode().splitlines():
        if line.startswith(("MOVE:", "DRAW:")):
            to = line[5:]
            if line[0] == "D" and to != pos:
                out.append(pos + " " + to)
            pos = to
    return out


def check_on_readers(program, cmd_text, tmp, checkers, title, failures):
    """Draws the command file on SVG, PDF and HP-GL and passes each page
    through its checker, adding what goes wrong to failures."""
    readers = () if "--no-render" in sys.argv else (
        ("SVG", "svg", "svg"), ("PDF", "pdf", "pdf"), ("HPGL", "hpgl", "hgl"))
    for device, checker, ext in readers:
        st, out, err = run(program, cmd_text, tmp, device, "dev")
        page = tmp + "page." + ext
        with open(page, "wb") as f:
            f.write(out)
        if st != 0:
            failures.append(f"{title} on {device}: status {st}: {err}")
            continue
        c = subprocess.run([sys.executable, os.path.join(checkers, "check_%s.py" % checker),
                            "-q", page], capture_output=True, text=True, timeout=120)
        if c.returncode == 2 and "not installed" in c.stdout + c.stderr and \
                os.environ.get("CI") != "true":
            print(f"SKIP {checker}: reader not installed")
        elif c.returncode != 0:
            failures.append(f"{title} on {device}: the checker said\n{c.stdout}{c.stderr}")


def main():
    global LIB
    program, source = sys.argv[1], sys.argv[2]
    LIB = os.path.join(source, "lib")
    checkers = os.path.join(source, "tests", "checkers")
    failures = []
    with tempfile.TemporaryDirectory(prefix="k7datafiles") as tmp:
        tmp += "/"
        for f in ("cars.csv", "weather_export.txt", "station_logger.dat", "wide.tsv", "prices.json"):
            shutil.copy(os.path.join(FILES, f), tmp)
        for title, (x, y), real, plain, makes, warnings in CASES:
            for name, make in makes.items():
                with open(tmp + name, "w") as f:
                    f.write(make())
            frame = FRAME.format(x=x, y=y)
            st, out, err = run(program, frame + real + "STOP:\n", tmp, "XQ", "real")
            pst, pout, perr = run(program, frame + plain + "STOP:\n", tmp, "XQ", "plain")
            want = [w.format(dir=tmp) for w in warnings]
            if st != 0 or pst != 0:
                failures.append(f"{title}: status {st} (plain form {pst}): {err}{perr}")
                continue
            if err.splitlines() != want:
                failures.append(f"{title}: messages\n{err}instead of\n" + "\n".join(want))
            a, b = segments(out), segments(pout)
            if a != b:
                diff = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                failures.append(f"{title}: {len(a)} lines drawn, the plain form {len(b)}; "
                                f"first difference at {diff}: "
                                f"{a[diff] if diff < len(a) else '-'} / {b[diff] if diff < len(b) else '-'}")
            if not a:
                failures.append(f"{title}: nothing drawn")
            # The same plot on SVG, PDF and HP-GL, each through its reader.
            check_on_readers(program, frame + real + "STOP:\n", tmp, checkers, title, failures)
    for f in failures:
        print("FAIL: " + f)
    print(f"{len(CASES)} data files: " + ("all plot as their plain forms" if not failures else
                                          f"{len(failures)} failures"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

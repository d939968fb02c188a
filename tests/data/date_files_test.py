#!/usr/bin/env python3
"""Data files with dates plot where the dates belong.

Each case loads a real-looking file whose X column holds dates (a logger CSV
with comments and ISO 8601 date-times with offsets, Unix seconds at
one-second steps near 1.7e9 and over a whole year, day/month/year and
"Jan 31 2012" texts read by a format) and the same points written as the
date axis's own values, worked out here from the calendar, plainly. The
statement files (XQ) of the two runs must draw the same lines (to the
statement file's 0.001 inch), the X labels must be the day, month or year
names the case expects, and the real file is plotted on SVG, PDF and HP-GL
with each page through its checker. A bad date for its format is an error
naming the file, the line and the column.

  date_files_test.py PROGRAM SOURCE_DIR [--no-render]
"""
import calendar
import datetime as dt
import math
import os
import re
import shutil
import sys
import tempfile

import data_files_test
from data_files_test import check_on_readers, run

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "..", "..", "examples")
UTC = dt.timezone.utc


def seconds(text):
    """An ISO 8601 text as Unix seconds (a time without a zone is UTC)."""
    t = dt.datetime.fromisoformat(text.replace("Z", "+00:00"))
    if t.tzinfo is None:
        t = t.replace(tzinfo=UTC)
    return t.timestamp()


def encoding(lo, hi):
    """The date axis's unit and value function for limits lo..hi (seconds):
    days from the Sunday on or before lo (that Sunday is 1), months from the
    January of lo's year (January is 1), or years within lo's century."""
    first = dt.datetime.fromtimestamp(lo, UTC)
    span = (hi - lo) / 86400
    if span <= 62:
        day = math.floor(lo / 86400)
        base = (day - (day + 4) % 7) * 86400
        return "day", lambda t: (t - base) / 86400 + 1
    if span <= 731:
        y0 = first.year

        def month(t):
            d = dt.datetime.fromtimestamp(t, UTC)
            start = dt.datetime(d.year, d.month, 1, tzinfo=UTC).timestamp()
            days = calendar.monthrange(d.year, d.month)[1]
            return (d.year - y0) * 12 + d.month - 1 + (t - start) / (days * 86400) + 1
        return "month", month
    c0 = first.year // 100 * 100

    def year(t):
        d = dt.datetime.fromtimestamp(t, UTC)
        start = dt.datetime(d.year, 1, 1, tzinfo=UTC).timestamp()
        days = 366 if calendar.isleap(d.year) else 365
        return d.year - c0 + (t - start) / (days * 86400)
    return "year", year


# The files the test writes itself.

def logger_csv():
    """A logger's CSV: comments, a header, ISO date-times in local time with
    an offset, a NaN hole."""
    out = ["# Greenhouse 3 climate logger", "# times are local (+02:00)",
           "time,temp_c,rh"]
    t0 = dt.datetime(2024, 6, 2, 6, 0, tzinfo=dt.timezone(dt.timedelta(hours=2)))
    for k in range(40):
        t = t0 + dt.timedelta(hours=2 * k)
        temp = "NaN" if k in (17, 18) else "%.2f" % (21 + 6 * math.sin(k / 12 * 2 * math.pi))
        if k == 20:
            out.append("# door opened")
        out.append("%s,%s,%d" % (t.isoformat(timespec="minutes"), temp, 60 + k % 7))
    return "\n".join(out) + "\n"


def logger_json():
    """The logger's records as a web service gives them: ISO strings, null
    where the sensor failed."""
    import json
    recs = []
    for line in logger_csv().splitlines():
        w = line.split(",")
        if line.startswith("#") or w[0] == "time":
            continue
        recs.append({"time": w[0], "temp_c": None if w[1] == "NaN" else float(w[1])})
    return json.dumps({"data": recs}, indent=1) + "\n"


def json_points(text):
    import json
    return [(seconds(r["time"]), r["temp_c"]) for r in json.loads(text)["data"]]


def logger_points(text):
    pts = []
    for line in text.splitlines():
        w = line.split(",")
        if line.startswith("#") or w[0] == "time":
            continue
        pts.append((seconds(w[0]), None if w[1] == "NaN" else float(w[1])))
    return pts


def seconds_file(start, step, n, value):
    return "".join("%d %.4f\n" % (start + k * step, value(k)) for k in range(n))


def epoch_points(text):
    return [(float(a), float(b)) for a, b in (line.split() for line in text.splitlines())]


def format_points(name, fmt, cols):
    """The points of an example file whose dates are read by a format."""
    import csv
    with open(os.path.join(FILES, name), newline="") as f:
        rows = list(csv.reader(f))[1:]
    return [(dt.datetime.strptime(r[cols[0]], fmt).replace(tzinfo=UTC).timestamp(),
             float(r[cols[1]])) for r in rows]


BURST = 1700006160  # 2023-11-14 23:56:00 UTC: ten minutes over a midnight
YEAR0 = 1704067200  # 2024-01-01 00:00:00 UTC

CASES = [
    # name, (X limits as dates, whether the labels and pages are drawn with
    # XAXIS:AUTO, which must choose those limits), Y limits, the real file's
    # LOAD, the files to write, the points as (seconds, value), the X labels
    # expected
    ("logger csv: comments, ISO date-times with an offset, a NaN hole",
     ("2024-06-02,2024-06-06", False), "10,30",
     "LOAD:greenhouse.csv,x=#time,y=#temp_c\n",
     {"greenhouse.csv": logger_csv},
     lambda made: logger_points(made["greenhouse.csv"]),
     ["Sun", "Mon", "Tue", "Wed", "Thu"]),
    ("json records: ISO strings, null holes",
     ("2024-06-02,2024-06-06", True), "10,30",
     "LOAD:greenhouse.json,x=#time,y=#temp_c\n",
     {"greenhouse.json": logger_json},
     lambda made: json_points(made["greenhouse.json"]),
     ["Sun", "Mon", "Tue", "Wed", "Thu"]),
    ("unix seconds near 1.7e9 at one-second steps: a line, not a staircase",
     ("2023-11-14T23:55,2023-11-15T00:07", False), "0,600",
     "LOAD:burst.dat,x=time(#1),y=#2\n",
     {"burst.dat": lambda: seconds_file(BURST, 1, 600, lambda k: k)},
     lambda made: epoch_points(made["burst.dat"]),
     ["Wed"]),
    ("unix seconds over a whole year, hourly: autoscaled to months",
     ("2024-01-01,2025-01-01", True), "-20,40",
     "LOAD:year.dat,x=time(#1),y=#2\n",
     {"year.dat": lambda: seconds_file(YEAR0, 3600, 366 * 24,
                                        lambda k: 10 - 12 * math.cos(k / 8784 * 2 * math.pi)
                                        + 5 * math.sin(k / 24 * 2 * math.pi))},
     lambda made: epoch_points(made["year.dat"]),
     ["Jan", "Mar", "May", "Jul", "Sep", "Nov", "Jan"]),
    ("day/month/year texts by a format, a named column with a blank",
     ("2012-01-01,2013-01-01", False), "0,50",
     "LOAD:rain_weekly.csv,x=date(#\"week ending\",\"%d/%m/%Y\"),y=#rain_mm\n",
     {},
     lambda made: format_points("rain_weekly.csv", "%d/%m/%Y", (0, 1)),
     ["Jan", "Mar", "May", "Jul", "Sep", "Nov", "Jan"]),
    ("\"Jan 31 2012\" texts by a format, autoscaled to years",
     ("2012-01-01,2018-01-01", True), "80,160",
     "LOAD:index_monthly.csv,x=date(#date,\"%b %d %Y\"),y=#close\n",
     {},
     lambda made: format_points("index_monthly.csv", "%b %d %Y", (0, 1)),
     ["'12", "'13", "'14", "'15", "'16", "'17", "'18"]),
]


def segments(xq):
    """The lines a statement file draws, in order, as coordinate pairs."""
    out, pos = [], None
    for line in xq.decode().splitlines():
        if line.startswith(("MOVE:", "DRAW:")):
            to = tuple(float(v) for v in line[5:].split(","))
            if line[0] == "D" and to != pos:
                out.append((pos, to))
            pos = to
    return out


def same_lines(a, b):
    """The first place where two drawings differ by more than the statement
    file's rounding, or None."""
    if len(a) != len(b):
        return min(len(a), len(b))
    for i, (s, t) in enumerate(zip(a, b)):
        if any(abs(u - v) > 0.0015 for p, q in zip(s, t) for u, v in zip(p, q)):
            return i
    return None


def plain_form(points, value):
    """The points as plain numbers in the axis's values, a LOAD per piece
    between missing values."""
    pieces, cur = [], []
    for t, y in points:
        if y is None:
            if cur:
                pieces.append(cur)
            cur = []
        else:
            cur.append("%.9g %.9g" % (value(t), y))
    if cur:
        pieces.append(cur)
    return pieces


def svg_labels(svg):
    return [re.sub(r"<[^>]*>", "", m) for m in re.findall(rb"<text[^>]*>(.*?)</text>", svg, re.S)
            for m in [m.decode()]]


def main():
    program, source = sys.argv[1], sys.argv[2]
    data_files_test.LIB = os.path.join(source, "lib")
    checkers = os.path.join(source, "tests", "checkers")
    failures = []
    with tempfile.TemporaryDirectory(prefix="k7datefiles") as tmp:
        tmp += "/"
        for f in ("rain_weekly.csv", "index_monthly.csv"):
            shutil.copy(os.path.join(FILES, f), tmp)
        for title, (xlim, auto), ylim, real, makes, points_of, labels in CASES:
            made = {}
            for name, make in makes.items():
                made[name] = make()
                with open(tmp + name, "w") as f:
                    f.write(made[name])
            points = points_of(made)
            # The drawing is compared on the axis with the dates for limits
            # (with AUTO, the whole steps autoscaling must choose); the plain
            # form has the same limits as the axis's values.
            frame = "NAME:\nXAXIS:%s\nYAXIS:%s\n" % (xlim, ylim)
            lo, hi = (seconds(v) for v in xlim.split(","))
            unit, value = encoding(lo, hi)
            st, out, err = run(program, frame + real + "STOP:\n", tmp, "XQ", "real")
            if st != 0:
                failures.append(f"{title}: status {st}: {err}")
                continue
            plain = ""
            for k, piece in enumerate(plain_form(points, value)):
                with open(tmp + "plain%d.dat" % k, "w") as f:
                    f.write("\n".join(piece) + "\n")
                plain += "LOAD:plain%d.dat\n" % k
            pframe = "NAME:\nXAXIS:%.9g,%.9g\nYAXIS:%s\n" % (value(lo), value(hi), ylim)
            pst, pout, perr = run(program, pframe + plain + "STOP:\n", tmp, "XQ", "plain")
            if pst != 0:
                failures.append(f"{title}: the plain form's status {pst}: {perr}")
                continue
            # The series: what each run draws after its axes.
            axes = len(segments(run(program, frame + "STOP:\n", tmp, "XQ", "axes")[1]))
            paxes = len(segments(run(program, pframe + "STOP:\n", tmp, "XQ", "paxes")[1]))
            series, b = segments(out)[axes:], segments(pout)[paxes:]
            if auto:
                frame = "NAME:\nXAXIS:AUTO\nYAXIS:%s\n" % ylim
            diff = same_lines(series, b)
            if diff is not None:
                failures.append(f"{title}: {len(series)} lines of the series, the plain form "
                                f"{len(b)}; first difference at {diff}: "
                                f"{series[diff] if diff < len(series) else '-'} / "
                                f"{b[diff] if diff < len(b) else '-'}")
            if len(series) < 10:
                failures.append(f"{title}: only {len(series)} lines drawn")
            # One distinct X per point where points are a second apart and
            # wider apart than the statement file's rounding.
            xs = {round(p[1][0], 3) for p in series}
            if len(xs) < 0.9 * len(series) and "staircase" in title:
                failures.append(f"{title}: {len(series)} lines reach only {len(xs)} X places")
            st, svg, err = run(program, frame + real + "STOP:\n", tmp, "SVG", "labels")
            got = svg_labels(svg)
            if not any(got[i:i + len(labels)] == labels for i in range(len(got))):
                failures.append(f"{title}: the labels {got} do not hold {labels} in a row")
            check_on_readers(program, frame + real + "STOP:\n", tmp, checkers, title, failures)

        # A text that is no date for the format: an error naming the file,
        # line and column; the other points are drawn.
        with open(tmp + "rain_bad.csv", "w") as f:
            f.write("station,week ending,rain_mm\nA,07/01/2012,29.7\nA,14/01/2012,36.9\n"
                    "A,31/02/2012,1.0\nA,21/01/2012,28.2\nA,28/01/2012,23.4\n")
        st, out, err = run(program, "NAME:\nXAXIS:2012-01-01,2012-02-01\nYAXIS:0,50\n"
                           "LOAD:rain_bad.csv,x=date(#2,\"%d/%m/%Y\"),y=#3\nSTOP:\n", tmp, "XQ", "bad")
        want = ('ERROR: bad date "31/02/2012" for the format "%d/%m/%Y" in ' + tmp +
                "rain_bad.csv line 4 column 2.")
        if st != 2 or want not in err.splitlines():
            failures.append(f"bad date: status {st}, messages\n{err}instead of\n{want}")
        elif len(segments(out)) < 3:
            failures.append("bad date: the good points are not drawn")
    for f in failures:
        print("FAIL: " + f)
    print(f"{len(CASES)} date files: " + ("all plot where their dates belong" if not failures
                                          else f"{len(failures)} failures"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

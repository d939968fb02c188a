#!/usr/bin/env python3
"""Checks that the manual documents every statement, SET option and device.

The statement keywords are read from the keyword table in
src/frontend/interpreter.cpp and the SET option names from the option table
in src/frontend/set_options.cpp. A statement is documented by a heading that
names it with its colon (`### \`XAXIS:\``); only the first six letters of a
keyword count, as for the program (`VERSION:` documents VERSIO). A SET option
is documented by a table row that begins with its name in backticks. A
statement heading that names no keyword of the table fails too, so the
manual cannot keep a statement the program no longer has. The devices --help
lists (src/frontend/help.cpp) each need a row of the manual's device table
that names them in backticks in its first cell, and a mention in the -D
paragraph of each man page given (a file ending in .1: `.BR NAME` or
`.B NAME`).

usage: check_coverage.py SOURCE_DIR MANUAL [MANUAL ...] [PAGE.1 ...]
"""
import re
import sys


def table_names(path, table):
    """The quoted names of the rows of a brace-initialised table."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.find(table + "{{")
    if start < 0:
        sys.exit(f"{path}: table {table} not found")
    end = text.find("}};", start)
    return re.findall(r'\{"([^"]+)"', text[start:end])


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    src = sys.argv[1]
    keywords = table_names(f"{src}/frontend/interpreter.cpp", "kKeywords")
    options = table_names(f"{src}/frontend/set_options.cpp", "kOptions")
    if len(keywords) < 10 or len(options) < 10:
        sys.exit(f"tables too short: {len(keywords)} keywords, {len(options)} options")
    with open(f"{src}/frontend/help.cpp", encoding="utf-8") as f:
        help_text = f.read()
    table = help_text[help_text.find("kDeviceHelp[]"):]
    devices = re.findall(r'^\s*\{"([A-Z0-9]+)",', table[:table.find("};")], re.M)
    if len(devices) < 10:
        sys.exit(f"device table too short: {len(devices)} devices")
    pages = [p for p in sys.argv[2:] if p.endswith(".1")]
    manuals = [p for p in sys.argv[2:] if not p.endswith(".1")]
    headed = set()
    rows = set()
    device_rows = set()
    for manual in manuals:
        with open(manual, encoding="utf-8") as f:
            for line in f:
                if re.match(r"#{2,4} ", line):
                    headed.update(w.upper() for w in re.findall(r"`([A-Za-z0-9]+):", line))
                m = re.match(r"\|\s*`([A-Z0-9_]+)`", line)
                if m:
                    rows.add(m.group(1))
                    device_rows.update(re.findall(r"`([A-Z0-9]+)`", line.split("|")[1]))
    problems = []
    documented = {w[:6] for w in headed}
    for kw in keywords:
        if kw not in documented:
            problems.append(f"statement {kw}: no heading `{kw}:` in the manual")
    for w in sorted(headed):
        if w[:6] not in keywords:
            problems.append(f"heading `{w}:` names no statement of the keyword table")
    for opt in options:
        if opt not in rows:
            problems.append(f"SET option {opt}: no table row in the manual")
    for dev in devices:
        if dev not in device_rows:
            problems.append(f"device {dev}: no row of the device table in the manual")
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = f.read()
        para = text[text.find(".BI \\-D device"):]
        para = para[:para.find(".TP", 1)]
        named = set(re.findall(r"^\.BR? ([A-Z0-9]+)", para, re.M))
        for dev in devices:
            if dev not in named:
                problems.append(f"device {dev}: not in the -D list of {page}")
    for p in problems:
        print(p)
    print(f"{len(keywords)} statements, {len(options)} SET options, {len(devices)} devices, "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

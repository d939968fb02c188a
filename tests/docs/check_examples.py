#!/usr/bin/env python3
"""Runs every example command file of the manual and fails on an error message.

An example is a fenced block whose info string is `xqos2`: the block is a
whole command file. Blocks marked `xqos2 error` show a mistake on purpose:
they must run to the end and must report at least one error. Blocks marked
`xqos2 pending` show a statement that is not built yet: they are listed and
not run. Each example runs in a fresh directory holding a copy of the data
files (.dat, .csv, .tsv, .txt, .json) of docs/examples/ and examples/, on the
XQ device (the plot goes nowhere), with K7LIB at the source lib/ and a time
limit.

usage: check_examples.py XQOS2 MANUAL [MANUAL ...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 30
# Message lines that report a fault rather than inform.
ERROR_LINE = re.compile(
    r"^\s*(ERROR|Error|SYNTAX ERROR|Unknown|Invalid instruction|.*statement not implemented"
    r"|.*Unexpected end of input|Warning: Argument replacement failed)")
FENCE = re.compile(r"^```(\S*)\s*(.*)$")


def examples(path):
    """Yields (line number, marks, text) of each xqos2 block of a Markdown file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        lang, marks, start = m.group(1), m.group(2).split(), i + 1
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith("```"):
            body.append(lines[i])
            i += 1
        i += 1
        if lang == "xqos2":
            yield start, marks, "\n".join(body) + "\n"


def run(xqos2, lib, data_dirs, text):
    with tempfile.TemporaryDirectory(prefix="k7doc") as tmp:
        for data_dir in data_dirs:
            for name in os.listdir(data_dir):
                src = os.path.join(data_dir, name)
                if os.path.isfile(src) and name.endswith((".dat", ".csv", ".tsv", ".txt", ".json")):
                    shutil.copy(src, tmp)
        cmd = os.path.join(tmp, "example.cmd")
        with open(cmd, "w", encoding="utf-8") as f:
            f.write(text)
        env = dict(os.environ, K7LIB=lib, K7_DISPLAY="png", K7_DISPLAY_DIR=tmp,
                   SOURCE_DATE_EPOCH="0")
        p = subprocess.run([xqos2, "-DXQ", "example.cmd"], cwd=tmp, env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=TIMEOUT)
        return p.returncode, p.stderr.decode("utf-8", "replace")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    xqos2 = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    lib = os.path.join(root, "lib")
    data_dirs = [os.path.join(root, "docs", "examples"), os.path.join(root, "examples")]
    failures = count = 0
    for manual in sys.argv[2:]:
        for line, marks, text in examples(manual):
            count += 1
            where = f"{manual}:{line}"
            if "pending" in marks:
                print(f"{where}: pending, not run")
                continue
            try:
                status, err = run(xqos2, lib, data_dirs, text)
            except subprocess.TimeoutExpired:
                print(f"{where}: did not finish within {TIMEOUT} s")
                failures += 1
                continue
            bad = [l for l in err.splitlines() if ERROR_LINE.match(l)]
            if "error" in marks:
                if not (bad or status == 2) or status == 1:
                    print(f"{where}: meant to show an error, but reported none "
                          f"(status {status})")
                    failures += 1
            elif bad or status != 0:
                print(f"{where}: status {status}, messages:")
                print("".join("    " + l + "\n" for l in err.splitlines()))
                failures += 1
    if count == 0:
        print("no xqos2 examples found")
        return 1
    print(f"{count} examples, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

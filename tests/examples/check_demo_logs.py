#!/usr/bin/env python3
"""make demo keeps a run's log only when the run wrote a message.

    check_demo_logs.py PROGRAM SOURCE_DIR

Runs examples/plot_all.sh with a PATH that holds only the shell tools the
script needs, so that no reader makes PNGs and the test needs nothing else,
and fails on every empty .log file left in the output folder.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    program, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="k7demo") as tmp:
        bindir = os.path.join(tmp, "bin")
        os.mkdir(bindir)
        for tool in ("sh", "dirname", "basename", "mkdir", "rm", "setsid"):
            path = shutil.which(tool)
            if path:
                os.symlink(path, os.path.join(bindir, tool))
        out = os.path.join(tmp, "out")
        p = subprocess.run(["sh", os.path.join(source, "examples", "plot_all.sh"), program, out],
                           env={"PATH": bindir, "SOURCE_DATE_EPOCH": "0"}, capture_output=True,
                           text=True, timeout=300)
        if p.returncode != 0:
            sys.exit(f"plot_all.sh failed ({p.returncode}):\n{p.stdout}{p.stderr}")
        empty = []
        plots = 0
        for root, _, files in os.walk(out):
            for name in files:
                path = os.path.join(root, name)
                if name.endswith(".log") and os.path.getsize(path) == 0:
                    empty.append(os.path.relpath(path, out))
                elif not name.endswith(".log"):
                    plots += 1
        if plots == 0:
            sys.exit("plot_all.sh wrote no plots:\n" + p.stdout + p.stderr)
        if empty:
            sys.exit(f"{len(empty)} empty logs, e.g. {sorted(empty)[:5]}")


if __name__ == "__main__":
    main()

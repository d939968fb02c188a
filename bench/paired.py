#!/usr/bin/env python3
"""Times commands side by side: RUNS rounds, each round running every command
once, in an order that alternates from round to round so that a busy moment of
the machine falls on all of them alike. Each run's CPU time (user + system,
from the kernel's accounting of the child), wall-clock time and peak memory are
taken; the medians are printed, with the ratio of CPU medians to the first
command (the reference). Standard output of each run goes to /dev/null.

Each run goes through runone (bench/runone.c, compiled by the bench; --runone
names it), a small process that forks the command, so the peak memory is the
command's own.

Usage: paired.py [-n RUNS] [-C DIR] [--csv FILE] [--runone PATH] LABEL=COMMAND ...
A COMMAND is split as a shell would split words (no pipes, no redirections).
With --csv the medians are also written to FILE (label,cpu_s,wall_s,peak_kb).
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys


def run_once(runone, argv, cwd):
    p = subprocess.run([runone] + argv, cwd=cwd, capture_output=True, text=True)
    cpu, wall, rss, status = p.stderr.split()
    return float(cpu), float(wall), int(rss), int(status)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-n", type=int, default=11)
    ap.add_argument("-C", dest="cwd", default=".")
    ap.add_argument("--csv")
    ap.add_argument("--runone", default=os.path.join(os.path.dirname(__file__), "runone"))
    ap.add_argument("commands", nargs="+")
    a = ap.parse_args()
    cmds = []
    for c in a.commands:
        label, _, cmd = c.partition("=")
        cmds.append((label, shlex.split(cmd)))
    res = {label: ([], [], []) for label, _ in cmds}
    for r in range(a.n):
        order = cmds if r % 2 == 0 else list(reversed(cmds))
        for label, argv in order:
            cpu, wall, rss, status = run_once(a.runone, argv, a.cwd)
            if status != 0:
                print(f"{label}: exit status {status}", file=sys.stderr)
            res[label][0].append(cpu)
            res[label][1].append(wall)
            res[label][2].append(rss)
    ref = statistics.median(res[cmds[0][0]][0])
    print(f"{'command':<18} {'cpu s':>9} {'wall s':>9} {'peak KB':>9} {'cpu/ref':>8}")
    rows = []
    for label, _ in cmds:
        cpu = statistics.median(res[label][0])
        wall = statistics.median(res[label][1])
        rss = max(res[label][2])
        ratio = cpu / ref if ref > 0 else float("nan")
        rows.append((label, cpu, wall, rss))
        print(f"{label:<18} {cpu:9.4f} {wall:9.4f} {rss:9d} {ratio:8.2f}")
    if a.csv:
        with open(a.csv, "w") as f:
            f.write("label,cpu_s,wall_s,peak_kb\n")
            for label, cpu, wall, rss in rows:
                f.write(f"{label},{cpu:.5f},{wall:.5f},{rss}\n")


if __name__ == "__main__":
    main()

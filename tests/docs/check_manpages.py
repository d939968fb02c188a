#!/usr/bin/env python3
"""Checks that the man pages format without a warning.

Each page goes through `groff -man -ww -z` (all warnings on, no output) and
through `man -l`; any line either writes on standard error is a failure.
Without groff or man the check is skipped, except under CI=true.

usage: check_manpages.py PAGE [PAGE ...]
"""
import os
import shutil
import subprocess
import sys


def main():
    pages = sys.argv[1:]
    if not pages:
        print(__doc__)
        return 2
    missing = [t for t in ("groff", "man") if not shutil.which(t)]
    if missing:
        print("missing: " + " ".join(missing) + " (Debian packages groff-base, man-db)")
        return 1 if os.environ.get("CI") == "true" else 0
    failures = 0
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    for page in pages:
        for cmd in (["groff", "-man", "-ww", "-z", page], ["man", "-l", page]):
            p = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            err = p.stderr.decode("utf-8", "replace").strip()
            if p.returncode != 0 or err:
                print(f"{page}: {' '.join(cmd[:-1])}: status {p.returncode}\n{err}")
                failures += 1
            elif cmd[0] == "man" and not p.stdout.strip():
                print(f"{page}: man -l printed nothing")
                failures += 1
    print(f"{len(pages)} pages, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

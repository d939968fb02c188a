#!/usr/bin/env python3
"""The companion programs pause and textmode, run as a user runs them.

  pause     writes its prompt, reads one line (an empty one, a text, or none
            at end of file) and stops with status 0 and the one-blank stop
            message on standard error; the rest of standard input is left
            for the next program of the script, from a pipe or a file
  textmode  to a pipe writes nothing on standard output; to a terminal (a
            pseudo-terminal here) the reset: attributes off, cursor home,
            screen cleared; the same stop message

Usage: companion_test.py PAUSE TEXTMODE
"""
import os
import pty
import subprocess
import sys
import tempfile

STOP = b" \n"
RESET = b"\x1b[0m\x1b[H\x1b[2J"


def run(argv, stdin):
    p = subprocess.run(argv, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=10)
    return p.returncode, p.stdout, p.stderr


def main():
    pause, textmode = sys.argv[1], sys.argv[2]
    failures = []

    for name, stdin in [("empty line", b"\n"), ("text line", b"go on, please\nmore\n"),
                        ("end of file", b""), ("text without line end", b"abc")]:
        rc, out, err = run([pause], stdin)
        if (rc, out, err) != (0, b" Enter <cr> ... ", STOP):
            failures.append(f"pause, {name}: status {rc}, stdout {out!r}, stderr {err!r}")

    # pause, then cat: cat gets what follows pause's line, whether standard
    # input is a pipe or a file.
    then_cat = ["sh", "-c", '"$0"; cat', pause]
    for given, left in [(b"a\nb\n", b"b\n"), (b"\nrest", b"rest"), (b"only\n", b""),
                        (b"first\nsecond\nthird\n", b"second\nthird\n")]:
        rc, out, err = run(then_cat, given)
        if (rc, out, err) != (0, b" Enter <cr> ... " + left, STOP):
            failures.append(f"pause; cat from a pipe of {given!r}: status {rc}, stdout {out!r}")
        with tempfile.TemporaryFile() as f:
            f.write(given)
            f.seek(0)
            p = subprocess.run(then_cat, stdin=f, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=10)
        if (p.returncode, p.stdout, p.stderr) != (0, b" Enter <cr> ... " + left, STOP):
            failures.append(f"pause; cat from a file of {given!r}: status {p.returncode}, "
                            f"stdout {p.stdout!r}")

    rc, out, err = run([textmode], b"")
    if (rc, out, err) != (0, b"", STOP):
        failures.append(f"textmode to a pipe: status {rc}, stdout {out!r}, stderr {err!r}")

    # Standard output a terminal: read what the program writes on it.
    master, slave = pty.openpty()
    p = subprocess.Popen([textmode], stdin=subprocess.DEVNULL, stdout=slave,
                         stderr=subprocess.PIPE)
    os.close(slave)
    seen = b""
    while True:
        try:
            chunk = os.read(master, 1024)
        except OSError:  # the terminal is closed once the program has ended
            break
        if not chunk:
            break
        seen += chunk
    err = p.stderr.read()
    rc = p.wait(timeout=10)
    os.close(master)
    if (rc, seen, err) != (0, RESET, STOP):
        failures.append(f"textmode to a terminal: status {rc}, terminal {seen!r}, stderr {err!r}")

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("OK: pause and textmode")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

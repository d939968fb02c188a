#!/usr/bin/env python3
"""Runs golden cases of the plotting program and compares what it writes.

A case is a folder holding:
  cmd              the command file (copied into a fresh run directory)
  args             optional: the command line, one line, split like a shell would
                   (default: "cmd"); the word @DIR@ stands for the run directory
  stdin            optional: standard input
  env              optional: NAME=VALUE lines added to the environment
  lib/             optional: the library directory (K7LIB); default an empty one
  any other file   copied into the run directory (data files and the like)
  expected.out     standard output, byte for byte
  expected.out.sha256  instead of expected.out, for a large binary page: the
                   SHA-256 of standard output (hex, one line); --update keeps
                   the case in this form when the file exists (even empty)
  expected.err     messages (standard error), byte for byte
  expected.status  the exit status (default 0)
  expect.NAME      a file NAME the run must leave in the run directory, byte for byte
  render           optional: lines "CHECKER FILE [ARGS...]": the output checker
                   tests/checkers/check_CHECKER.py must accept FILE (stdout means
                   standard output); in ARGS @STDOUT@ names a file holding
                   standard output, @DIR@ the run directory and @PROGRAM@ the
                   program

--update rewrites the expected files from what the program writes now.
--no-render (or K7_NO_RENDER=1 in the environment) skips the render checks, for
runs that only look for memory and undefined-behaviour faults.  A checker whose
reader is not installed is a SKIP, except under CI=true where it fails.
"""
import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

SPECIAL = {"cmd", "args", "stdin", "env", "render", "expected.out", "expected.out.sha256",
           "expected.err", "expected.status", "lib"}


def run_case(program, tools, case, update, render_checks):
    failures = []
    with tempfile.TemporaryDirectory(prefix="k7golden") as tmp:
        run = os.path.join(tmp, "run")
        lib = os.path.join(tmp, "lib")
        os.mkdir(run)
        if os.path.isdir(os.path.join(case, "lib")):
            shutil.copytree(os.path.join(case, "lib"), lib)
        else:
            os.mkdir(lib)
        for name in sorted(os.listdir(case)):
            src = os.path.join(case, name)
            if name in SPECIAL or name.startswith("expect."):
                if name == "cmd":
                    shutil.copy(src, os.path.join(run, "cmd"))
                continue
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(run, name))
            else:
                shutil.copy(src, os.path.join(run, name))
        args = ["cmd"]
        if os.path.exists(os.path.join(case, "args")):
            with open(os.path.join(case, "args")) as f:
                args = shlex.split(f.read().strip())
        args = [a.replace("@DIR@", run) for a in args]
        env = {k: v for k, v in os.environ.items() if not k.startswith("K7")}
        env["K7LIB"] = lib
        env["SOURCE_DATE_EPOCH"] = "1700000000"
        env["LC_ALL"] = "C"
        if os.path.exists(os.path.join(case, "env")):
            with open(os.path.join(case, "env")) as f:
                for line in f:
                    line = line.rstrip("\n")
                    if "=" in line:
                        k, v = line.split("=", 1)
                        if k.startswith("-"):
                            env.pop(k[1:], None)
                        else:
                            env[k] = v.replace("@DIR@", run)
        stdin = b""
        if os.path.exists(os.path.join(case, "stdin")):
            with open(os.path.join(case, "stdin"), "rb") as f:
                stdin = f.read()
        try:
            p = subprocess.run([program] + args, input=stdin, cwd=run, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        except subprocess.TimeoutExpired:
            return ["timed out"]
        # The run's own folders differ from run to run: name them by role.
        def norm(b):
            return b.replace(lib.encode(), b"@LIB@").replace(run.encode(), b"@DIR@")
        got = {"expected.out": norm(p.stdout), "expected.err": norm(p.stderr),
               "expected.status": (str(p.returncode) + "\n").encode()}
        if os.path.exists(os.path.join(case, "expected.out.sha256")):
            import hashlib
            del got["expected.out"]
            got["expected.out.sha256"] = (hashlib.sha256(p.stdout).hexdigest() + "\n").encode()
        for name in os.listdir(case):
            if name.startswith("expect."):
                produced = os.path.join(run, name[len("expect."):])
                got[name] = open(produced, "rb").read() if os.path.exists(produced) else None
        for name, data in sorted(got.items()):
            path = os.path.join(case, name)
            if update:
                if data is None:
                    failures.append(f"{name}: the run left no such file")
                    continue
                if name == "expected.status" and data == b"0\n" and not os.path.exists(path):
                    continue
                with open(path, "wb") as f:
                    f.write(data)
                continue
            if name == "expected.status" and not os.path.exists(path):
                want = b"0\n"
            elif not os.path.exists(path):
                want = b""
            else:
                with open(path, "rb") as f:
                    want = f.read()
            if data != want:
                failures.append(diff_text(name, want, data))
        render = os.path.join(case, "render")
        if render_checks and os.path.exists(render):
            with open(render) as f:
                for line in f:
                    words = shlex.split(line)
                    if not words:
                        continue
                    checker, target, extra = words[0], words[1], words[2:]
                    stdout_file = os.path.join(tmp, "stdout.out")
                    with open(stdout_file, "wb") as o:
                        o.write(p.stdout)
                    if target == "stdout":
                        target = stdout_file
                    else:
                        target = os.path.join(run, target)
                    extra = [w.replace("@STDOUT@", stdout_file).replace("@DIR@", run)
                             .replace("@PROGRAM@", os.path.abspath(program)) for w in extra]
                    failures += render_check(tools, checker, target, extra, env)
    return failures


def render_check(tools, checker, target, extra, env=None):
    script = os.path.join(tools, f"check_{checker}.py")
    if not os.path.exists(script):
        return [f"render: no checker {script}"]
    png = target + ".png"
    # The checker sees the case's environment (K7LIB and the rest), for a
    # checker that runs the program again.
    r = subprocess.run([sys.executable, script, "-q", "-o", png] + extra + [target],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300, env=env)
    out = r.stdout.decode(errors="replace")
    if r.returncode == 2 and os.environ.get("CI") != "true" and "not installed" in out.lower():
        print(f"SKIP render {checker}: reader not installed")
        return []
    if r.returncode != 0:
        return [f"render {checker} {os.path.basename(target)} (exit {r.returncode}):\n{out}"]
    keep = os.environ.get("K7_RENDER_DIR")
    if keep and os.path.exists(png):
        os.makedirs(keep, exist_ok=True)
        shutil.copy(png, keep)
    return []


def diff_text(name, want, got):
    if got is None:
        return f"{name}: the run left no such file"
    import difflib
    w = want.decode(errors="replace").splitlines(keepends=True)
    g = got.decode(errors="replace").splitlines(keepends=True)
    d = "".join(list(difflib.unified_diff(w, g, "expected", "got"))[:60])
    return f"{name} differs:\n{d}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--tools", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                    "..", "checkers"),
                    help="folder of the check_NAME.py scripts (default: tests/checkers)")
    ap.add_argument("--update", action="store_true")
    ap.add_argument("--no-render", action="store_true", help="skip the render checks")
    ap.add_argument("cases", nargs="+")
    a = ap.parse_args()
    render_checks = not a.no_render and os.environ.get("K7_NO_RENDER", "") in ("", "0")
    bad = 0
    for case in a.cases:
        f = run_case(os.path.abspath(a.program), os.path.abspath(a.tools), os.path.abspath(case),
                     a.update, render_checks)
        name = os.path.basename(os.path.normpath(case))
        if f:
            bad += 1
            print(f"FAIL {name}")
            for x in f:
                print(x)
        else:
            print(f"ok {name}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

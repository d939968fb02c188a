#!/usr/bin/env python3
"""Every system file the build, the tools or the tests read comes from a package
that `make deps` installs.

The tree is searched for absolute paths of system files (/usr/bin/..., /usr/share/...)
and for the programs the test and tool scripts start by name; each is looked up with
`dpkg -S`. A path passes when its package is one the Makefile's DEPS list names, one
of their dependencies (apt installs those with them), or an essential package that
every Debian system has. A path that is not on the machine at all fails too: on a
fresh machine that is what a missing package looks like.

  check_deps.py SOURCE_DIR             check the tree
  check_deps.py SOURCE_DIR --selftest  also show that taking out of the list any
                                       package that no other one brings along
                                       makes the check fail
Exit 0 clean, 1 with one line per fault, 77 when this is not a dpkg system.
"""
import os
import re
import shutil
import subprocess
import sys

# Paths the tree names that are not system files: where the program itself is
# installed or looks for its own data, and examples of path handling in unit tests.
OURS = ("/usr/local", "/usr/share/k7", "/usr/share/xqos2", "/usr/lib/xq", "/lib/k7")
# Read only when present, by a tool no build or test runs (the font preview).
OPTIONAL = ("/usr/bin/convert",)

SCANNED_DIRS = ("src", "tests", "tools", "bench", "examples", "docs", ".ci")
SCANNED_TOP = ("Makefile", "CMakeLists.txt")
SKIPPED_DIRS = ("tests/fuzz/corpus", "tests/golden")
SOURCE_ENDINGS = (".py", ".sh", ".cpp", ".h", ".txt", ".cmake", ".md", ".in")

PATH_RE = re.compile(r"(?<![\w.$/~-])/(?:usr/(?:bin|sbin|share|include|lib|libexec)|bin|sbin|etc)"
                     r"/[\w.+@/-]+")
# Programs started by name from the Python test and tool scripts.
COMMAND_RES = (
    re.compile(r"which\(\s*\"([\w.+-]+)\"\s*\)"),
    re.compile(r"(?:run|Popen|check_output|check_call|call)\(\s*\[\s*\"([A-Za-z][\w.+-]*)\""),
)


def makefile_deps(source_dir):
    """The (file, package) pairs of the Makefile's DEPS list."""
    text = open(os.path.join(source_dir, "Makefile"), encoding="utf-8").read()
    m = re.search(r"^DEPS\s*:=((?:.*\\\n)*.*)$", text, re.M)
    if not m:
        sys.exit("check_deps: no DEPS list in the Makefile")
    words = m.group(1).replace("\\\n", " ").split()
    return [tuple(w.rsplit(":", 1)) for w in words]


def scanned_files(source_dir):
    for name in SCANNED_TOP:
        yield os.path.join(source_dir, name)
    for top in SCANNED_DIRS:
        for root, dirs, files in os.walk(os.path.join(source_dir, top)):
            rel = os.path.relpath(root, source_dir)
            dirs[:] = [d for d in dirs if os.path.join(rel, d) not in SKIPPED_DIRS]
            for f in files:
                if f.endswith(SOURCE_ENDINGS) or top == ".ci":
                    yield os.path.join(root, f)


def named_paths(source_dir):
    """Each system path and each program started by name, with one place naming it."""
    paths, commands = {}, {}
    for f in scanned_files(source_dir):
        try:
            text = open(f, encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        where = os.path.relpath(f, source_dir)
        for m in PATH_RE.finditer(text):
            p = m.group(0).rstrip("/.")
            if p.startswith(OURS) or p in OPTIONAL:
                continue
            paths.setdefault(p, where)
        if f.endswith(".py"):
            for rx in COMMAND_RES:
                for m in rx.finditer(text):
                    commands.setdefault(m.group(1), where)
    return paths, commands


def owners_of(paths):
    """The packages that hold each path (a folder may belong to several)."""
    found = {p: set() for p in paths}
    if not paths:
        return found
    out = subprocess.run(["dpkg", "-S", *paths], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("diversion by"):
            continue
        pkgs, _, path = line.partition(": ")
        if path in found:
            found[path].update(x.strip().split(":")[0] for x in pkgs.split(","))
    return found


def merged_usr_alias(path):
    """The same file's other name where /bin, /sbin and /lib are links into /usr."""
    for top in ("/bin/", "/sbin/", "/lib/"):
        if path.startswith("/usr" + top):
            return path[4:]
        if path.startswith(top):
            return "/usr" + path
    return ""


def dependency_table():
    """Each installed package and the packages it depends on."""
    out = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Depends}, ${Pre-Depends}\n"],
                         capture_output=True, text=True).stdout
    table = {}
    for line in out.splitlines():
        pkg, _, deps = line.partition("\t")
        names = set()
        for alt in deps.split(","):
            for choice in alt.split("|"):
                name = choice.strip().split(" ")[0].split(":")[0]
                if name:
                    names.add(name)
        table.setdefault(pkg, set()).update(names)
    return table


def closure(packages, table):
    """The packages plus everything they depend on, as installed here."""
    seen, todo = set(), list(packages)
    while todo:
        pkg = todo.pop()
        if pkg not in seen:
            seen.add(pkg)
            todo.extend(table.get(pkg, ()))
    return seen


def essential_packages():
    p = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Essential}\n"],
                       capture_output=True, text=True)
    return {line.split()[0] for line in p.stdout.splitlines() if line.endswith(" yes")}


def resolve(paths, commands):
    """The paths to look up: the named ones and the programs found on PATH; and
    the faults of what is not on this machine at all."""
    out, present = [], {}
    for cmd, where in sorted(commands.items()):
        found = shutil.which(cmd)
        if found is None:
            out.append(f"{where}: runs {cmd}, which is not on this machine: "
                       "no package in the Makefile's DEPS installs it")
        else:
            paths.setdefault(os.path.realpath(found), where)
    for path, where in sorted(paths.items()):
        if os.path.exists(path):
            present[path] = where
        else:
            out.append(f"{where}: reads {path}, which is not on this machine: "
                       "no package in the Makefile's DEPS installs it")
    return present, out


def faults(present, owner, missing, allowed):
    out = list(missing)
    for path, where in sorted(present.items()):
        have = owner[path]
        if not have:
            out.append(f"{where}: reads {path}, which belongs to no package")
        elif not have & allowed:
            out.append(f"{where}: reads {path} from package {', '.join(sorted(have))}, "
                       "which the Makefile's DEPS list does not install")
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if shutil.which("dpkg") is None:
        print("not a dpkg system: dependency check skipped")
        return 77
    source_dir = sys.argv[1]
    deps = makefile_deps(source_dir)
    packages = {pkg for _, pkg in deps}
    essential = essential_packages()
    table = dependency_table()
    paths, commands = named_paths(source_dir)
    for key, _ in deps:
        paths.setdefault(key, "Makefile")
    present, missing = resolve(paths, commands)
    # A link is looked up as itself and, when dpkg does not know it, as its
    # target; with /bin a link to /usr/bin, dpkg may know a file under either.
    owner = owners_of(list(present))
    unknown = [p for p in present if not owner[p]]
    aliases = {p: {os.path.realpath(p), merged_usr_alias(p), merged_usr_alias(os.path.realpath(p))}
               for p in unknown}
    targets = owners_of(sorted(set().union(*aliases.values()) - {""}))
    for p in unknown:
        owner[p] = set().union(*(targets.get(a, set()) for a in aliases[p]))
    found = faults(present, owner, missing, closure(packages, table) | essential)
    for line in found:
        print(line)
    if "--selftest" in sys.argv[2:] and not found:
        # Taking out of the list a package that nothing else in it brings along
        # must be caught.
        for key, pkg in deps:
            rest = packages - {pkg}
            if pkg in essential or pkg in closure(rest, table):
                continue
            if not faults(present, owner, [], closure(rest, table) | essential):
                print(f"selftest: without {pkg} in DEPS the check still passes "
                      f"(it should fail on {key})")
                found.append(pkg)
    print(f"{len(present) + len(missing)} paths and programs checked against "
          f"{len(packages)} packages: {'clean' if not found else 'FAULTS'}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

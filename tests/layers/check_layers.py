#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The layer order and its exceptions are in src/layers.txt. Prints one line per
upward include and exits 1 when there is any.
"""
import os
import re
import sys


def read_layers(path):
    rank, allowed = {}, set()
    level = 0
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "allow":
                if len(words) < 4:
                    sys.exit(f"{path}: an exception needs a file, a header and a reason: {line.strip()}")
                allowed.add((words[1], words[2]))
                continue
            for folder in words:
                rank[folder] = level
            level += 1
    return rank, allowed


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src")
    rank, allowed = read_layers(os.path.join(src, "layers.txt"))
    bad = []
    include = re.compile(r'\s*#\s*include\s+"([^"/]+)/([^"]+)"')
    for root, _, files in os.walk(src):
        rel_root = os.path.relpath(root, src)
        folder = rel_root.split(os.sep)[0]
        if folder == ".":
            continue
        if folder not in rank:
            bad.append(f"src/{rel_root}: folder not listed in src/layers.txt")
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = f"src/{rel_root}/{name}"
            with open(os.path.join(root, name), errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m or m.group(1) not in rank:
                        continue
                    header = f"{m.group(1)}/{m.group(2)}"
                    if rank[m.group(1)] > rank[folder] and (rel, header) not in allowed:
                        bad.append(f"{rel}:{n}: includes {header} of a higher layer")
    for line in bad:
        print(line)
    print(f"layers: {len(bad)} upward include(s)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

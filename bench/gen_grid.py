#!/usr/bin/env python3
"""Writes an N x N grid of a smooth surface (x, y, z; X running fastest, a
blank line after each row) with heights from 0 to about 9.5, for the contour
benchmark.

Usage: gen_grid.py N OUTFILE
"""
import math
import sys

n = int(sys.argv[1])
with open(sys.argv[2], "w") as f:
    for j in range(n):
        y = 6.0 * j / (n - 1)
        for i in range(n):
            x = 6.0 * i / (n - 1)
            z = 4.75 * (1.0 + math.sin(x) * math.cos(y) * math.exp(-0.05 * (x - 3) ** 2))
            f.write(f"{x:.5f} {y:.5f} {z:.5f}\n")
        f.write("\n")

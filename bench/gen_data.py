#!/usr/bin/env python3
"""Writes a noisy sine of N points (two columns, x and y) for the benchmark.

Usage: gen_data.py N OUTFILE   (N from 1e3 to 1e6; the same seed every time)
"""
import math
import random
import sys

n = int(float(sys.argv[1]))
rng = random.Random(12345)
with open(sys.argv[2], "w") as f:
    step = 20.0 * math.pi / n
    for i in range(n):
        x = i * step
        f.write(f"{x:.6f} {math.sin(x) + rng.gauss(0.0, 0.1):.6f}\n")

#!/bin/sh
# Times a hidden-line wire mesh of a smooth surface on square grids of 50, 100
# and 128 nodes a side (autoscaled axes, the default view): xqos2 to HP-GL and
# to PostScript, beside gnuplot drawing the same mesh with its hidden lines
# removed (set hidden3d) to HP-GL and EPS when it is installed. Prints the best
# of three wall-clock times, the peak memory (GNU time), the output size, the
# ratio to gnuplot and the time per node. Numbers are printed, never checked.
# Usage: bench/surface.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d /tmp/k7sbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

sizes="50 100 128"
for n in $sizes; do
  python3 "$here/gen_grid.py" $n "$work/g$n.dat"
  printf 'NAME:\nSTYLE:3W\nXAXIS:AUTO\nYAXIS:AUTO\nZAXIS:AUTO\nLOAD:g%s.dat\nFRAME:\nSTOP:\n' $n \
    >"$work/s$n.cmd"
done

gp='set hidden3d; set view 60,30'
cat >"$work/tool.sh" <<TOOL
cd "$work"
d=g\$2.dat
case \$1 in
xq-hpgl) exec "$prog" -DHPGL s\$2.cmd ;;
xq-ps) exec "$prog" -DPOST s\$2.cmd ;;
gnuplot-hpgl) exec gnuplot -e "set terminal hpgl; $gp; splot '\$d' with lines notitle" ;;
gnuplot-ps) exec gnuplot -e "set terminal postscript eps; $gp; splot '\$d' with lines notitle" ;;
esac
TOOL

tools="xq-hpgl xq-ps"
command -v gnuplot >/dev/null 2>&1 && tools="$tools gnuplot-hpgl gnuplot-ps"

: >"$work/results"
# Best wall-clock time of 3 runs in milliseconds (GNU time counts in hundredths
# of a second, too coarse here), and the peak memory of one run.
for n in $sizes; do
  for t in $tools; do
    best=$(python3 - "$work/tool.sh" $t $n <<'PY'
import subprocess, sys, time
best = None
for _ in range(3):
    t0 = time.perf_counter()
    subprocess.run(["sh"] + sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    d = time.perf_counter() - t0
    best = d if best is None or d < best else best
print(f"{best:.4f}")
PY
)
    /usr/bin/time -f '%M' -o "$work/time" sh "$work/tool.sh" $t $n >"$work/out" 2>/dev/null || true
    mem=$(tail -n 1 "$work/time")
    echo "$t $n $best $mem $(wc -c <"$work/out")" >>"$work/results"
  done
done

echo "Hidden-line surface mesh, n x n nodes (best of 3 runs; peak memory from GNU time)"
awk '
  { t[$1" "$2] = $3; m[$1" "$2] = $4; b[$1" "$2] = $5; order[NR] = $1" "$2 }
  END {
    printf "%-14s %6s %9s %10s %10s %10s %12s\n", "tool", "n", "seconds", "peak KB", "output B", "/gnuplot", "us/node"
    for (i = 1; i <= NR; i++) {
      k = order[i]; split(k, p, " ")
      gp = (p[1] ~ /ps$/) ? t["gnuplot-ps " p[2]] : t["gnuplot-hpgl " p[2]]
      r = (gp > 0) ? sprintf("%.2f", t[k] / gp) : "-"
      printf "%-14s %6s %9s %10s %10s %10s %12.2f\n", p[1], p[2], t[k], m[k], b[k], r, 1e6 * t[k] / (p[2] * p[2])
    }
    for (s = 0; s < 2; s++) {
      tool = s ? "xq-ps" : "xq-hpgl"
      if (t[tool " 50"] > 0)
        printf "%s growth, 100^2 / 50^2: %.2f, 128^2 / 50^2: %.2f (nodes: 4.00, 6.55)\n", tool,
          t[tool " 100"] / t[tool " 50"], t[tool " 128"] / t[tool " 50"]
    }
  }' "$work/results"

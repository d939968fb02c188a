#!/bin/sh
# Times one kind of grid plot on square grids of 50, 100 and 128 nodes a side
# (or the sizes in SIZES, best of REPS runs, default 5):
# xqos2 to HP-GL and to PostScript, beside gnuplot drawing the same kind of
# picture to HP-GL and EPS when it is installed. Prints the best of five
# wall-clock times, the peak memory (GNU time), the output size, the ratio to
# gnuplot and the time per node. Numbers are printed, never checked.
# Usage: bench/grid_plot.sh PROGRAM TITLE STATEMENTS GNUPLOT-SETUP
#   STATEMENTS: the statements between NAME: and LOAD: (\n between them), and
#   those after it after a "|" (e.g. "STYLE:3W\nZAXIS:AUTO|FRAME:").
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
title=$2
before=${3%%|*}
after=""
case $3 in *"|"*) after=${3#*|}\\n ;; esac
gp=$4
work=$(mktemp -d /tmp/k7gbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

sizes=${SIZES:-50 100 128}
reps=${REPS:-5}
for n in $sizes; do
  python3 "$here/gen_grid.py" $n "$work/g$n.dat"
  printf "NAME:\\n${before}\\nXAXIS:AUTO\\nYAXIS:AUTO\\nLOAD:g%s.dat\\n${after}STOP:\\n" $n >"$work/c$n.cmd"
done

cat >"$work/tool.sh" <<TOOL
cd "$work"
d=g\$2.dat
case \$1 in
xq-hpgl) exec "$prog" -DHPGL c\$2.cmd ;;
xq-ps) exec "$prog" -DPOST c\$2.cmd ;;
gnuplot-hpgl) exec gnuplot -e "set terminal hpgl; $gp; splot '\$d' with lines notitle" ;;
gnuplot-ps) exec gnuplot -e "set terminal postscript eps; $gp; splot '\$d' with lines notitle" ;;
esac
TOOL

tools="xq-hpgl xq-ps"
command -v gnuplot >/dev/null 2>&1 && tools="$tools gnuplot-hpgl gnuplot-ps"

: >"$work/results"
# Best wall-clock time of REPS runs in milliseconds (GNU time counts in hundredths
# of a second, too coarse here), and the peak memory of one run.
for n in $sizes; do
  for t in $tools; do
    # GNUPLOT_SIZES limits the sizes gnuplot draws (it takes minutes on the
    # largest grids).
    case $t in gnuplot-*) case " ${GNUPLOT_SIZES-$sizes} " in *" $n "*) ;; *) continue ;; esac ;; esac
    best=$(python3 - "$reps" "$work/tool.sh" $t $n <<'PY'
import subprocess, sys, time
best = None
reps = int(sys.argv.pop(1))
for _ in range(reps):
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

echo "$title, n x n nodes (best of $reps runs; peak memory from GNU time)"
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
  }' "$work/results"

# Wall-clock times of a few milliseconds say little about the cost per node:
# instruction counts do.
if command -v valgrind >/dev/null 2>&1 && [ -n "${CALLGRIND_SIZES-$sizes}" ]; then
  echo
  echo "Instructions of xqos2 (callgrind), HP-GL"
  for n in ${CALLGRIND_SIZES-$sizes}; do
    (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      "$prog" -DHPGL c$n.cmd >/dev/null 2>"$work/vg") || true
    ir=$(awk '/Collected :/ { s = $NF } END { print s }' "$work/vg")
    printf '%6s x %-4s %16s\n' "$n" "$n" "$ir"
  done
fi

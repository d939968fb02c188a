#!/bin/sh
# Times a line graph of a noisy sine with autoscaled axes: xqos2 to HP-GL, to
# PostScript and to the raster printers (PCL 75, 150, 300 and Epson), the
# floor program, and gnuplot and GNU plotutils' graph when installed. Prints
# the best of three wall-clock times, the ratios to the floor and to graph,
# the peak memory (GNU time) and, at 1e5 points, the
# instruction counts (valgrind's callgrind). Numbers are printed, never checked.
# Usage: bench/run.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d /tmp/k7bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

g++ -O2 -std=c++20 -o "$work/floor" "$here/floor.cpp"
for n in 1000 100000 1000000; do
  python3 "$here/gen_data.py" $n "$work/d$n.dat"
  printf 'NAME:\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:d%s.dat\nSTOP:\n' $n >"$work/c$n.cmd"
done

# tool.sh TOOL N: one plot of N points to standard output.
cat >"$work/tool.sh" <<TOOL
cd "$work"
d=d\$2.dat
case \$1 in
xq-hpgl) exec "$prog" -DHPGL c\$2.cmd ;;
xq-ps) exec "$prog" -DPOST c\$2.cmd ;;
xq-pcl75) exec "$prog" -DPCL75 c\$2.cmd ;;
xq-pcl150) exec "$prog" -DPCL150 c\$2.cmd ;;
xq-pcl300) exec "$prog" -DPCL c\$2.cmd ;;
xq-epson) exec "$prog" -DEPSON c\$2.cmd ;;
floor) exec ./floor \$d ;;
gnuplot-hpgl) exec gnuplot -e "set terminal hpgl; plot '\$d' with lines notitle" ;;
gnuplot-ps) exec gnuplot -e "set terminal postscript eps; plot '\$d' with lines notitle" ;;
graph-hpgl) exec graph -T hpgl \$d ;;
graph-ps) exec graph -T ps \$d ;;
esac
TOOL

tools="xq-hpgl xq-ps xq-pcl75 xq-pcl150 xq-pcl300 xq-epson floor"
command -v gnuplot >/dev/null 2>&1 && tools="$tools gnuplot-hpgl gnuplot-ps"
command -v graph >/dev/null 2>&1 && tools="$tools graph-hpgl graph-ps"

: >"$work/results"
for n in 1000 1000000; do
  for t in $tools; do
    best="" mem=0
    for r in 1 2 3; do
      /usr/bin/time -f '%e %M' -o "$work/time" sh "$work/tool.sh" $t $n >"$work/out" 2>/dev/null || true
      set -- $(tail -n 1 "$work/time")
      best=$(awk -v a="$1" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
      mem=$2
    done
    echo "$t $n $best $mem $(wc -c <"$work/out")" >>"$work/results"
  done
done

echo "Line graph of a noisy sine, autoscaled axes (best of 3 runs; peak memory from GNU time)"
awk '
  { t[$1" "$2] = $3; m[$1" "$2] = $4; b[$1" "$2] = $5; order[NR] = $1" "$2 }
  END {
    printf "%-14s %9s %9s %10s %12s %9s %9s\n", "tool", "points", "seconds", "peak KB", "output B", "/floor", "/graph"
    for (i = 1; i <= NR; i++) {
      k = order[i]; split(k, p, " ")
      fl = t["floor " p[2]]; gr = (p[1] ~ /ps$/) ? t["graph-ps " p[2]] : t["graph-hpgl " p[2]]
      rf = (fl > 0) ? sprintf("%.2f", t[k] / fl) : "-"
      rg = (gr > 0) ? sprintf("%.2f", t[k] / gr) : "-"
      printf "%-14s %9s %9s %10s %12s %9s %9s\n", p[1], p[2], t[k], m[k], b[k], rf, rg
    }
    printf "\nxqos2 HP-GL peak memory, 1e6 / 1e3 points: %.2f\n", m["xq-hpgl 1000000"] / m["xq-hpgl 1000"]
    printf "xqos2 PostScript peak memory, 1e6 / 1e3 points: %.2f\n", m["xq-ps 1000000"] / m["xq-ps 1000"]
    printf "xqos2 PCL 300 / HP-GL time at 1e6 points: %.2f\n", t["xq-pcl300 1000000"] / t["xq-hpgl 1000000"]
  }' "$work/results"

if command -v valgrind >/dev/null 2>&1; then
  echo
  echo "Instructions at 1e5 points (callgrind)"
  for t in $tools; do
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null \
      sh "$work/tool.sh" $t 100000 >/dev/null 2>"$work/vg" || true
    ir=$(awk '/Collected :/ { s = $NF } END { print s }' "$work/vg")
    printf '%-14s %16s\n' "$t" "$ir"
  done
fi

echo
sh "$here/contour.sh" "$prog"
echo; sh "$here/surface.sh" "$prog"
echo
sh "$here/display.sh" "$prog"
echo
sh "$here/fills.sh" "$prog"
echo
sh "$here/cairo.sh" "$prog"
echo; sh "$here/csv.sh" "$prog"
echo
sh "$here/pdf_pages.sh" "$prog"
echo; sh "$here/big_grids.sh" "$prog"

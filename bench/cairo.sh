#!/bin/sh
# Times a line graph of a noisy sine with autoscaled axes (1e3 and 1e6 points)
# on xqos2's SVG, PDF and PNG devices beside gnuplot's cairo terminals (svg,
# pdfcairo, pngcairo) drawing the same data as lines. Prints the best of three
# wall-clock times, the peak memory (GNU time), the output size and the ratio
# to gnuplot. Numbers are printed, never checked.
# Usage: bench/cairo.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d /tmp/k7cairo.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

for n in 1000 1000000; do
  python3 "$here/gen_data.py" $n "$work/d$n.dat"
  printf 'NAME:\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:d%s.dat\nSTOP:\n' $n >"$work/c$n.cmd"
done

cat >"$work/tool.sh" <<TOOL
cd "$work"
d=d\$2.dat
case \$1 in
xq-svg) exec "$prog" -DSVG c\$2.cmd ;;
xq-pdf) exec "$prog" -DPDF c\$2.cmd ;;
xq-png) exec "$prog" -DPNG c\$2.cmd ;;
gnuplot-svg) exec gnuplot -e "set terminal svg; plot '\$d' with lines notitle" ;;
gnuplot-pdf) exec gnuplot -e "set terminal pdfcairo; plot '\$d' with lines notitle" ;;
gnuplot-png) exec gnuplot -e "set terminal pngcairo; plot '\$d' with lines notitle" ;;
esac
TOOL

tools="xq-svg xq-pdf xq-png"
if command -v gnuplot >/dev/null 2>&1; then
  terms=$(gnuplot -e 'set terminal' 2>&1 || true)
  for t in svg:svg pdf:pdfcairo png:pngcairo; do
    if echo "$terms" | grep -qw "${t#*:}"; then tools="$tools gnuplot-${t%%:*}"; fi
  done
fi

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

echo "SVG, PDF and PNG: line graph of a noisy sine (best of 3 runs; peak memory from GNU time)"
awk '
  { t[$1" "$2] = $3; m[$1" "$2] = $4; b[$1" "$2] = $5; order[NR] = $1" "$2 }
  END {
    printf "%-14s %9s %9s %10s %12s %10s\n", "tool", "points", "seconds", "peak KB", "output B", "/gnuplot"
    for (i = 1; i <= NR; i++) {
      k = order[i]; split(k, p, " "); split(p[1], q, "-")
      g = t["gnuplot-" q[2] " " p[2]]
      r = (q[1] == "xq" && g > 0) ? sprintf("%.2f", t[k] / g) : "-"
      printf "%-14s %9s %9s %10s %12s %10s\n", p[1], p[2], t[k], m[k], b[k], r
    }
  }' "$work/results"

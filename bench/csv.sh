#!/bin/sh
# Times reading a delimited file against the same numbers as a plain file: a
# line graph of 1e6 points to HP-GL from data.dat (blank-separated) and from
# data.csv (a header line, comma-separated, the Y column named), best of three
# wall-clock times and peak memory (GNU time); then the CSV at 1e7 rows for its
# peak memory. Numbers are printed, never checked.
# Usage: bench/csv.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d /tmp/k7csv.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

for n in 1000000 10000000; do
  python3 "$here/gen_data.py" $n "$work/p$n.dat"
  { echo "time,signal"; tr ' ' ',' <"$work/p$n.dat"; } >"$work/c$n.csv"
  printf 'NAME:\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:p%s.dat\nSTOP:\n' $n >"$work/plain$n.cmd"
  printf 'NAME:\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:c%s.csv,x=#time,y=#signal\nSTOP:\n' $n >"$work/csv$n.cmd"
done

best() { # best wall-clock seconds and the last peak KB of three runs of a command file
  b="" m=0
  for r in 1 2 3; do
    (cd "$work" && /usr/bin/time -f '%e %M' -o "$work/time" "$prog" -DHPGL "$1" >/dev/null 2>&1) || true
    set -- "$1" $(tail -n 1 "$work/time")
    b=$(awk -v a="$2" -v b="$b" 'BEGIN { print (b == "" || a < b) ? a : b }')
    m=$3
  done
  echo "$b $m"
}

echo "Reading 1e6 points: a CSV with a header against the same numbers as a plain file (HP-GL)"
set -- $(best plain1000000.cmd); pt=$1 pm=$2
set -- $(best csv1000000.cmd); ct=$1 cm=$2
printf '%-10s %9s %10s\n' form seconds "peak KB"
printf '%-10s %9s %10s\n' plain "$pt" "$pm" csv "$ct" "$cm"
awk -v c="$ct" -v p="$pt" 'BEGIN { if (p > 0) printf "csv / plain time: %.2f\n", c / p }'
set -- $(best csv10000000.cmd)
echo "CSV at 1e7 rows: $1 s, peak $2 KB (1e6 rows: $cm KB)"

#!/bin/sh
# Times 250 solid fills of the whole page (4 KB of statements) on the raster
# printers, whose fills are rows of dots in the page store, beside HP-GL, which
# sends the fill lines as they are. Prints the best of three wall-clock times
# and the ratio PCL 300 / HP-GL. Numbers are printed, never checked.
# Usage: bench/fills.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d /tmp/k7fbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

awk 'BEGIN { print "NAME:"; print "FILL:S"
             for (i = 0; i < 250; i++) { print "MOVE:0,0"; print "RECTAN:10,8" }
             print "STOP:" }' >"$work/c.cmd"

# best DEVICE: the best of three wall-clock seconds of one run in $work.
best() {
  b=""
  for r in 1 2 3; do
    /usr/bin/time -f '%e' -o "$work/time" sh -c "cd '$work' && '$prog' -D$1 c.cmd" >/dev/null 2>&1 ||
      true
    t=$(tail -n 1 "$work/time")
    b=$(awk -v a="$t" -v b="$b" 'BEGIN { print (b == "" || a < b) ? a : b }')
  done
  echo "$b"
}

echo "250 solid fills of the whole page (best of 3 runs)"
printf '%-10s %9s\n' "device" "seconds"
for d in HPGL PCL75 PCL150 PCL EPSON; do
  t=$(best $d)
  printf '%-10s %9s\n' "$d" "$t"
  [ $d = HPGL ] && hpgl=$t
  [ $d = PCL ] && pcl=$t
done
awk -v a="$pcl" -v b="$hpgl" 'BEGIN { if (b > 0) printf "PCL 300 / HP-GL: %.2f\n", a / b }'

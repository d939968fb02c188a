#!/bin/sh
# A hundred million points: a noisy sine of 1e8 points (about 1.9 GB, written
# to /tmp by bench/gen_sine.c, never kept) drawn with SET:MERGE=ON and
# autoscaled axes on every device that writes a file, one run each; the table
# gives each device's CPU and wall-clock time and peak memory. Flat memory is
# the goal: nothing may keep all the points (the autoscale pass reads them
# back from the scratch file block by block).
# Long: minutes per device. bench/table.sh runs it only when K7_BENCH_1E8=1.
# Usage: bench/hundred_million.sh [PROGRAM] [POINTS]   (default
# build/release/xqos2, 1e8)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
points=${2:-100000000}
work=$(mktemp -d /tmp/k7e8.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
K7LIB=$root/lib
export K7LIB

echo "xqos2, a hundred million points ($(date -u '+%Y-%m-%d %H:%M UTC'))"
echo "Machine: $(uname -srm); $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores;" \
  "load average at start $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Program: $prog"
cc -O2 -o "$work/runone" "$here/runone.c"
cc -O2 -o "$work/gen_sine" "$here/gen_sine.c" -lm
start=$(date +%s)
"$work/gen_sine" "$points" "$work/line.dat"
echo "Data: $points points, $(du -m "$work/line.dat" | cut -f1) MB, written in $(($(date +%s) - start)) s"
printf 'NAME:\nSET:MERGE=ON\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:line.dat\nSTOP:\n' >"$work/line.cmd"
set --
for d in HPGL POST EPS SVG PDF PNG PNG300 PNG600 PCL300 EPSON DMPL TEK XQ LINE; do
  set -- "$@" "$(echo $d | tr 'A-Z' 'a-z')=$prog -D$d line.cmd"
done
echo "Line of $points points on every device, SET:MERGE=ON (one run each; cpu/ref against HP-GL)"
python3 "$here/paired.py" --runone "$work/runone" -C "$work" -n 1 "$@"

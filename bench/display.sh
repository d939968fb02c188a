#!/bin/sh
# Times a line graph of a noisy sine with autoscaled axes, 1e6 points, on the
# VGA display written headless (one PNG page) beside the same graph on HP-GL.
# Prints the best of three wall-clock times and the ratio display / HP-GL.
# Numbers are printed, never checked.
# Usage: bench/display.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d /tmp/k7dbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

n=1000000
python3 "$here/gen_data.py" $n "$work/d.dat"
printf 'NAME:\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:d.dat\nSTOP:\n' >"$work/c.cmd"

# best TOOL...: the best of three wall-clock seconds of one run in $work.
best() {
  b=""
  for r in 1 2 3; do
    /usr/bin/time -f '%e' -o "$work/time" sh -c "cd '$work' && $*" >/dev/null 2>&1 || true
    t=$(tail -n 1 "$work/time")
    b=$(awk -v a="$t" -v b="$b" 'BEGIN { print (b == "" || a < b) ? a : b }')
  done
  echo "$b"
}

hpgl=$(best "'$prog' -DHPGL c.cmd")
png=$(best "K7_DISPLAY=png K7_DISPLAY_DIR='$work' '$prog' -DVGA c.cmd")
echo "Line graph of $n points, autoscaled axes (best of 3 runs)"
printf '%-22s %9s\n' "device" "seconds"
printf '%-22s %9s\n' "HP-GL" "$hpgl"
printf '%-22s %9s\n' "VGA display, headless" "$png"
awk -v a="$png" -v b="$hpgl" 'BEGIN { if (b > 0) printf "display / HP-GL: %.2f\n", a / b }'

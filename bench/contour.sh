#!/bin/sh
# Times a contour map of a smooth surface (about 10 levels, autoscaled axes)
# beside gnuplot drawing the same map (contours on the base, no surface, seen
# from above, 10 levels). Numbers are printed, never checked.
# Usage: bench/contour.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec sh "$here/grid_plot.sh" "${1:-$here/../build/release/xqos2}" \
  "Contour map of a smooth surface" "STYLE:CONTOUR" \
  'set contour base; unset surface; set view map; set cntrparam levels 10'

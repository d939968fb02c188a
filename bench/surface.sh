#!/bin/sh
# Times a hidden-line wire mesh of a smooth surface (autoscaled axes, the
# default view, a frame) beside gnuplot drawing the same mesh with its hidden
# lines removed (set hidden3d). Numbers are printed, never checked.
# Usage: bench/surface.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec sh "$here/grid_plot.sh" "${1:-$here/../build/release/xqos2}" \
  "Hidden-line surface mesh" "STYLE:3W\\nZAXIS:AUTO|FRAME:" 'set hidden3d; set view 60,30'

#!/bin/sh
# Times grids beyond the classic 16,384-node limit, drawn with
# SET:GRID_SIZE=ANY: contour maps at 512 and 2048 nodes a side and hidden-line
# meshes at 256 and 1024, beside gnuplot drawing the same pictures at
# the smaller size. Numbers
# are printed, never checked.
# Usage: bench/big_grids.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prog=${1:-$here/../build/release/xqos2}
SIZES="512 2048" GNUPLOT_SIZES=512 REPS=${REPS:-3} CALLGRIND_SIZES="" sh "$here/grid_plot.sh" "$prog" \
  "Contour map of a smooth surface, large grids" "SET:GRID_SIZE=ANY\\nSTYLE:CONTOUR" \
  'set contour base; unset surface; set view map; set cntrparam levels 10'
echo
SIZES="256 1024" GNUPLOT_SIZES=256 REPS=${REPS:-3} CALLGRIND_SIZES="" sh "$here/grid_plot.sh" "$prog" \
  "Hidden-line surface mesh, large grids" "SET:GRID_SIZE=ANY\\nSTYLE:3W\\nZAXIS:AUTO|FRAME:" \
  'set hidden3d; set view 60,30'

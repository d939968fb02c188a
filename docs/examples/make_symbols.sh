#!/bin/sh
# Draws docs/symbols.png from docs/examples/symbols.cmd: the command file is
# plotted as PostScript, rendered by the project's PostScript checker
# (Ghostscript) and turned upright (netpbm).
# usage: sh docs/examples/make_symbols.sh [path/to/xqos2]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
xqos2=${1:-$root/build/release/xqos2}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
K7LIB="$root/lib" SOURCE_DATE_EPOCH=0 "$xqos2" -DPOST "$here/symbols.cmd" > "$tmp/symbols.eps"
python3 "$root/tests/checkers/check_ps.py" -q -r 100 -o "$tmp/symbols.png" "$tmp/symbols.eps"
pngtopnm "$tmp/symbols.png" | pnmflip -cw | pnmtopng -compression 9 > "$root/docs/symbols.png"

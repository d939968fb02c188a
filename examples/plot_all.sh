#!/bin/sh
# Plots every example command file into the output folder: HP-GL and EPS,
# and PNG pictures of both when hp2xx and Ghostscript are installed.
# Usage: plot_all.sh PROGRAM OUTDIR
set -eu
prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
K7LIB=$(cd "$here/../lib" && pwd)
export K7LIB
tools="$here/../../shared/tools"
for cmd in "$here"/*.cmd; do
  name=$(basename "$cmd" .cmd)
  for dev in HPGL:hgl POST:eps; do
    d=${dev%%:*}; ext=${dev##*:}
    rm -f "$out/$name.$ext"
    # Run from the examples folder so that data files are found beside the command file.
    (cd "$here" && "$prog" -D"$d" "$name.cmd" >"$out/$name.$ext" 2>"$out/$name.$ext.log") || {
      echo "$name ($d): failed, see $out/$name.$ext.log"; continue; }
    png=""
    if [ "$ext" = hgl ] && command -v hp2xx >/dev/null 2>&1 && [ -f "$tools/check_hpgl.py" ]; then
      python3 "$tools/check_hpgl.py" -q -o "$out/$name.hgl.png" "$out/$name.hgl" >/dev/null 2>&1 && png=" + png"
    fi
    if [ "$ext" = eps ] && command -v gs >/dev/null 2>&1 && [ -f "$tools/check_ps.py" ]; then
      python3 "$tools/check_ps.py" -q -o "$out/$name.eps.png" "$out/$name.eps" >/dev/null 2>&1 && png=" + png"
    fi
    echo "$name: $out/$name.$ext$png"
  done
done

#!/bin/sh
# Plots every example command file into the output folder: HP-GL and EPS, and
# a PNG beside each (made by the render checkers in tests/checkers) when hp2xx
# and Ghostscript are installed.
# Usage: plot_all.sh PROGRAM OUTDIR
set -eu
prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
K7LIB=$(cd "$here/../lib" && pwd)
export K7LIB
checkers=$(cd "$here/../tests/checkers" && pwd)

# Which PNGs can be made: say once what is missing, not for every file.
missing=""
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
command -v hp2xx >/dev/null 2>&1 || missing="$missing hp2xx"
command -v gs >/dev/null 2>&1 || missing="$missing gs"
if [ -n "$missing" ]; then
  echo "no PNGs from a missing reader:$missing (make deps installs them)"
fi
can() { case " $missing " in *" $1 "*|*" python3 "*) return 1;; esac; }

for cmd in "$here"/*.cmd; do
  name=$(basename "$cmd" .cmd)
  for dev in HPGL:hgl:hpgl:hp2xx POST:eps:ps:gs; do
    d=${dev%%:*}; rest=${dev#*:}; ext=${rest%%:*}; rest=${rest#*:}
    checker=${rest%%:*}; reader=${rest#*:}
    rm -f "$out/$name.$ext" "$out/$name.$ext.png"
    # Run from the examples folder so that data files are found beside the command file.
    (cd "$here" && "$prog" -D"$d" "$name.cmd" >"$out/$name.$ext" 2>"$out/$name.$ext.log") || {
      echo "$name ($d): failed, see $out/$name.$ext.log"; continue; }
    png=""
    if can "$reader"; then
      if python3 "$checkers/check_$checker.py" -q -o "$out/$name.$ext.png" "$out/$name.$ext" \
          >"$out/$name.$ext.check" 2>&1; then
        png=" + png"
        rm -f "$out/$name.$ext.check"
      else
        png=" (the $checker checker complains, see $out/$name.$ext.check)"
        [ -f "$out/$name.$ext.png" ] && png=" + png$png"
      fi
    fi
    echo "$name: $out/$name.$ext$png"
  done
done

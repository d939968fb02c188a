#!/bin/sh
# Plots every example command file into the output folder: SVG, PDF, the EPS
# figure and PNG (each checked by its reader: xmllint and rsvg-convert, qpdf and
# pdftoppm, Ghostscript, a strict PNG decoder; each compared with the
# PostScript picture, the EPS figure with the SVG's), HP-GL, EPS, DMPL,
# Tektronix, gnuplot data with its script, and XQ statements, and a PNG beside
# each (made by the render checkers in tests/checkers) when its reader is
# installed: hp2xx, Ghostscript, tek2plot, gnuplot; DMPL and XQ need only
# python3 (the XQ checker runs the XQ file again through PostScript and
# compares the picture with the original's).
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
for tool in python3 hp2xx gs tek2plot gnuplot rsvg-convert pdftoppm; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "no PNGs from a missing reader:$missing (make deps installs them)"
fi
can() { case " $missing " in *" $1 "*|*" python3 "*) return 1;; esac; }

# The Tektronix terminal waits for Enter at the end of its page when there is
# a terminal: the demo runs the program without one.
detached() {
  if command -v setsid >/dev/null 2>&1; then setsid -w "$@"; else "$@"; fi
}

# A run's messages are kept only when there are any.
keep_log() { [ -s "$1" ] || rm -f "$1"; }

# check NAME FILE PNG CHECKER READER [ARGS...]: the checker's PNG, and a word on it.
check() {
  name=$1 file=$2 png=$3 checker=$4 reader=$5
  shift 5
  if ! can "$reader"; then
    echo "$name: $file"
    return
  fi
  if python3 "$checkers/check_$checker.py" -q -o "$png" "$@" "$file" >"$file.check" 2>&1; then
    rm -f "$file.check"
    echo "$name: $file + png"
  else
    extra=" (the $checker checker complains, see $file.check)"
    [ -f "$png" ] && extra=" + png$extra"
    echo "$name: $file$extra"
  fi
}

for cmd in "$here"/*.cmd; do
  name=$(basename "$cmd" .cmd)
  # The figures for a paper or a web page; the checker's PNG of the SVG, PDF
  # and EPS figure goes beside them as NAME.svg.png, NAME.pdf.png,
  # NAME.fig.eps.png (NAME.eps is the PostScript page, below).
  for dev in SVG:svg:svg:rsvg-convert PDF:pdf:pdf:pdftoppm EPS:fig.eps:eps:gs PNG:png:png:python3; do
    d=${dev%%:*}; rest=${dev#*:}; ext=${rest%%:*}; rest=${rest#*:}
    checker=${rest%%:*}; reader=${rest#*:}
    rm -f "$out/$name.$ext" "$out/$name.$ext.png" "$out/$name.$ext.check" "$out/$name.$ext.log"
    (cd "$here" && "$prog" -D"$d" "$name.cmd" >"$out/$name.$ext" 2>"$out/$name.$ext.log" \
      </dev/null) || { echo "$name ($d): failed, see $out/$name.$ext.log"; continue; }
    keep_log "$out/$name.$ext.log"
    if [ "$d" = PNG ]; then
      check "$name" "$out/$name.$ext" "$out/$name.$ext" "$checker" "$reader" \
        --program "$prog" --original "$here/$name.cmd"
    else
      check "$name" "$out/$name.$ext" "$out/$name.$ext.png" "$checker" "$reader" \
        --program "$prog" --original "$here/$name.cmd"
    fi
  done
  for dev in HPGL:hgl:hpgl:hp2xx POST:eps:ps:gs DMPL:dmpl:dmpl:python3 TEK:tek:tek:tek2plot \
             XQ:xq:xq:python3; do
    d=${dev%%:*}; rest=${dev#*:}; ext=${rest%%:*}; rest=${rest#*:}
    checker=${rest%%:*}; reader=${rest#*:}
    rm -f "$out/$name.$ext" "$out/$name.$ext.png" "$out/$name.$ext.check" "$out/$name.$ext.log"
    # Run from the examples folder so that data files are found beside the command file.
    (cd "$here" && detached "$prog" -D"$d" "$name.cmd" >"$out/$name.$ext" 2>"$out/$name.$ext.log" \
      </dev/null) || { echo "$name ($d): failed, see $out/$name.$ext.log"; continue; }
    keep_log "$out/$name.$ext.log"
    if [ "$d" = XQ ]; then
      check "$name" "$out/$name.$ext" "$out/$name.$ext.png" "$checker" "$reader" \
        --program "$prog" --original "$here/$name.cmd"
    else
      check "$name" "$out/$name.$ext" "$out/$name.$ext.png" "$checker" "$reader"
    fi
  done
  # gnuplot: the data file k7plot.gnu and the script plot.gp in a folder of
  # their own (cd there and run gnuplot plot.gp).
  g="$out/$name.gnuplot"
  rm -rf "$g" "$out/$name.gnuplot.png"
  mkdir -p "$g"
  (cd "$here" && "$prog" -DLINE -F"$g/k7plot.gnu" "$name.cmd" >"$g/plot.gp" 2>"$g/plot.log" \
    </dev/null) || { echo "$name (LINE): failed, see $g/plot.log"; continue; }
  keep_log "$g/plot.log"
  check "$name" "$g/k7plot.gnu" "$out/$name.gnuplot.png" gnuplot gnuplot -s "$g/plot.gp"
done

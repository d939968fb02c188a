#!/bin/sh
# Times multi-page PDF output: command files of 1000 and 2000 pages (a line
# and a label on each) drawn to one PDF file. Prints the best of three
# wall-clock times, the peak memory and the file-system writes (GNU time) and
# the size of the document; qpdf, when installed, counts its pages. Every page
# should be written once, so time and writes grow with the number of pages.
# Numbers are printed, never checked.
# Usage: bench/pdf_pages.sh [PROGRAM]   (default build/release/xqos2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d /tmp/k7pdfpages.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

echo "PDF pages: one document of N pages (best of 3 runs; peak memory and writes from GNU time)"
printf '%8s %10s %10s %14s %12s %8s\n' pages bytes-in seconds "peak KB" "written KB" "file KB"
for n in 1000 2000; do
  awk -v n=$n 'BEGIN {
    print "NAME:"
    for (i = 1; i <= n; i++) {
      print "MOVE:0,0"; print "DRAW:1," (i % 5) / 4; print "PRINT:page " i
      if (i < n) print "PAUSE:"
    }
    print "STOP:"
  }' >"$work/p$n.cmd"
  best="" mem=0 out=0
  for r in 1 2 3; do
    rm -f "$work/p$n.pdf"
    /usr/bin/time -f '%e %M %O' -o "$work/time" "$prog" -DPDF -F"$work/p$n.pdf" "$work/p$n.cmd" \
      >/dev/null 2>&1 || true
    set -- $(tail -n 1 "$work/time")
    best=$(awk -v a="$1" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
    mem=$2 out=$3
  done
  printf '%8s %10s %10s %14s %12s %8s\n' $n "$(wc -c <"$work/p$n.cmd")" "$best" "$mem" \
    $((out / 2)) $(($(wc -c <"$work/p$n.pdf") / 1024))
  if command -v qpdf >/dev/null 2>&1; then
    echo "         qpdf counts $(qpdf --show-npages "$work/p$n.pdf") pages"
  fi
done

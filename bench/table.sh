#!/bin/sh
# The cost table: every figure is a ratio of CPU times (user + system, medians
# of paired, interleaved runs: bench/paired.py) against a reference run on the
# same data in the same rounds, so a busy machine weighs on both alike.
#   - an empty HP-GL plot against a C program linked to libc alone that writes
#     the same bytes (and the shared libraries each loads);
#   - a line of 1e5, 1e6 and 1e7 points to HP-GL against the floor program
#     (bench/floor.c: parse the same numbers, write the same pen moves), and
#     gnuplot and graph drawing the same line to HP-GL where installed;
#   - PCL 300 and Epson against HP-GL on the 1e6 line;
#   - SVG, PDF and PNG of the 1e5 line against gnuplot's cairo terminals
#     (svg, pdfcairo, pngcairo) and graph -T png where installed;
#   - peak memory of SVG, PDF, PNG, PostScript and HP-GL at 1e7 points;
#   - contour maps and hidden-line meshes against gnuplot;
#   - with K7_BENCH_1E8=1, time and peak memory of a 1e8-point line with
#     SET:MERGE=ON on every device (bench/hundred_million.sh, long).
# The table goes to standard output and, with the machine's description, to
# bench/results/table.txt. Numbers are printed, never checked.
# Usage: bench/table.sh [PROGRAM] [RUNS]   (default build/release/xqos2, 7)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prog=${1:-$root/build/release/xqos2}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
runs=${2:-7}
work=$(mktemp -d /tmp/k7table.XXXXXX)
trap 'rm -rf "$work"' EXIT
K7LIB=$root/lib
export K7LIB

cc -O2 -o "$work/runone" "$here/runone.c"
cc -O2 -o "$work/floor" "$here/floor.c"
cc -O2 -o "$work/empty" "$here/empty_floor.c"
paired() { # paired RUNS LABEL=COMMAND...: the table of one comparison
  n=$1
  shift
  python3 "$here/paired.py" --runone "$work/runone" -C "$work" -n "$n" "$@"
}

out=$work/table.txt
{
  echo "xqos2 cost table ($(date -u '+%Y-%m-%d %H:%M UTC'))"
  echo "Machine: $(uname -srm); $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores;" \
    "load average at start $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "Program: $prog"
  echo "CPU = user + system seconds, median of paired interleaved runs; cpu/ref = ratio to the first row."
  echo

  printf 'NAME:\nSTOP:\n' >"$work/empty.cmd"
  (cd "$work" && "$prog" -DHPGL empty.cmd >empty.hgl 2>/dev/null) || true
  if "$work/empty" | cmp -s - "$work/empty.hgl"; then same=same; else same=DIFFERENT; fi
  echo "Empty HP-GL plot against a libc-only program writing the same bytes ($same bytes)"
  echo "shared libraries loaded: xqos2 $(ldd "$prog" | wc -l), libc-only $(ldd "$work/empty" | wc -l)"
  paired 31 "libc-only=./empty" "xqos2=$prog -DHPGL empty.cmd"
  echo

  for n in 100000 1000000 10000000; do
    python3 "$here/gen_data.py" $n "$work/d$n.dat"
    printf 'NAME:\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:d%s.dat\nSTOP:\n' $n >"$work/c$n.cmd"
    r=$runs
    [ $n -ge 10000000 ] && r=3
    set -- "floor=./floor d$n.dat" "xqos2-hpgl=$prog -DHPGL c$n.cmd" "xqos2-ps=$prog -DPOST c$n.cmd"
    if command -v gnuplot >/dev/null 2>&1; then
      printf "set terminal hpgl\nset output '/dev/null'\nplot 'd%s.dat' with lines notitle\n" $n \
        >"$work/g$n.gp"
      set -- "$@" "gnuplot-hpgl=gnuplot g$n.gp"
    fi
    command -v graph >/dev/null 2>&1 && set -- "$@" "graph-hpgl=graph -T hpgl d$n.dat"
    echo "Line of $n points (noisy sine, autoscaled axes) against the floor program"
    paired $r "$@"
    echo
  done

  echo "Raster printers against HP-GL, line of 1e6 points"
  paired 3 "hpgl=$prog -DHPGL c1000000.cmd" "pcl300=$prog -DPCL c1000000.cmd" \
    "epson=$prog -DEPSON c1000000.cmd"
  echo

  echo "SVG/PDF/PNG against gnuplot's cairo terminals and graph -T png, line of 1e5 points"
  set -- "xqos2-png=$prog -DPNG c100000.cmd"
  command -v graph >/dev/null 2>&1 && set -- "graph-png=graph -T png d100000.dat" "$@"
  if command -v gnuplot >/dev/null 2>&1; then
    for t in pngcairo:png pdfcairo:pdf svg:svg; do
      printf "set terminal %s\nset output '/dev/null'\nplot 'd100000.dat' with lines notitle\n" \
        "${t%%:*}" >"$work/g-${t#*:}.gp"
    done
    set -- "$@" "gnuplot-pngcairo=gnuplot g-png.gp"
  fi
  paired "$runs" "$@"
  if command -v gnuplot >/dev/null 2>&1; then
    paired "$runs" "gnuplot-svg=gnuplot g-svg.gp" "xqos2-svg=$prog -DSVG c100000.cmd"
    paired "$runs" "gnuplot-pdfcairo=gnuplot g-pdf.gp" "xqos2-pdf=$prog -DPDF c100000.cmd"
  fi
  echo

  echo "Peak memory at 1e7 points (one run each; goal for SVG, PDF, PNG: under 32 MB)"
  paired 1 "hpgl=$prog -DHPGL c10000000.cmd" "ps=$prog -DPOST c10000000.cmd" \
    "svg=$prog -DSVG c10000000.cmd" "pdf=$prog -DPDF c10000000.cmd" \
    "png=$prog -DPNG c10000000.cmd"
  echo

  # Grids: xqos2 and gnuplot draw the same surface to HP-GL, contour maps at
  # 128 and 512 nodes a side and hidden-line meshes at 128 and 256.
  if command -v gnuplot >/dev/null 2>&1; then
    for n in 128 256 512; do
      python3 "$here/gen_grid.py" $n "$work/grid$n.dat"
      printf 'NAME:\nSET:GRID_SIZE=ANY\nSTYLE:CONTOUR\nXAXIS:AUTO\nYAXIS:AUTO\nLOAD:grid%s.dat\nSTOP:\n' \
        $n >"$work/contour$n.cmd"
      printf 'NAME:\nSET:GRID_SIZE=ANY\nSTYLE:3W\nXAXIS:AUTO\nYAXIS:AUTO\nZAXIS:AUTO\nLOAD:grid%s.dat\nFRAME:\nSTOP:\n' \
        $n >"$work/mesh$n.cmd"
      printf "set terminal hpgl\nset output '/dev/null'\nset contour base\nunset surface\nset view map\nset cntrparam levels 10\nsplot 'grid%s.dat' with lines notitle\n" \
        $n >"$work/gcontour$n.gp"
      printf "set terminal hpgl\nset output '/dev/null'\nset hidden3d\nset view 60,30\nsplot 'grid%s.dat' with lines notitle\n" \
        $n >"$work/gmesh$n.gp"
    done
    for n in 128 512; do
      echo "Contour map of $n x $n nodes against gnuplot (goal: 0.2x)"
      paired 3 "gnuplot=gnuplot gcontour$n.gp" "xqos2=$prog -DHPGL contour$n.cmd"
      echo
    done
    for n in 128 256; do
      echo "Hidden-line mesh of $n x $n nodes against gnuplot"
      paired 3 "gnuplot=gnuplot gmesh$n.gp" "xqos2=$prog -DHPGL mesh$n.cmd"
      echo
    done
  fi

  # A hundred million points take minutes per device: only when asked.
  if [ "${K7_BENCH_1E8:-0}" = 1 ]; then
    echo
    sh "$here/hundred_million.sh" "$prog"
  fi
} | tee "$out"

mkdir -p "$here/results"
cp "$out" "$here/results/table.txt"

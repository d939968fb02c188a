#!/bin/sh
# Installs the build into a fresh prefix and uses it as a user would: --help,
# --version, the man page, and a plot from another directory with no K7LIB,
# which must find the installed data files.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
src=$2
tmp=$(mktemp -d /tmp/k7install.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for p in xqos2 pause textmode; do
  [ -x "$tmp/prefix/bin/$p" ] || { echo "FAIL: bin/$p not installed"; exit 1; }
done
[ -f "$tmp/prefix/share/man/man1/xqos2.1" ] || { echo "FAIL: no man page"; exit 1; }
[ -f "$tmp/prefix/share/xqos2/fontmap.k7" ] || { echo "FAIL: no data files"; exit 1; }
"$tmp/prefix/bin/xqos2" --help | grep -q "^ POST" || { echo "FAIL: --help lists no devices"; exit 1; }
"$tmp/prefix/bin/xqos2" --version | grep -q "^xqos2 version" || { echo "FAIL: --version"; exit 1; }
mkdir "$tmp/work"
cp "$src/examples/series_line.cmd" "$src/examples/"*.dat "$tmp/work/"
cd "$tmp/work"
status=0
env -u K7LIB "$tmp/prefix/bin/xqos2" -DPOST series_line.cmd >plot.eps 2>err.txt || status=$?
[ "$status" = 0 ] || { echo "FAIL: status $status"; cat err.txt; exit 1; }
grep -q "Using $tmp/prefix/bin/../share/xqos2" err.txt || { echo "FAIL: not the installed data"; cat err.txt; exit 1; }
if grep -v -e "Warning - Set environment variable:" -e "^K7LIB$" -e "^Using " err.txt; then
  echo "FAIL: messages above"
  exit 1
fi
head -c 11 plot.eps | grep -q "^%!PS-Adobe" || { echo "FAIL: no PostScript"; exit 1; }
echo "OK: installed programs, man pages and data files work from another directory"

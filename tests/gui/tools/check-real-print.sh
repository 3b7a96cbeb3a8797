#!/usr/bin/env bash
# Prints a two-page job through the print job on Wine's PostScript driver,
# whose port is a file in the build folder, and reads the text back with
# Ghostscript: each page holds, in order, the lines the job put on it.
#   check-real-print.sh BUILD_FOLDER REALPRINT_PROGRAM
set -euo pipefail
build=$1
program=$2
out="$build/tests/gui/realprint"
mkdir -p "$out"
rm -f "$out"/*

# The build folder is drive Y: inside the test prefix.
"$build/winerun.sh" "$program" 'Y:\tests\gui\realprint\job.ps' 'Y:\tests\gui\realprint\expected.txt'

pages=$(grep -c '^%%Page: ' "$out/job.ps" || true)
if [ "$pages" -ne 2 ]; then
  echo "the job has $pages pages, not 2" >&2
  exit 1
fi
for page in 1 2; do
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -dFirstPage=$page -dLastPage=$page \
     -sOutputFile=- "$out/job.ps" | tr -d '\r' | sed 's/^ *//; s/ *$//; /^$/d' >"$out/page$page.txt"
  tr -d '\r' <"$out/expected.txt" | sed -n "s/^$page //p" >"$out/expected$page.txt"
  if [ ! -s "$out/expected$page.txt" ]; then
    echo "the job put nothing on page $page" >&2
    exit 1
  fi
  diff -u "$out/expected$page.txt" "$out/page$page.txt"
done
echo "two pages printed and read back: $(wc -l <"$out/page1.txt") + $(wc -l <"$out/page2.txt") lines"

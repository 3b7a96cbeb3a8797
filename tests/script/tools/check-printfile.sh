#!/usr/bin/env bash
# Prints a sample package through PrintFile's printing on Wine's PostScript
# driver, whose port is a file in the build folder, and reads the text back
# with Ghostscript: one page holding the heading, the files, the registry and
# the deleted items, in that order.
#   check-printfile.sh BUILD_FOLDER PRINTFILEREAL_PROGRAM
set -euo pipefail
build=$1
program=$2
out="$build/tests/script/printfile"
mkdir -p "$out"
rm -f "$out"/*

# The build folder is drive Y: inside the test prefix.
"$build/winerun.sh" "$program" 'Y:\tests\script\printfile\sample.exe' 'Y:\tests\script\printfile\job.ps'

pages=$(grep -c '^%%Page: ' "$out/job.ps" || true)
if [ "$pages" -ne 1 ]; then
  echo "the job has $pages pages, not 1" >&2
  exit 1
fi
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- "$out/job.ps" |
  tr -d '\r' | sed 's/^ *//; s/ *$//; /^$/d' >"$out/page1.txt"
# Each expected line begins a page line, in this order; file lines go on with
# their size, type and time.
cat >"$out/expected.txt" <<'LINES'
CONTENTS
sample.exe
System
shared.dll
Windows
App
tool.exe
HKEY_LOCAL_MACHINE
Software
Maker
Old
Gone = "was here"
Tool
Path = "C:\App"
Deleted Items
Windows
old.ini
LINES
python3 - "$out/expected.txt" "$out/page1.txt" <<'PY'
import sys
expected = open(sys.argv[1]).read().splitlines()
page = open(sys.argv[2]).read().splitlines()
if len(page) != len(expected):
    sys.exit("the page has %d lines, not %d:\n%s" % (len(page), len(expected), "\n".join(page)))
for want, got in zip(expected, page):
    if got != want and not got.startswith(want + " "):
        sys.exit("expected a line %r, the page has %r" % (want, got))
PY
grep -q '^tool\.exe .*2KB' "$out/page1.txt" || { echo "tool.exe's size is not on its line" >&2; exit 1; }
echo "one page printed and read back: $(wc -l <"$out/page1.txt") lines"

#!/usr/bin/env bash
# The part of tools/run.sh that runs under the virtual display: starts
# cxpro.exe on the packages (Windows paths), waits for the report at the end
# of its check, prints it, saves a screenshot of the main window with the
# conflicts shown and closes cxpro.
# Usage: run-headless.sh BUILD CXPRO.EXE PACKAGE...
set -euo pipefail
build=$1
cxpro=$2
shift 2
driver=$build/tests/cxpro/cxdriver.exe
run=$build/run
mkdir -p "$run"

"$build/winerun.sh" "$cxpro" "$@" >"$run/cxpro.log" 2>&1 </dev/null &
cxpro_pid=$!
stop() {
  "$build/winerun.sh" "$driver" close 30 >/dev/null 2>&1 </dev/null || kill "$cxpro_pid" 2>/dev/null || true
  wait "$cxpro_pid" 2>/dev/null || true
}
trap stop EXIT

"$build/winerun.sh" "$driver" wait-report 600 >"$run/report.txt" 2>"$run/driver.log" </dev/null \
  || { cat "$run/driver.log" >&2; exit 1; }
"$build/winerun.sh" "$driver" screenshot 'Y:\run\cxpro.png' >>"$run/driver.log" 2>&1 </dev/null \
  || { cat "$run/driver.log" >&2; exit 1; }

cat "$run/report.txt"
echo
echo "Screenshot of the main window: $run/cxpro.png"

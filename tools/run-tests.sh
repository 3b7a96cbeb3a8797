#!/usr/bin/env bash
# Runs CTest in the build folder given as the argument, with one wineserver
# kept for the whole run: without it, Wine's background services hold CTest's
# pipes open and the run never ends.
set -euo pipefail
build=$(cd "$1" && pwd)

"$build/winerun.sh"
export WINEPREFIX="$build/wineprefix"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
"$build/winerun.sh" cmd /c exit >/dev/null 2>&1 </dev/null || true

cd "$build"
ctest --verbose -j"$(nproc)"

#!/usr/bin/env bash
# Runs CTest in the build folder given as the argument, with one wineserver
# kept for the whole run: without it, Wine's background services hold CTest's
# pipes open and the run never ends.
set -euo pipefail
build=$(cd "$1" && pwd)

"$build/winerun.sh"
export WINEPREFIX="$build/wineprefix"
if ! wineserver -p; then
  echo "A Wine server already runs for $WINEPREFIX (a program or benchmark of this build still running?)." >&2
  echo "Close it, or stop it with: WINEPREFIX=$WINEPREFIX wineserver -k" >&2
  exit 2
fi
trap 'wineserver -k 2>/dev/null || true' EXIT
"$build/winerun.sh" cmd /c exit >/dev/null 2>&1 </dev/null || true

cd "$build"
ctest --verbose -j"$(nproc)"

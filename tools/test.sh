#!/usr/bin/env bash
# Sets this machine up, builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

# Make the prefix, then keep one wineserver for the whole run: without it,
# Wine's background services hold CTest's pipes open and the run never ends.
"$build/winerun.sh"
export WINEPREFIX="$build/wineprefix"
wineserver -p
trap 'WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true' EXIT
"$build/winerun.sh" cmd /c exit >/dev/null 2>&1 </dev/null || true

cd "$build"
ctest --output-on-failure -j"$(nproc)"

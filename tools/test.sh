#!/usr/bin/env bash
# Sets this machine up, builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

# Window tests need a display: one virtual X server serves the whole run.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$root/tools/run-tests.sh" "$build"

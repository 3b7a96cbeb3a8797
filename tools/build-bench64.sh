#!/usr/bin/env bash
# Builds the benchmarks also as 64-bit programs, into build64 next to the
# 32-bit build (whose package program heads the packages they write), so
# that 64-bit Wine runs them natively where 32-bit programs run only under
# an emulator. The deliverables stay those of the 32-bit build.
#   bash tools/build-bench64.sh            then e.g.
#   build64/winerun.sh build64/bench/dcl_bench.exe
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
build64=${BUILD64_DIR:-$root/build64}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

if [ ! -f "$build/package/package.exe" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j"$(nproc)" --target package
fi
cmake -S "$root" -B "$build64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOLLIDEX_BENCHES_ONLY=ON -DPACKAGE_PROGRAM_DIR="$build/package" \
  "${launcher[@]}"
cmake --build "$build64" -j"${JOBS:-$(nproc)}"

#!/usr/bin/env bash
# Sets this machine up, builds what is missing and starts cxpro.exe under
# Wine on the package files given (Linux paths), which it checks at once.
# Without packages it writes a small sample set with known conflicts of every
# kind and checks those. With a display the window opens and the script ends
# when it is closed; without one cxpro runs under a virtual display, and the
# script prints the report, saves a screenshot and closes cxpro.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/tools/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)" --target cxpro cxdriver cxsamples
"$build/winerun.sh"   # makes the prefix on first use
[ -n "${DISPLAY:-}" ] && WINERUN_MANAGED=1 "$build/winerun.sh"

# Wine sees the build folder as Y: and nothing else of this machine.
windows_path() {
  local relative=${1#"$build"/}
  printf 'Y:\\%s' "${relative//\//\\}"
}

# A package outside the build folder is reached through a link to its
# folder under run/folders/, one link for each folder.
run=$build/run
mkdir -p "$run/folders"
declare -A folder_links=()
packages=()
for package in "$@"; do
  [ -f "$package" ] || { echo "no such package file: $package" >&2; exit 1; }
  path=$(realpath "$package")
  case $path in
    "$build"/*) ;;
    *)
      folder=$(dirname "$path")
      if [ -z "${folder_links[$folder]:-}" ]; then
        link=$run/folders/${#folder_links[@]}
        ln -sfn "$folder" "$link"
        folder_links[$folder]=$link
      fi
      path=${folder_links[$folder]}/$(basename "$path")
      ;;
  esac
  packages+=("$(windows_path "$path")")
done

if [ ${#packages[@]} -eq 0 ]; then
  # Into a file, not a pipe: Wine's services would hold a pipe open.
  mkdir -p "$run/samples"
  "$build/winerun.sh" "$build/tests/cxpro/cxsamples.exe" "$(windows_path "$run/samples")" \
    >"$run/samples.txt" </dev/null
  while IFS= read -r line; do
    packages+=("${line%$'\r'}")
  done <"$run/samples.txt"
  echo "Sample packages written to $run/samples"
fi

cxpro=$(find "$build" -name cxpro.exe -not -path "$build/wineprefix/*" -not -path "$build/home/*" | head -n 1)
[ -n "$cxpro" ] || { echo "cxpro.exe was not built" >&2; exit 1; }

# A person's desktop: the prefix whose windows the window manager manages.
if [ -n "${DISPLAY:-}" ]; then
  WINERUN_MANAGED=1 exec "$build/winerun.sh" "$cxpro" "${packages[@]}"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  bash "$root/tools/run-headless.sh" "$build" "$cxpro" "${packages[@]}"

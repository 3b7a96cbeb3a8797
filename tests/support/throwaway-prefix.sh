#!/usr/bin/env bash
# Runs one Windows program in a Wine prefix of its own, made for this run and
# thrown away after it, so that a test that changes the machine (registry,
# files, shortcuts, services) never touches the build's prefix or the host:
#
#   tests/support/throwaway-prefix.sh BUILD_DIR PROGRAM [ARGUMENTS...]
#
# The first run in a build folder initialises a template prefix once
# (BUILD_DIR/throwaway/template); every run copies it, which costs a copy
# rather than a Wine start-up. Wine's own binaries in the system folders are
# hard links shared with the template (nothing of ours writes over them);
# everything else, the registry files and the user's folders included, is a
# copy. The prefix has no drive Z: (the host's root, which counts as a fixed
# drive), drive Y: is the build folder (where the programs are), HOME lies
# inside the prefix (Desktop and Documents are links into it) and Wine's menu
# builder is off, so no shortcut reaches the host's menus.
#
# The program sees IW_THROWAWAY_PREFIX=1 and the prefix's path in
# IW_THROWAWAY_UNIX_PATH. Set KEEP_THROWAWAY_PREFIX=1 to keep the prefix after
# the run (its path is printed). The program's exit code is the script's.
set -euo pipefail
build=$(cd "$1" && pwd)
program=$2
shift 2
[ -f "$program" ] && program=$(realpath "$program")

base="$build/throwaway"
template="$base/template"
mkdir -p "$base"

export WINEDEBUG=-all
# A program that crashes ends at once: no debugger waits under the display.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d;winedbg.exe=d"

# The folders of Wine's own binaries, shared with the template by hard links.
shared_folders=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)

make_template() {
  local home="$template/home"
  rm -rf "$template"
  mkdir -p "$home/Desktop" "$home/Documents"
  WINEPREFIX="$template" HOME="$home" wine wineboot -i >/dev/null 2>&1 </dev/null
  # No window manager runs under the tests' virtual display.
  WINEPREFIX="$template" HOME="$home" \
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
  WINEPREFIX="$template" wineserver -w
  rm -f "$template/dosdevices/z:"
  touch "$template/.complete"
}

(
  flock 9
  [ -f "$template/.complete" ] || make_template
) 9>"$base/template.lock"

prefix=$(mktemp -d "$base/prefix.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  if [ "${KEEP_THROWAWAY_PREFIX:-0}" = 1 ]; then
    echo "throwaway prefix kept: $prefix" >&2
  else
    rm -rf "$prefix"
  fi
}
trap cleanup EXIT
# A run stopped from outside (a test timeout) still stops the prefix's Wine
# processes and removes it.
trap 'exit 130' INT
trap 'exit 143' TERM

excludes=()
for folder in "${shared_folders[@]}"; do excludes+=(--exclude="./$folder"); done
(cd "$template" && tar "${excludes[@]}" --exclude=./.complete -cf - .) | (cd "$prefix" && tar -xf -)
for folder in "${shared_folders[@]}"; do cp -al "$template/$folder" "$prefix/$folder"; done
# The user's folders that Wine linked into the template's HOME point into
# this prefix's HOME instead.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  case "$target" in
    "$template"/*) ln -sfn "$prefix${target#"$template"}" "$link" ;;
  esac
done < <(find "$prefix/drive_c/users" -maxdepth 2 -type l -print0)
ln -sfn "$build" "$prefix/dosdevices/y:"

export WINEPREFIX="$prefix"
export HOME="$prefix/home"
export IW_THROWAWAY_PREFIX=1
export IW_THROWAWAY_UNIX_PATH="$prefix"

# One server for the whole run; Wine's background services start with their
# output sent nowhere, or they would hold the caller's pipes open.
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null || true

# Programs start from a folder Wine can name (a child process needs one).
case "$PWD/" in
  "$build"/*) ;;
  *) cd "$build" ;;
esac
status=0
wine "$program" "$@" || status=$?
exit $status

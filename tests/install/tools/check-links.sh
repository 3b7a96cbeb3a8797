#!/usr/bin/env bash
# Links made by the shortcut code under Wine, read by an independent reader:
# make_links.exe writes them in a throwaway prefix into a folder of the
# build, then Debian's lnkinfo must print every line each ".expect" names.
#
#   tests/install/tools/check-links.sh BUILD_DIR MAKE_LINKS_EXE
set -euo pipefail
build=$(cd "$1" && pwd)
program=$2
out="$build/tests/install/links"
rm -rf "$out"
mkdir -p "$out"
bash "$(dirname "$0")/../../support/throwaway-prefix.sh" "$build" "$program" 'Y:\tests\install\links'

status=0
count=0
for expect in "$out"/*.expect; do
  link="${expect%.expect}.lnk"
  # "	Local path			: C:\x" becomes "Local path: C:\x".
  printed=$(lnkinfo "$link" | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*: /: /')
  while IFS= read -r line; do
    count=$((count + 1))
    if ! grep -qxF -- "$line" <<<"$printed"; then
      echo "$(basename "$link"): lnkinfo does not print \"$line\"" >&2
      status=1
    fi
  done <"$expect"
done
[ "$count" -gt 0 ] || { echo "no links were made" >&2; exit 1; }
echo "$count properties of $(ls "$out"/*.lnk | wc -l) links read back with lnkinfo"
exit $status

#!/usr/bin/env bash
# Fails when a source includes a header from a layer above its own.
# Layers, lowest first: platform, foundation, packagefiles, gui, then the
# checker, the installation library and the install engine side by side,
# and the command layer on top. tests/fixtures builds family files from
# their byte layouts alone, so it may include nothing of the product.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# What each folder may include besides itself.
declare -A allowed=(
  [platform]="platform"
  [foundation]="platform"
  [packagefiles]="platform foundation"
  [gui]="platform foundation packagefiles"
  [checker]="platform foundation packagefiles gui"
  [instlib]="platform foundation packagefiles gui"
  [install]="platform foundation packagefiles gui"
  [script]="platform foundation packagefiles gui install"
  [tests/fixtures]=""
)
product="foundation packagefiles gui checker instlib install script package resources tests bench"

# The layer an include names: its first folder, or platform for the
# stand-ins (included as "mfc/...", "dcl/..."), or local for a bare name.
layer_of() {
  local path=$1 top=${1%%/*} p
  [ "$top" = "$path" ] && { echo local; return; }
  for p in $product; do [ "$top" = "$p" ] && { echo "$top"; return; }; done
  [ -e "$root/platform/$path" ] && { echo platform; return; }
  echo unknown
}

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line text; do
    include=$(printf '%s\n' "$text" | sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p')
    [ -n "$include" ] || continue
    layer=$(layer_of "$include")
    case " local $folder ${allowed[$folder]} " in
      *" $layer "*) ;;
      *) echo "${file#"$root"/}:$line: includes \"$include\" ($layer), above $folder" >&2; status=1 ;;
    esac
  done < <(grep -rn --include='*.h' --include='*.cpp' --include='*.rc' '#[[:space:]]*include[[:space:]]*"' "$root/$folder" || true)
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status

#!/usr/bin/env bash
# Installs, only when missing, every Debian package that the build and the
# tests need, and makes sure 32-bit programs can run. Safe to run again.
set -euo pipefail

packages=(
  cmake make python3 file
  g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  libz-mingw-w64-dev googletest dynamite diffutils
  wine wine32:i386 wine64 fonts-wine
  xvfb xauth imagemagick openbox
  ghostscript liblnk-utils
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Another install holding the package manager's lock is waited for (up to
# ten minutes), not taken as a failure.
LOCK_WAIT=(-o DPkg::Lock::Timeout=600)

apt_updated=
apt_update() {
  [ -n "$apt_updated" ] && return
  as_root apt-get "${LOCK_WAIT[@]}" update -qq
  apt_updated=1
}

apt_install() {
  apt_update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${LOCK_WAIT[@]}" install -y -qq --no-install-recommends "$@"
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do is_installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    apt_updated=
  fi
  apt_install "${missing[@]}"
}

# Some kernels are built or booted without 32-bit support, so Wine's 32-bit
# loader cannot start. There the loader runs under qemu's user-mode emulator,
# registered for 32-bit x86 programs. qemu older than 8 mishandles the
# address-space reservations Wine makes and takes a minute per process, so
# the newer one comes from bookworm-backports.
qemu_major() {
  command -v qemu-i386 >/dev/null || return 0
  qemu-i386 --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p'
}

# The backports suite comes from the mirror and with the signing that the
# machine's own apt sources already use for bookworm, in either source form.
debian_source() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -r "$f" ] || continue
    awk '$1 == "deb" && $0 ~ / bookworm / { sub(/^deb +/, ""); print; exit }' "$f"
  done | head -n 1
}

deb822_source() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -r "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      /(^|\n)Suites:[^\n]*[ \t]bookworm([ \t]|\n|$)/ {
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", $i); split($i, u, /[ \t]+/); uri = u[1] }
          if ($i ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", $i); key = $i }
        }
        if (uri != "") { print uri "\t" key; exit }
      }' "$f"
  done | head -n 1
}

add_backports() {
  local list=/etc/apt/sources.list.d/bookworm-backports.list line uri key opts
  line=$(debian_source)
  if [ -n "$line" ]; then
    # "[options] URI bookworm components": keep the options and the URI.
    opts=$(printf '%s\n' "$line" | sed -n 's/^\(\[[^]]*\]\) .*/\1 /p')
    uri=$(printf '%s\n' "$line" | sed 's/^\[[^]]*\] *//' | awk '{ print $1 }')
  else
    line=$(deb822_source)
    [ -n "$line" ] || { echo "setup: no apt source for bookworm to take the backports mirror from" >&2; return 1; }
    uri=${line%%$'\t'*}
    key=${line#*$'\t'}
    opts=
    [ -n "$key" ] && opts="[signed-by=$key] "
  fi
  echo "deb ${opts}${uri} bookworm-backports main" | as_root tee "$list" >/dev/null
  apt_updated=
}

enable_32bit_programs() {
  /usr/lib/wine/wine --version >/dev/null 2>&1 && return
  local major
  major=$(qemu_major)
  if [ -z "$major" ] || [ "$major" -lt 8 ]; then
    grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/ || add_backports
    apt_install -t bookworm-backports qemu-user-static
  fi
  local misc=/proc/sys/fs/binfmt_misc
  [ -e "$misc/register" ] || as_root mount -t binfmt_misc binfmt_misc "$misc"
  [ -e "$misc/qemu-i386" ] && echo -1 | as_root tee "$misc/qemu-i386" >/dev/null
  # The F flag opens the emulator now, so it also serves programs started
  # from inside other mount namespaces.
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' |
    as_root tee "$misc/register" >/dev/null
  /usr/lib/wine/wine --version >/dev/null
}

install_packages
enable_32bit_programs

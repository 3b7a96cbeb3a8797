#!/usr/bin/env bash
# Installs, only when missing, every Debian package that the build and the
# tests need, and makes sure 32-bit programs can run. Safe to run again.
set -euo pipefail

packages=(
  cmake make python3 file
  g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
  libz-mingw-w64-dev googletest dynamite
  wine wine32:i386 wine64
  xvfb xauth
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

apt_updated=
apt_update() {
  [ -n "$apt_updated" ] && return
  as_root apt-get update -qq
  apt_updated=1
}

apt_install() {
  apt_update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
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
  qemu-i386 --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p'
}

enable_32bit_programs() {
  /usr/lib/wine/wine --version >/dev/null 2>&1 && return
  local major
  major=$(qemu_major)
  if [ -z "$major" ] || [ "$major" -lt 8 ]; then
    local list=/etc/apt/sources.list.d/bookworm-backports.list
    if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      echo 'deb http://deb.debian.org/debian bookworm-backports main' | as_root tee "$list" >/dev/null
      apt_updated=
    fi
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

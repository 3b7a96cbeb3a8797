// The bytes of a link file in the shell's binary link format, as far as the
// installation rewrites them: a link to a network share is made again from
// its local part only.
#ifndef INSTALL_LINKDATA_H
#define INSTALL_LINKDATA_H

#include "foundation/gmem.h"

#include <memory>

// The link bytes without the network block of their location information:
//   header (76 bytes: size 0x4C, class id, dword flags at 0x14, ...)
//   [word n, n bytes of item list]              when flags bit 0
//   location: dword size, dword header size, dword flags,
//             dword offsets of volume, local path, network block, suffix,
//             [dword offsets of the wide local path and suffix]  header >= 0x24
//   network block: dword size, dword flags, dword net name offset, ...
// The block is cut out, the location's size drops by its size, every later
// offset (the wide ones too) moves down by it, the network offset becomes 0
// and the location flag 2 is cleared. Null when the bytes hold no complete
// location with a network block whose net name is not empty.
std::unique_ptr<GMEM> RemoveNetworkPart(const BYTE* data, DWORD size);

#endif

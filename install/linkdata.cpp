/*
 * Cuts the network block out of a link file's bytes and returns what is left as a new buffer.
 * FindLocation steps over the header and the optional item list, and FindNetworkBlock proves that
 * the block lies inside the location information. Only then are the pieces before and after the
 * block copied and the size, flags and offsets corrected in the copy. The input is not changed,
 * and a failed check gives null instead of a partial result.
 */
#include "install/linkdata.h"

#include <cstring>

namespace {

const DWORD LINK_HEADER_SIZE = 0x4C;
const DWORD LINK_FLAGS_AT = 0x14;
const DWORD HAS_ITEM_ID_LIST = 0x01;

// Location information: its fields' offsets from its start.
const DWORD LOCATION_SIZE_AT = 0x00;
const DWORD LOCATION_HEADER_SIZE_AT = 0x04;
const DWORD LOCATION_FLAGS_AT = 0x08;
const DWORD VOLUME_OFFSET_AT = 0x0C;
const DWORD LOCAL_PATH_OFFSET_AT = 0x10;
const DWORD NETWORK_OFFSET_AT = 0x14;
const DWORD SUFFIX_OFFSET_AT = 0x18;
const DWORD WIDE_LOCAL_PATH_OFFSET_AT = 0x1C;
const DWORD WIDE_SUFFIX_OFFSET_AT = 0x20;
const DWORD WIDE_OFFSETS_HEADER_SIZE = 0x24;
const DWORD MIN_LOCATION_SIZE = 0x1C;
const DWORD VOLUME_AND_LOCAL_PATH = 0x01;
const DWORD NETWORK_AND_SUFFIX = 0x02;

// Network block: its size, then at 8 the offset of the share's name.
const DWORD NETWORK_NAME_OFFSET_AT = 0x08;
const DWORD MIN_NETWORK_SIZE = 0x14;

// Built byte by byte because an item list of odd length leaves the later fields unaligned. The
// caller must have checked that four bytes are there.
DWORD DwordAt(const BYTE* bytes)
{
    return bytes[0] | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

void PutDword(BYTE* bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = BYTE(value >> (8 * i));
}

// Where the location information begins; false when the header or the item
// list is incomplete.
bool FindLocation(const BYTE* data, DWORD size, DWORD& location)
{
    if (size < LINK_HEADER_SIZE || DwordAt(data) != LINK_HEADER_SIZE)
        return false;
    location = LINK_HEADER_SIZE;
    if (!(DwordAt(data + LINK_FLAGS_AT) & HAS_ITEM_ID_LIST))
        return true;
    // The subtraction cannot wrap, as size is at least LINK_HEADER_SIZE here.
    if (size - location < 2)
        return false;
    const DWORD listSize = data[location] | DWORD(data[location + 1]) << 8;
    // The length word does not count itself, hence the 2: a list of 0x20 bytes puts location at
    // 0x4C + 2 + 0x20 = 0x6E.
    location += 2 + listSize;
    return location <= size;
}

// The network block's offset and size within the location information at
// info of infoSize bytes; false unless it lies whole inside and names a share.
bool FindNetworkBlock(const BYTE* info, DWORD infoSize, DWORD& offset, DWORD& blockSize)
{
    offset = DwordAt(info + NETWORK_OFFSET_AT);
    // The offset is compared with infoSize before the subtraction, which would otherwise wrap for
    // a large offset. An offset of 0 fails the first test, since the caller has checked that the
    // header size is at least 0x1C.
    if (offset < DwordAt(info + LOCATION_HEADER_SIZE_AT) || offset > infoSize || infoSize - offset < MIN_NETWORK_SIZE)
        return false;
    blockSize = DwordAt(info + offset);
    if (blockSize < MIN_NETWORK_SIZE || blockSize > infoSize - offset)
        return false;
    const DWORD nameAt = DwordAt(info + offset + NETWORK_NAME_OFFSET_AT);
    return nameAt >= MIN_NETWORK_SIZE && nameAt < blockSize && info[offset + nameAt] != 0;
}

}  // namespace

std::unique_ptr<GMEM> RemoveNetworkPart(const BYTE* data, DWORD size)
{
    DWORD location = 0;
    if (!data || !FindLocation(data, size, location) || size - location < MIN_LOCATION_SIZE)
        return nullptr;
    const BYTE* info = data + location;
    const DWORD infoSize = DwordAt(info + LOCATION_SIZE_AT);
    const DWORD headerSize = DwordAt(info + LOCATION_HEADER_SIZE_AT);
    const DWORD flags = DwordAt(info + LOCATION_FLAGS_AT);
    if (infoSize < MIN_LOCATION_SIZE || infoSize > size - location || headerSize < MIN_LOCATION_SIZE
        || headerSize > infoSize || !(flags & (VOLUME_AND_LOCAL_PATH | NETWORK_AND_SUFFIX)))
        return nullptr;
    DWORD blockAt = 0;
    DWORD blockSize = 0;
    if (!FindNetworkBlock(info, infoSize, blockAt, blockSize))
        return nullptr;

    auto result = std::make_unique<GMEM>();
    // The second piece runs to the end of the data, so whatever follows the location information
    // is kept too.
    if (!result->Write(data, location + blockAt)
        || !result->Write(data + location + blockAt + blockSize, size - location - blockAt - blockSize))
        return nullptr;
    BYTE* copy = result->DataAt(location);
    PutDword(copy + LOCATION_SIZE_AT, infoSize - blockSize);
    PutDword(copy + LOCATION_FLAGS_AT, flags & ~NETWORK_AND_SUFFIX);
    PutDword(copy + NETWORK_OFFSET_AT, 0);
    DWORD offsetFields[] = {VOLUME_OFFSET_AT, LOCAL_PATH_OFFSET_AT, SUFFIX_OFFSET_AT, WIDE_LOCAL_PATH_OFFSET_AT,
                            WIDE_SUFFIX_OFFSET_AT};
    // The loop takes the first three or all five fields, so the wide ones must stay last. With a
    // shorter header the bytes at their places are not offsets and must not be changed.
    const int fieldCount = headerSize >= WIDE_OFFSETS_HEADER_SIZE ? 5 : 3;
    for (int i = 0; i < fieldCount; ++i) {
        const DWORD offset = DwordAt(copy + offsetFields[i]);
        // With a block of 0x20 bytes at 0x40, a suffix offset of 0x60 becomes 0x40, while a local
        // path at 0x2D lies before the block and stays.
        if (offset >= blockAt + blockSize)
            PutDword(copy + offsetFields[i], offset - blockSize);
    }
    return result;
}

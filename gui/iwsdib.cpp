#include "gui/iwsdib.h"

#include "foundation/gmem.h"
#include "foundation/msgbox.h"
#include "foundation/resdata.h"
#include "gui/taskresids.h"

#include <climits>

namespace {

// BMP file:
//   file header   14 bytes: "BM", dword file size, two reserved words,
//                 dword offset of the pixel bits from the start of the file
//   info header   dword size, then
//                   12 (core):  word width, word height, word planes, word bit count
//                   40 and up:  long width, long height (negative: top-down),
//                               word planes, word bit count, dword compression,
//                               dword image size, two longs resolution,
//                               dword colours used, dword colours important
//                   108 and up: colour masks, colour space (inside the header)
//                   124:        dword profile offset (from the info header)
//                               at 112, dword profile size at 116
//   masks         three dwords after a 40-byte header with BI_BITFIELDS
//   colour table  colours x RGB triple (core) or RGB quad (blue first)
//   pixel rows    at the bits offset, each padded to 4 bytes
const DWORD FILE_HEADER_SIZE = 14;
const DWORD CORE_HEADER_SIZE = 12;
const DWORD INFO_HEADER_SIZE = 40;
const DWORD V4_HEADER_SIZE = 108;
const DWORD V5_HEADER_SIZE = 124;
const DWORD V5_PROFILE_DATA = 112;
const DWORD V5_PROFILE_SIZE = 116;
const DWORD BITFIELD_MASKS_SIZE = 12;
const DWORD MAX_COLOURS = 256;
// The most bytes a picture's rows may take unpacked, whatever its
// compression: 64 MiB, a 4096 by 4096 picture of 32 bits. No picture of a
// dialog comes near; a header that asks for more is damaged, and GDI would
// have to stretch or unpack rows of that size (a few bytes of run lengths
// can state a picture wider than GDI's own arithmetic holds).
const ULONGLONG MAX_PICTURE_BYTES = 64ull << 20;

WORD WordAt(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD DwordAt(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

bool IsCoreBitCount(WORD bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

bool IsInfoBitCount(WORD bits)
{
    return IsCoreBitCount(bits) || bits == 16 || bits == 32;
}

// The compressions GDI draws from a memory block: plain rows, run lengths
// for 4 and 8 bits (bottom-up only) and bit fields for 16 and 32 bits.
bool IsDrawableCompression(DWORD compression, WORD bits, LONG height)
{
    switch (compression) {
    case BI_RGB:
        return true;
    case BI_RLE8:
        return bits == 8 && height > 0;
    case BI_RLE4:
        return bits == 4 && height > 0;
    case BI_BITFIELDS:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// The fields of either header kind that loading needs.
struct BMPSHAPE {
    LONG width = 0;
    LONG height = 0;
    WORD planes = 0;
    WORD bits = 0;
    DWORD compression = BI_RGB;
    DWORD imageSize = 0;
    DWORD coloursUsed = 0;
};

BMPSHAPE ReadShape(const BYTE* header, DWORD headerSize)
{
    BMPSHAPE shape;
    if (headerSize == CORE_HEADER_SIZE) {
        shape.width = WordAt(header + 4);
        shape.height = WordAt(header + 6);
        shape.planes = WordAt(header + 8);
        shape.bits = WordAt(header + 10);
        return shape;
    }
    shape.width = static_cast<LONG>(DwordAt(header + 4));
    shape.height = static_cast<LONG>(DwordAt(header + 8));
    shape.planes = WordAt(header + 12);
    shape.bits = WordAt(header + 14);
    shape.compression = DwordAt(header + 16);
    shape.imageSize = DwordAt(header + 20);
    shape.coloursUsed = DwordAt(header + 32);
    return shape;
}

bool IsSupportedHeaderSize(DWORD size)
{
    return size == CORE_HEADER_SIZE || size == INFO_HEADER_SIZE || size == V4_HEADER_SIZE || size >= V5_HEADER_SIZE;
}

}  // namespace

IWSDIB::~IWSDIB()
{
    Free();
}

bool IWSDIB::LoadResource(UINT id)
{
    Free();
    const RESDATA resource(id, RT_RCDATA);
    return resource.HasData() && LoadBmpFile(resource.GetData(), resource.GetSize());
}

bool IWSDIB::LoadFromStream(GMEM& stream)
{
    Free();
    DWORD length = 0;
    if (!stream.ReadDword(length) || length > stream.GetSize() - stream.GetPosition())
        return false;
    const BYTE* file = stream.DataAt(stream.GetPosition());
    if (!file || !LoadBmpFile(file, length))
        return false;
    if (stream.Skip(length) && stream.SkipCounted())
        return true;
    Free();
    return false;
}

bool IWSDIB::LoadFromBuffer(HWND owner, GMEM& stream, bool quiet)
{
    if (LoadFromStream(stream))
        return true;
    if (!quiet)
        WarningBoxRes(owner, IDS_BITMAP_CORRUPT);
    return false;
}

void IWSDIB::Free()
{
    if (m_palette)
        DeleteObject(m_palette);
    m_palette = nullptr;
    m_block.clear();
    m_block.shrink_to_fit();
    m_paletteEntries.clear();
    m_bitsOffset = 0;
    m_width = 0;
    m_height = 0;
}

// The file header is checked here; the rest goes to the header block, which
// ReadHeader checks. The block is dropped again when that fails.
bool IWSDIB::LoadBmpFile(const BYTE* data, DWORD size)
{
    Free();
    if (size <= FILE_HEADER_SIZE || data[0] != 'B' || data[1] != 'M' || DwordAt(data + 2) != size)
        return false;
    m_block.assign(data + FILE_HEADER_SIZE, data + size);
    const DWORD givenOffset = DwordAt(data + 10);
    m_bitsOffset = givenOffset > FILE_HEADER_SIZE ? static_cast<int>(givenOffset - FILE_HEADER_SIZE) : 0;
    if (givenOffset > size || !ReadHeader()) {
        Free();
        return false;
    }
    return true;
}

// Checks the information header against the block and sets the size, the
// bits offset and the palette entries. m_bitsOffset comes in as the file's
// own offset (0 when it gives none). A given offset is used as it stands: a
// file may leave a gap between the colour table and the pixels, and the
// pixels are where the file says. Without one the pixels follow the colour
// table (and a profile a version-5 header puts right there).
bool IWSDIB::ReadHeader()
{
    const BYTE* block = m_block.data();
    const DWORD blockSize = static_cast<DWORD>(m_block.size());
    if (blockSize < 4)
        return false;
    const DWORD headerSize = DwordAt(block);
    if (!IsSupportedHeaderSize(headerSize) || headerSize > blockSize)
        return false;
    const bool core = headerSize == CORE_HEADER_SIZE;
    const BMPSHAPE shape = ReadShape(block, headerSize);
    if (shape.width <= 0 || shape.height == 0 || shape.height == LONG_MIN || shape.planes != 1)
        return false;
    if (core ? !IsCoreBitCount(shape.bits) : !IsInfoBitCount(shape.bits))
        return false;
    if (!IsDrawableCompression(shape.compression, shape.bits, shape.height))
        return false;

    const DWORD tableColours = shape.bits <= 8 ? 1u << shape.bits : 0;
    const DWORD colourLimit = shape.bits <= 8 ? tableColours : MAX_COLOURS;
    if (shape.coloursUsed > colourLimit)
        return false;
    const DWORD colours = shape.coloursUsed ? shape.coloursUsed : tableColours;
    const DWORD entrySize = core ? 3 : 4;
    const DWORD tableStart =
        headerSize + (headerSize == INFO_HEADER_SIZE && shape.compression == BI_BITFIELDS ? BITFIELD_MASKS_SIZE : 0);
    const DWORD tableEnd = tableStart + colours * entrySize;

    const ULONGLONG rows = shape.height < 0 ? -static_cast<LONGLONG>(shape.height) : shape.height;
    const ULONGLONG stride = (static_cast<ULONGLONG>(shape.width) * shape.bits + 31) / 32 * 4;
    const bool runLengths = shape.compression == BI_RLE8 || shape.compression == BI_RLE4;
    const ULONGLONG pixelBytes = runLengths ? shape.imageSize : stride * rows;
    if (pixelBytes == 0 || rows > INT_MAX || static_cast<ULONGLONG>(shape.width) > INT_MAX ||
        stride * rows > MAX_PICTURE_BYTES)
        return false;

    DWORD bitsOffset = static_cast<DWORD>(m_bitsOffset);
    if (bitsOffset == 0) {
        bitsOffset = tableEnd;
        if (headerSize >= V5_HEADER_SIZE && DwordAt(block + V5_PROFILE_DATA) == tableEnd)
            bitsOffset += DwordAt(block + V5_PROFILE_SIZE);
    }
    if (bitsOffset < tableEnd || bitsOffset > blockSize || pixelBytes > blockSize - bitsOffset)
        return false;

    m_bitsOffset = static_cast<int>(bitsOffset);
    m_width = static_cast<int>(shape.width);
    m_height = static_cast<int>(rows);
    m_paletteEntries.resize(colours);
    for (DWORD i = 0; i < colours; ++i) {
        const BYTE* entry = block + tableStart + i * entrySize;
        m_paletteEntries[i] = PALETTEENTRY{entry[2], entry[1], entry[0], 0};
    }
    return true;
}

bool IWSDIB::MakePalette(HDC dc)
{
    if (m_palette)
        return true;
    if (m_paletteEntries.empty()) {
        m_palette = CreateHalftonePalette(dc);
        return m_palette != nullptr;
    }
    const size_t count = m_paletteEntries.size();
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    for (size_t i = 0; i < count; ++i)
        palette->palPalEntry[i] = m_paletteEntries[i];
    m_palette = CreatePalette(palette);
    return m_palette != nullptr;
}

bool IWSDIB::Paint(HDC dc, const RECT& rect)
{
    if (!IsLoaded() || !MakePalette(dc))
        return false;
    const HPALETTE previous = SelectPalette(dc, m_palette, TRUE);
    RealizePalette(dc);
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(m_block.data());
    const BYTE* bits = m_block.data() + m_bitsOffset;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int lines;
    if (width == m_width && height == m_height) {
        lines = SetDIBitsToDevice(dc, rect.left, rect.top, width, height, 0, 0, 0, m_height, bits, info,
                                  DIB_RGB_COLORS);
    } else {
        const int previousMode = SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        lines = StretchDIBits(dc, rect.left, rect.top, width, height, 0, 0, m_width, m_height, bits, info,
                              DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(dc, previousMode);
    }
    SelectPalette(dc, previous, TRUE);
    return lines > 0;
}

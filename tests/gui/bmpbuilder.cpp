/*
 * Assembles a bitmap file in memory and, alongside it, the colours a reader should show for it.
 * BuildBmp writes the file header, info header, optional masks, colour table, profile and gap in
 * file order, then the pixels. Sizes and offsets known only later are first written as zero and
 * patched by PutDword. The pixel bytes and the expected colours come from the same formulas over x
 * and y, so the two must be changed together. Rows are generated top-down and reordered when
 * stored.
 */
#include "bmpbuilder.h"

#include <cstdlib>

namespace {

void AppendWord(std::vector<BYTE>& bytes, WORD value)
{
    bytes.push_back(static_cast<BYTE>(value));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

// Low word first, and AppendWord puts the low byte first, so the value lands little-endian as the
// format requires.
void AppendDword(std::vector<BYTE>& bytes, DWORD value)
{
    AppendWord(bytes, static_cast<WORD>(value));
    AppendWord(bytes, static_cast<WORD>(value >> 16));
}

// The odd multipliers give the 256 indexes different values in each channel, so a wrong index
// shows as a wrong colour. Index 0 gives 0x1105C8 and index 1 gives 0x466AE5.
DWORD PaletteColour(DWORD index)
{
    return ((index * 53 + 17) & 0xFF) << 16 | ((index * 101 + 5) & 0xFF) << 8 | ((index * 29 + 200) & 0xFF);
}

// Channels are not masked: they fit a byte up to x = 4 and y = 2, which the default 5 x 3 layout
// just meets. At x = 5 red would be 260 and spill into the top byte.
DWORD DirectColour(int x, int y)
{
    return static_cast<DWORD>(x * 50 + 10) << 16 | static_cast<DWORD>(y * 80 + 20) << 8 |
           static_cast<DWORD>((x + y) * 30 + 5);
}

// 16-bit pixels use full or empty channels only, which every expansion of
// 5 or 6 bits to 8 turns into 0 or 255.
DWORD SixteenBitColour(int x, int y)
{
    return ((x & 1) ? 0xFF0000u : 0) | ((y & 1) ? 0xFF00u : 0) | (((x + y) & 1) ? 0xFFu : 0);
}

// Must follow the same parity rules as SixteenBitColour. At x = 1, y = 0 the pixel is 0xF81F in
// 565 or 0x7C1F in 555, and both stand for 0xFF00FF.
WORD SixteenBitPixel(int x, int y, bool is565)
{
    const WORD red = (x & 1) ? 31 : 0;
    const WORD green = (y & 1) ? (is565 ? 63 : 31) : 0;
    const WORD blue = ((x + y) & 1) ? 31 : 0;
    return is565 ? static_cast<WORD>(red << 11 | green << 5 | blue) : static_cast<WORD>(red << 10 | green << 5 | blue);
}

void AppendInfoHeader(std::vector<BYTE>& bytes, const BMPLAYOUT& layout, DWORD profileAt)
{
    AppendDword(bytes, layout.headerSize);
    // The 12-byte header has 16-bit dimensions and ends after the bit count, with no compression
    // or colours-used field.
    if (layout.headerSize == 12) {
        AppendWord(bytes, static_cast<WORD>(layout.width));
        AppendWord(bytes, static_cast<WORD>(layout.height));
        AppendWord(bytes, layout.planes);
        AppendWord(bytes, layout.bits);
        return;
    }
    AppendDword(bytes, static_cast<DWORD>(layout.width));
    // A negative height keeps its two's complement bits here, which is how the file marks top-down
    // rows.
    AppendDword(bytes, static_cast<DWORD>(layout.height));
    AppendWord(bytes, layout.planes);
    AppendWord(bytes, layout.bits);
    AppendDword(bytes, layout.compression);
    AppendDword(bytes, 0);  // image size: computed by the reader
    AppendDword(bytes, 2835);
    AppendDword(bytes, 2835);
    AppendDword(bytes, layout.coloursUsed);
    AppendDword(bytes, 0);
    const size_t start = bytes.size() - 40;
    // Longer headers begin with the same 40 bytes; the rest is zeroed so that the fields below can
    // be patched in place.
    bytes.resize(start + layout.headerSize, 0);
    if (layout.headerSize >= 108 && layout.compression == BI_BITFIELDS) {
        const bool is565 = layout.bits == 16;
        PutDword(bytes, start + 40, is565 ? 0xF800 : 0xFF0000);
        PutDword(bytes, start + 44, is565 ? 0x07E0 : 0xFF00);
        PutDword(bytes, start + 48, is565 ? 0x001F : 0xFF);
    }
    // The profile offset counts from the start of the info header, not of the file, which is why
    // profileAt leaves out the 14 file header bytes.
    if (layout.headerSize >= 124 && layout.profileSize) {
        PutDword(bytes, start + 56, 0x4D424544);  // 'MBED'
        PutDword(bytes, start + 112, profileAt);
        PutDword(bytes, start + 116, layout.profileSize);
    }
}

// One row of pixels, padded to 4 bytes; appends the colours it shows.
void AppendRow(std::vector<BYTE>& bytes, const BMPLAYOUT& layout, int y, DWORD indexLimit,
               std::vector<DWORD>& shown)
{
    const size_t start = bytes.size();
    int bitPos = 0;
    BYTE pending = 0;
    for (int x = 0; x < layout.width; ++x) {
        if (layout.bits <= 8) {
            const DWORD index = static_cast<DWORD>(x * 3 + y * 7) % indexLimit;
            shown.push_back(PaletteColour(index));
            // The leftmost pixel takes the highest bits. With 4 bits, width 5 and 16 colours, row
            // 0 has indexes 0, 3, 6, 9, 12 and becomes 03 69 C0, then one padding byte. The index
            // must be below 1 << bits or it would overwrite its neighbour.
            pending = static_cast<BYTE>(pending | index << (8 - layout.bits - bitPos));
            bitPos += layout.bits;
            if (bitPos == 8) {
                bytes.push_back(pending);
                pending = 0;
                bitPos = 0;
            }
        } else if (layout.bits == 16) {
            shown.push_back(SixteenBitColour(x, y));
            AppendWord(bytes, SixteenBitPixel(x, y, layout.compression == BI_BITFIELDS));
        } else {
            const DWORD colour = DirectColour(x, y);
            shown.push_back(colour);
            // Stored as blue, green, red, the reverse of how 0x00RRGGBB reads.
            bytes.push_back(static_cast<BYTE>(colour));
            bytes.push_back(static_cast<BYTE>(colour >> 8));
            bytes.push_back(static_cast<BYTE>(colour >> 16));
            if (layout.bits == 32)
                bytes.push_back(0);
        }
    }
    // A row whose pixels don't fill the last byte still has bits waiting in pending.
    if (bitPos)
        bytes.push_back(pending);
    // Counted from this row's start, so the result doesn't depend on what bytes held before. Five
    // 24-bit pixels take 15 bytes and become 16.
    while ((bytes.size() - start) % 4)
        bytes.push_back(0);
}

// Run-length rows: every pixel as a run of one, then end of line; end of bitmap.
std::vector<BYTE> RunLengthRows(const std::vector<BYTE>& plainRows, int width, int rows)
{
    // The plain rows carry padding that must be skipped: width 5 has a stride of 8. For 5 x 3
    // pixels the output is 3 * (10 + 2) + 2 = 38 bytes.
    const size_t stride = (static_cast<size_t>(width) + 3) / 4 * 4;
    std::vector<BYTE> out;
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < width; ++x) {
            out.push_back(1);
            out.push_back(plainRows[row * stride + x]);
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

}  // namespace

// Overwrites four bytes, low byte first. They must already exist, since the vector is neither
// grown nor checked.
void PutDword(std::vector<BYTE>& bytes, size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

BUILTBMP BuildBmp(const BMPLAYOUT& layout)
{
    const bool core = layout.headerSize == 12;
    // Zero colours used means a full table for palette images, such as 16 entries at 4 bits, and
    // no table for deeper ones.
    const DWORD entries = layout.coloursUsed ? layout.coloursUsed : (layout.bits <= 8 ? 1u << layout.bits : 0);
    // A 40-byte header has no room for channel masks, so they follow it; the headers from 108
    // bytes up hold them inside.
    const bool masksAfterHeader = layout.headerSize == 40 && layout.compression == BI_BITFIELDS;
    // Measured from the info header, to serve as the profile's offset. The default layout gives 40
    // + 256 * 4 = 1064.
    const DWORD tableEnd = layout.headerSize + (masksAfterHeader ? 12 : 0) + entries * (core ? 3 : 4);

    BUILTBMP built;
    std::vector<BYTE>& file = built.file;
    file = {'B', 'M'};
    AppendDword(file, 0);  // file size, filled in at the end
    AppendDword(file, 0);
    AppendDword(file, 0);  // bits offset, filled in below
    AppendInfoHeader(file, layout, tableEnd);
    if (masksAfterHeader) {
        const bool is565 = layout.bits == 16;
        AppendDword(file, is565 ? 0xF800 : 0xFF0000);
        AppendDword(file, is565 ? 0x07E0 : 0xFF00);
        AppendDword(file, is565 ? 0x001F : 0xFF);
    }
    for (DWORD i = 0; i < entries; ++i) {
        const DWORD colour = PaletteColour(i);
        file.push_back(static_cast<BYTE>(colour));
        file.push_back(static_cast<BYTE>(colour >> 8));
        file.push_back(static_cast<BYTE>(colour >> 16));
        if (!core)
            file.push_back(0);
    }
    // The profile must directly follow the table to match tableEnd. The pixel offset is taken
    // after both fillers, so it includes the gap.
    file.resize(file.size() + layout.profileSize, 0x5A);
    file.resize(file.size() + layout.gap, 0xEE);
    if (layout.givenOffset)
        PutDword(file, BMP_OFFSET_FIELD, static_cast<DWORD>(file.size()));

    // Rows are made top-down for the expected colours and stored in file order.
    const int rows = std::abs(layout.height);
    DWORD indexLimit = 1;
    // Pixels may use only indexes that the table holds and the bit count can express: 10 entries
    // at 8 bits limit them to 10, 300 entries to 256.
    if (layout.bits <= 8 && entries)
        indexLimit = entries < (1u << layout.bits) ? entries : (1u << layout.bits);
    std::vector<std::vector<BYTE>> stored(rows);
    for (int y = 0; y < rows; ++y)
        AppendRow(stored[y], layout, y, indexLimit, built.expected);
    std::vector<BYTE> pixels;
    for (int i = 0; i < rows; ++i) {
        // A positive height stores the bottom row first; built.expected stays top-down either way.
        const std::vector<BYTE>& row = stored[layout.height < 0 ? i : rows - 1 - i];
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    // Encoding comes after the reordering, so the runs follow file order. The packed length goes
    // into the header's image size field, left at zero until now.
    if (layout.compression == BI_RLE8) {
        pixels = RunLengthRows(pixels, layout.width, rows);
        PutDword(file, BMP_HEADER + 20, static_cast<DWORD>(pixels.size()));
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    PutDword(file, BMP_SIZE_FIELD, static_cast<DWORD>(file.size()));
    return built;
}

#include "bmpbuilder.h"

#include <cstdlib>

namespace {

void AppendWord(std::vector<BYTE>& bytes, WORD value)
{
    bytes.push_back(static_cast<BYTE>(value));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

void AppendDword(std::vector<BYTE>& bytes, DWORD value)
{
    AppendWord(bytes, static_cast<WORD>(value));
    AppendWord(bytes, static_cast<WORD>(value >> 16));
}

DWORD PaletteColour(DWORD index)
{
    return ((index * 53 + 17) & 0xFF) << 16 | ((index * 101 + 5) & 0xFF) << 8 | ((index * 29 + 200) & 0xFF);
}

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

WORD SixteenBitPixel(int x, int y, bool is565)
{
    const WORD red = (x & 1) ? 31 : 0;
    const WORD green = (y & 1) ? (is565 ? 63 : 31) : 0;
    const WORD blue = ((x + y) & 1) ? 31 : 0;
    return is565 ? static_cast<WORD>(red << 11 | green << 5 | blue) : static_cast<WORD>(red << 10 | green << 5 | blue);
}

void AppendInfoHeader(std::vector<BYTE>& bytes, const BMPSPEC& spec, DWORD profileAt)
{
    AppendDword(bytes, spec.headerSize);
    if (spec.headerSize == 12) {
        AppendWord(bytes, static_cast<WORD>(spec.width));
        AppendWord(bytes, static_cast<WORD>(spec.height));
        AppendWord(bytes, spec.planes);
        AppendWord(bytes, spec.bits);
        return;
    }
    AppendDword(bytes, static_cast<DWORD>(spec.width));
    AppendDword(bytes, static_cast<DWORD>(spec.height));
    AppendWord(bytes, spec.planes);
    AppendWord(bytes, spec.bits);
    AppendDword(bytes, spec.compression);
    AppendDword(bytes, 0);  // image size: computed by the reader
    AppendDword(bytes, 2835);
    AppendDword(bytes, 2835);
    AppendDword(bytes, spec.coloursUsed);
    AppendDword(bytes, 0);
    const size_t start = bytes.size() - 40;
    bytes.resize(start + spec.headerSize, 0);
    if (spec.headerSize >= 108 && spec.compression == BI_BITFIELDS) {
        const bool is565 = spec.bits == 16;
        PutDword(bytes, start + 40, is565 ? 0xF800 : 0xFF0000);
        PutDword(bytes, start + 44, is565 ? 0x07E0 : 0xFF00);
        PutDword(bytes, start + 48, is565 ? 0x001F : 0xFF);
    }
    if (spec.headerSize >= 124 && spec.profileSize) {
        PutDword(bytes, start + 56, 0x4D424544);  // 'MBED'
        PutDword(bytes, start + 112, profileAt);
        PutDword(bytes, start + 116, spec.profileSize);
    }
}

// One row of pixels, padded to 4 bytes; appends the colours it shows.
void AppendRow(std::vector<BYTE>& bytes, const BMPSPEC& spec, int y, DWORD indexLimit,
               std::vector<DWORD>& shown)
{
    const size_t start = bytes.size();
    int bitPos = 0;
    BYTE pending = 0;
    for (int x = 0; x < spec.width; ++x) {
        if (spec.bits <= 8) {
            const DWORD index = static_cast<DWORD>(x * 3 + y * 7) % indexLimit;
            shown.push_back(PaletteColour(index));
            pending = static_cast<BYTE>(pending | index << (8 - spec.bits - bitPos));
            bitPos += spec.bits;
            if (bitPos == 8) {
                bytes.push_back(pending);
                pending = 0;
                bitPos = 0;
            }
        } else if (spec.bits == 16) {
            shown.push_back(SixteenBitColour(x, y));
            AppendWord(bytes, SixteenBitPixel(x, y, spec.compression == BI_BITFIELDS));
        } else {
            const DWORD colour = DirectColour(x, y);
            shown.push_back(colour);
            bytes.push_back(static_cast<BYTE>(colour));
            bytes.push_back(static_cast<BYTE>(colour >> 8));
            bytes.push_back(static_cast<BYTE>(colour >> 16));
            if (spec.bits == 32)
                bytes.push_back(0);
        }
    }
    if (bitPos)
        bytes.push_back(pending);
    while ((bytes.size() - start) % 4)
        bytes.push_back(0);
}

// Run-length rows: every pixel as a run of one, then end of line; end of bitmap.
std::vector<BYTE> RunLengthRows(const std::vector<BYTE>& plainRows, int width, int rows)
{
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

void PutDword(std::vector<BYTE>& bytes, size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

BUILTBMP BuildBmp(const BMPSPEC& spec)
{
    const bool core = spec.headerSize == 12;
    const DWORD impliedColours = spec.coloursUsed ? spec.coloursUsed : (spec.bits <= 8 ? 1u << spec.bits : 0);
    const DWORD entries = spec.tableEntries < 0 ? impliedColours : static_cast<DWORD>(spec.tableEntries);
    const bool masksAfterHeader = spec.headerSize == 40 && spec.compression == BI_BITFIELDS;
    const DWORD tableEnd = spec.headerSize + (masksAfterHeader ? 12 : 0) + entries * (core ? 3 : 4);

    BUILTBMP built;
    std::vector<BYTE>& file = built.file;
    file = {'B', 'M'};
    AppendDword(file, 0);  // file size, filled in at the end
    AppendDword(file, 0);
    AppendDword(file, 0);  // bits offset, filled in below
    AppendInfoHeader(file, spec, tableEnd);
    if (masksAfterHeader) {
        const bool is565 = spec.bits == 16;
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
    file.resize(file.size() + spec.profileSize, 0x5A);
    file.resize(file.size() + spec.gap, 0xEE);
    if (spec.givenOffset)
        PutDword(file, BMP_OFFSET_FIELD, static_cast<DWORD>(file.size()));

    // Rows are made top-down for the expected colours and stored in file order.
    const int rows = std::abs(spec.height);
    DWORD indexLimit = 1;
    if (spec.bits <= 8 && entries)
        indexLimit = entries < (1u << spec.bits) ? entries : (1u << spec.bits);
    std::vector<std::vector<BYTE>> stored(rows);
    for (int y = 0; y < rows; ++y)
        AppendRow(stored[y], spec, y, indexLimit, built.expected);
    std::vector<BYTE> pixels;
    for (int i = 0; i < rows; ++i) {
        const std::vector<BYTE>& row = stored[spec.height < 0 ? i : rows - 1 - i];
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    if (spec.compression == BI_RLE8) {
        pixels = RunLengthRows(pixels, spec.width, rows);
        PutDword(file, BMP_HEADER + 20, static_cast<DWORD>(pixels.size()));
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    PutDword(file, BMP_SIZE_FIELD, static_cast<DWORD>(file.size()));
    return built;
}

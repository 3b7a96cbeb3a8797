/*
 * Copies a window's rectangle from the screen into a 32-bit DIB, converts it to RGB rows,
 * compresses these with zlib and writes a PNG with a single IDAT chunk. SaveWindowPng does the
 * capture and hands a copy of the pixels to WritePng; a failed copy, compression or write gives
 * false. The source is the screen, so a window lying on top is captured too.
 */
#include "tests/gui/screenshot.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void PutBigEndian(std::string& out, unsigned long value)
{
    // PNG numbers go most significant byte first: 800 is 0x320 and becomes 00 00 03 20.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// length, type, data, CRC of type and data
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBigEndian(out, static_cast<unsigned long>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBigEndian(out, crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
}

// Rows of RGB pixels, each led by filter byte 0, from a top-down 32-bit BGRX image.
std::string RgbRows(const std::vector<BYTE>& bgrx, int width, int height)
{
    std::string rows;
    // Three bytes a pixel and one filter byte a row: 800 x 600 takes 600 * 2401 = 1440600 bytes.
    rows.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        const BYTE* pixel = &bgrx[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, pixel += 4) {
            rows += static_cast<char>(pixel[2]);
            rows += static_cast<char>(pixel[1]);
            rows += static_cast<char>(pixel[0]);
        }
    }
    return rows;
}

bool WritePng(LPCSTR path, const std::vector<BYTE>& bgrx, int width, int height)
{
    const std::string rows = RgbRows(bgrx, width, height);
    // compressBound gives the largest size the result can have; compress2 then replaces it with
    // the real one, to which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    PutBigEndian(header, static_cast<unsigned long>(width));
    PutBigEndian(header, static_cast<unsigned long>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, deflate, no filter set, no interlace
    std::string file("\x89PNG\r\n\x1a\n", 8);
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", "");
    FILE* out = fopen(path, "wb");
    if (!out)
        return false;
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closing comes first, so the file is closed after a short write too, and an error while
    // flushing counts.
    return fclose(out) == 0 && written;
}

} // namespace

bool SaveWindowPng(HWND window, LPCSTR path)
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return false;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP image = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (image) {
        HGDIOBJ previous = SelectObject(memory, image);
        copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
        GdiFlush();
        SelectObject(memory, previous);
    }
    std::vector<BYTE> pixels;
    if (copied) {
        const BYTE* start = static_cast<const BYTE*>(bits);
        // The bits belong to the bitmap and go with DeleteObject, so they are copied out before
        // it. 32-bit rows have no padding.
        pixels.assign(start, start + static_cast<size_t>(width) * height * 4);
    }
    if (image)
        DeleteObject(image);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied && WritePng(path, pixels, width, height);
}

/*
 * Writes the screen area of a window as a PNG file, building the format by hand and using zlib for
 * compression and checksums. SaveWindowAsPng lets ReadScreen turn the pixels into PNG rows,
 * compresses them, wraps them in chunks in memory and writes the file in one go. The pixels come
 * from the screen, so anything that covers the window is in the picture too.
 */
#include "windowshot.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// PNG stores its numbers with the highest byte first: 640 goes out as 0, 0, 2, 128.
void AppendBigEndian(std::vector<unsigned char>& out, unsigned long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// A PNG chunk: length, type, data, CRC of type and data.
void AppendChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    AppendBigEndian(out, static_cast<unsigned long>(data.size()));
    // The checksum starts here because it must leave out the length field.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
}

// Rows of filter byte 0 and RGB triples, top-down.
bool ReadScreen(const RECT& rect, std::vector<unsigned char>& rows)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, which is the row order PNG needs.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const bool copied = bitmap && BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch, so it is flushed before the bits are read
    // directly.
    GdiFlush();
    if (copied) {
        const unsigned char* pixels = static_cast<const unsigned char*>(bits);
        for (int y = 0; y < height; ++y) {
            rows.push_back(0);
            for (int x = 0; x < width; ++x) {
                // Rows of 32-bit pixels need no padding, so at width 640 the pixel x = 2, y = 1
                // starts at byte 642 * 4 = 2568.
                const unsigned char* bgrx = pixels + (static_cast<size_t>(y) * width + x) * 4;
                rows.insert(rows.end(), {bgrx[2], bgrx[1], bgrx[0]});
            }
        }
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(memory, previous);
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied;
}

}  // namespace

bool SaveWindowAsPng(HWND window, const char* path)
{
    RECT rect;
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    std::vector<unsigned char> rows;
    if (!ReadScreen(rect, rows))
        return false;
    // This is the worst-case size; compress replaces it with the real one, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<unsigned char> header;
    AppendBigEndian(header, static_cast<unsigned long>(rect.right - rect.left));
    AppendBigEndian(header, static_cast<unsigned long>(rect.bottom - rect.top));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});

    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the folder is
    // empty; "output/a.png" gives "output/".
    const std::string folder = std::string(path).substr(0, std::string(path).find_last_of("\\/") + 1);
    if (!folder.empty())
        CreateDirectoryA(folder.c_str(), nullptr);
    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    const bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    // The file is closed first, so that this happens after a short write too and an error in the
    // final flush counts as failure.
    return fclose(file) == 0 && written;
}

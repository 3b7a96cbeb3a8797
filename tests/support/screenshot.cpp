/*
 * Copies a window's rectangle from the screen into a 32-bit bitmap and encodes the pixels as a PNG
 * with zlib. SaveWindowPng first raises the window and gives it time to paint, then reads the
 * screen, takes the pixels out of the GDI bitmap and hands them to WritePng. The PNG is built
 * whole in memory before its file is opened, so a failed compression leaves the path untouched.
 * Because the source is the screen, the image shows what is visible there.
 */
#include "tests/support/screenshot.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// PNG stores its numbers with the highest byte first: 800 (0x320) becomes 00 00 03 20.
void PutBigEndian(std::string& out, unsigned long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// length, type, data, CRC of type and data
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the CRC also covers the four type bytes; IEND thus
    // has length 0 and still a CRC.
    PutBigEndian(out, static_cast<unsigned long>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBigEndian(out, crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
}

// Rows of RGB pixels, each led by filter byte 0, from a top-down 32-bit BGRX image.
std::string RgbRows(const std::vector<BYTE>& bgrx, int width, int height)
{
    std::string rows;
    rows.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        const BYTE* pixel = &bgrx[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, pixel += 4) {
            // Blue comes first in memory, so the colours are taken in reverse order; the fourth
            // byte is dropped.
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
    // An upper limit at first; compress2 replaces it with the size really used, to which the
    // buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    PutBigEndian(header, static_cast<unsigned long>(width));
    PutBigEndian(header, static_cast<unsigned long>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, deflate, no filter set, no interlace
    std::string file("\x89PNG\r\n\x1a\n", 8);
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", "");
    FILE* out = fopen(path, "wb");
    if (!out)
        return false;
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose stands first so that the file is closed even after a short write; buffered bytes may
    // also fail to reach the disk only here.
    return fclose(out) == 0 && written;
}

BOOL CALLBACK NoteLeftToPaint(HWND child, LPARAM found)
{
    if (!GetUpdateRect(child, nullptr, FALSE))
        return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    // FALSE ends the enumeration, as one unpainted child is enough.
    return FALSE;
}

// True while the window or one of its children still has to paint.
bool AnyLeftToPaint(HWND top)
{
    if (GetUpdateRect(top, nullptr, FALSE))
        return true;
    bool left = false;
    EnumChildWindows(top, NoteLeftToPaint, reinterpret_cast<LPARAM>(&left));
    return left;
}

// Windows of test programs running beside this one may lie over the window:
// its top-level window goes above every other one while it is copied, and
// the copy waits until what was uncovered has been painted.
class RAISEDWINDOW {
public:
    explicit RAISEDWINDOW(HWND window) : m_top(GetAncestor(window, GA_ROOT))
    {
        SetWindowPos(m_top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (GetWindowThreadProcessId(m_top, nullptr) == GetCurrentThreadId()) {
            // This thread owns the window and could not paint it while sleeping, so the painting
            // is forced here instead of waited for.
            RedrawWindow(m_top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            return;
        }
        // Another program's window paints when its own thread gets to it.
        for (DWORD waited = 0; waited < PAINT_WAIT_MS && AnyLeftToPaint(m_top); waited += POLL_MS)
            Sleep(POLL_MS);
    }
    ~RAISEDWINDOW() { SetWindowPos(m_top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }
    RAISEDWINDOW(const RAISEDWINDOW&) = delete;
    RAISEDWINDOW& operator=(const RAISEDWINDOW&) = delete;

private:
    static const DWORD PAINT_WAIT_MS = 2000;
    static const DWORD POLL_MS = 20;
    HWND m_top;
};

} // namespace

bool SaveWindowPng(HWND window, LPCSTR path)
{
    // Lives until the function returns, so the window is still raised when the screen is copied.
    const RAISEDWINDOW raised(window);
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
        // GDI may batch its calls; the bits are read directly below, so the copy has to be
        // finished first.
        GdiFlush();
        SelectObject(memory, previous);
    }
    std::vector<BYTE> pixels;
    if (copied) {
        const BYTE* start = static_cast<const BYTE*>(bits);
        // Copied out because deleting the bitmap frees its bits. Rows of 32-bit pixels have no
        // padding, so width * height * 4 bytes are the whole image.
        pixels.assign(start, start + static_cast<size_t>(width) * height * 4);
    }
    if (image)
        DeleteObject(image);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied && WritePng(path, pixels, width, height);
}

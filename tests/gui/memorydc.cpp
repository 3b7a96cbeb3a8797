/*
 * Paints through GDI and reads back through a direct pointer to the same DIB memory, so both
 * readers flush GDI's batched drawing first.
 */
#include "memorydc.h"

MEMORYDC::MEMORYDC(int width, int height, DWORD background)
    : m_width(width), m_height(height), m_dc(CreateCompatibleDC(nullptr))
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<DWORD*>(bits);
    m_previous = SelectObject(m_dc, m_bitmap);
    for (int i = 0; i < width * height; ++i)
        m_bits[i] = background;
}

MEMORYDC::~MEMORYDC()
{
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

DWORD MEMORYDC::Pixel(int x, int y) const
{
    GdiFlush();
    // The top byte of a 32-bit DIB pixel holds no colour, so it is masked off.
    return m_bits[y * m_width + x] & 0xFFFFFF;
}

bool MEMORYDC::IsAll(DWORD colour) const
{
    GdiFlush();
    for (int i = 0; i < m_width * m_height; ++i) {
        if ((m_bits[i] & 0xFFFFFF) != colour)
            return false;
    }
    return true;
}

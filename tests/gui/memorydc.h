// A 32-bit top-down memory bitmap selected into a memory device context, for
// painting into and reading the pixels back exactly.
#ifndef TESTS_GUI_MEMORYDC_H
#define TESTS_GUI_MEMORYDC_H

#include <windows.h>

class MEMORYDC {
public:
    MEMORYDC(int width, int height, DWORD background);
    ~MEMORYDC();
    MEMORYDC(const MEMORYDC&) = delete;
    MEMORYDC& operator=(const MEMORYDC&) = delete;

    HDC Get() const { return m_dc; }
    // 0x00RRGGBB.
    DWORD Pixel(int x, int y) const;
    bool IsAll(DWORD colour) const;

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    DWORD* m_bits = nullptr;
};

#endif

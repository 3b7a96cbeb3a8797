// IWSDIB: one device-independent bitmap loaded from BMP file data, painted
// with its own palette, 1:1 or stretched. IWDIB is the same class under the
// name the dialogs use.
#ifndef GUI_IWSDIB_H
#define GUI_IWSDIB_H

#include <windows.h>

#include <vector>

class GMEM;

class IWSDIB {
public:
    IWSDIB() = default;
    ~IWSDIB();
    IWSDIB(const IWSDIB&) = delete;
    IWSDIB& operator=(const IWSDIB&) = delete;

    // Loaders: false, the bitmap left empty, when the data is not a BMP file
    // this class can show or any of its parts lies outside the data. None of
    // them shows a message.
    // The RCDATA resource id of the resource module, a whole BMP file.
    bool LoadResource(UINT id);
    // A 32-bit length, a BMP file of exactly that length, then one counted
    // field that is skipped. On failure the stream's cursor is undefined.
    bool LoadFromStream(GMEM& stream);
    // LoadFromStream; on failure, unless quiet, warning 574 owned by owner.
    bool LoadFromBuffer(HWND owner, GMEM& stream, bool quiet);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsLoaded() const { return !m_block.empty(); }

    // Draws the picture into rect of dc with its palette realised as a
    // background palette: copied when rect has the picture's size, else
    // stretched with halftoning. False, nothing drawn, without a picture or
    // when no palette can be made.
    bool Paint(HDC dc, const RECT& rect);
    // Frees the picture and its palette; the bitmap is empty afterwards.
    void Free();

private:
    bool LoadBmpFile(const BYTE* data, DWORD size);
    bool ReadHeader();
    bool MakePalette(HDC dc);

    int m_bitsOffset = 0;
    HPALETTE m_palette = nullptr;
    int m_height = 0;
    int m_width = 0;
    // Everything of the file after its 14-byte file header.
    std::vector<BYTE> m_block;
    // One entry per colour-table entry; empty for a picture without one.
    std::vector<PALETTEENTRY> m_paletteEntries;
};

class IWDIB : public IWSDIB {
};

#endif

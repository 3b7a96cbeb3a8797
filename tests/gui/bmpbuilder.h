// Builds BMP files of any header kind, bit count, palette and layout, with
// the colour each pixel must show when painted. Written from the file layout,
// independent of the reader under test.
#ifndef TESTS_GUI_BMPBUILDER_H
#define TESTS_GUI_BMPBUILDER_H

#include <windows.h>

#include <vector>

struct BMPLAYOUT {
    DWORD headerSize = 40;
    WORD bits = 8;
    DWORD compression = BI_RGB;
    // The header's colours-used field; the table holds as many entries as
    // it implies.
    DWORD coloursUsed = 0;
    int width = 5;
    int height = 3;  // negative: top-down rows
    WORD planes = 1;
    // Bytes left free between the colour table and the pixels.
    DWORD gap = 0;
    // False: the file header's bits offset is 0, so the reader must find the pixels.
    bool givenOffset = true;
    // A version-5 header's embedded profile of this size, right after the table.
    DWORD profileSize = 0;
};

struct BUILTBMP {
    std::vector<BYTE> file;
    // Top-down, width x |height|, as 0x00RRGGBB.
    std::vector<DWORD> expected;
};

BUILTBMP BuildBmp(const BMPLAYOUT& layout);

// Offsets inside a built file, for damaging it.
const size_t BMP_SIZE_FIELD = 2;
const size_t BMP_OFFSET_FIELD = 10;
const size_t BMP_HEADER = 14;

void PutDword(std::vector<BYTE>& bytes, size_t at, DWORD value);

#endif

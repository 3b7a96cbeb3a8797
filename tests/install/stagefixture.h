// What the tests of the install messages and the requirements check share:
// a new package to show the messages of, a BMP file drawn here, and the
// attached block of a package that holds one as the messages read it.
#ifndef TESTS_INSTALL_STAGEFIXTURE_H
#define TESTS_INSTALL_STAGEFIXTURE_H

#include "foundation/gmem.h"
#include "packagefiles/iwfile.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// A new package at path, not yet written; null when it cannot be made.
inline std::unique_ptr<IWFILE> NewPackage(const std::string& path)
{
    int result = -1;
    return std::unique_ptr<IWFILE>(
        OpenIWFile(nullptr, path.c_str(), IWMODE_CREATE, REPORT_SHOW, result, nullptr, false, IWKIND_PACKAGE));
}

// An 8-bit BMP file of width x height: two colours in diagonal stripes.
inline std::vector<BYTE> StripedBmp(int width, int height)
{
    const int stride = (width + 3) & ~3;
    const DWORD colours = 2;
    const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    const DWORD size = offset + DWORD(stride * height);
    std::vector<BYTE> file(size);
    BITMAPFILEHEADER header = {0x4D42, size, 0, 0, offset};
    BITMAPINFOHEADER info = {sizeof info, width, height, 1, 8, BI_RGB, DWORD(stride * height), 0, 0, colours, 0};
    const RGBQUAD palette[2] = {{200, 120, 40, 0}, {250, 240, 220, 0}};
    memcpy(file.data(), &header, sizeof header);
    memcpy(file.data() + sizeof header, &info, sizeof info);
    memcpy(file.data() + sizeof header + sizeof info, palette, sizeof palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            file[offset + y * stride + x] = BYTE(((x + y) / 8) % 2);
    return file;
}

// An attached block: the caller's leading fields (an empty count and an
// empty counted field), then the picture's length, the file and an empty
// counted field. A new stream, for IWFILE::SetAttachedBlock to take.
inline GMEM* PictureBlock(const std::vector<BYTE>& file)
{
    GMEM* block = new GMEM;
    block->WriteDword(0);
    block->WriteWord(0);
    block->WriteDword(DWORD(file.size()));
    block->Write(file.data(), DWORD(file.size()));
    block->WriteWord(0);
    return block;
}

#endif

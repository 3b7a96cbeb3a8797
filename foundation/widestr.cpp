#include "foundation/widestr.h"

std::unique_ptr<WCHAR[]> ToWide(LPCSTR text, int byteCount)
{
    if (!text || !*text || byteCount == 0)
        return nullptr;
    const int length = MultiByteToWideChar(CP_ACP, 0, text, byteCount, nullptr, 0);
    if (length <= 0)
        return nullptr;
    // With -1 the terminator is part of the converted text; else one is added.
    std::unique_ptr<WCHAR[]> wide(new WCHAR[length + 1]);
    MultiByteToWideChar(CP_ACP, 0, text, byteCount, wide.get(), length);
    wide[length] = L'\0';
    return wide;
}

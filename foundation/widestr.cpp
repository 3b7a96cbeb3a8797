#include "foundation/widestr.h"

WCHAR* ToWide(LPCSTR text, int byteCount)
{
    if (!text || !*text || byteCount == 0)
        return nullptr;
    const int length = MultiByteToWideChar(CP_ACP, 0, text, byteCount, nullptr, 0);
    if (length <= 0)
        return nullptr;
    // With -1 the terminator is part of the converted text; else one is added.
    WCHAR* wide = new WCHAR[length + 1];
    MultiByteToWideChar(CP_ACP, 0, text, byteCount, wide, length);
    wide[length] = L'\0';
    return wide;
}

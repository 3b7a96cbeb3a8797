#include "instlib/fileversion.h"

#include "foundation/str.h"
#include "foundation/version.h"

#include <cstring>
#include <vector>

namespace {

const char ORIGINAL_NAME_QUERY[] = "\\StringFileInfo\\040904B0\\OriginalFilename";

bool HasOriginalName(const void* block, LPCSTR originalName)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block, ORIGINAL_NAME_QUERY, &value, &length) || !value)
        return false;
    const char* text = static_cast<const char*>(value);
    const STR name(CString(text, static_cast<int>(strnlen(text, length))));
    return name.CompareNoCase(originalName) == 0;
}

} // namespace

bool CheckFileVersion(LPCSTR path, const VERSION* minimum, LPCSTR originalName)
{
    std::vector<BYTE> block;
    if (!ReadVersionInfoBlock(path, block))
        return false;
    if (originalName && *originalName && !HasOriginalName(block.data(), originalName))
        return false;
    if (!minimum)
        return true;
    VERSION version;
    return version.FromVersionBlock(block.data()) && version.IsAtLeast(*minimum);
}

bool IsCommonControlsCurrent(LPCSTR path)
{
    VERSION minimum;
    minimum.SetParts(4, 72, 2106, 4);
    return CheckFileVersion(path, &minimum, nullptr);
}

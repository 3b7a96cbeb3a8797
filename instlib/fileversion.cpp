/*
 * Loads a file's version resource into one byte block and takes both the original name and the
 * file version from it, so a file without that resource fails even when the caller asks for
 * neither test.
 */
#include "instlib/fileversion.h"

#include "foundation/str.h"
#include "foundation/version.h"

#include <vector>

namespace {

const char ORIGINAL_NAME_QUERY[] = "\\StringFileInfo\\040904B0\\OriginalFilename";

bool HasOriginalName(const std::vector<BYTE>& block, LPCSTR originalName)
{
    STR name;
    return QueryVersionText(block, ORIGINAL_NAME_QUERY, name) && name.CompareNoCase(originalName) == 0;
}

} // namespace

bool CheckFileVersion(LPCSTR path, const VERSION* minimum, LPCSTR originalName)
{
    std::vector<BYTE> block;
    if (!ReadVersionInfoBlock(path, block))
        return false;
    if (originalName && *originalName && !HasOriginalName(block, originalName))
        return false;
    if (!minimum)
        return true;
    VERSION version;
    return version.FromVersionBlock(block) && version.IsAtLeast(*minimum);
}

bool IsCommonControlsCurrent(LPCSTR path)
{
    VERSION minimum;
    // Compared part by part, 4.72.3110.0 passes and 4.71.9999.9 fails.
    minimum.SetParts(4, 72, 2106, 4);
    return CheckFileVersion(path, &minimum, nullptr);
}

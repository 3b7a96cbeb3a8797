#include "foundation/displayname.h"

#include "foundation/regkey.h"
#include "foundation/shellfileinfo.h"

#include <memory>

namespace {

// Settings location HKCU\...\Explorer\CabinetState.
const int LOCATION_CABINET_STATE = 13;
// Explorer's cabinet state keeps "show the full path in the title" in bit 0
// of its fifth byte.
const DWORD FULL_PATH_BYTE = 4;
const BYTE FULL_PATH_BIT = 1;

bool ExplorerShowsFullPaths()
{
    const CREGKEY key(LOCATION_CABINET_STATE, false, true);
    const STR name("Settings");
    CREGVAL value(key, &name);
    DWORD size = 0;
    const std::unique_ptr<BYTE[]> bytes(value.GetBinary(&size));
    return bytes && size > FULL_PATH_BYTE && (bytes[FULL_PATH_BYTE] & FULL_PATH_BIT) != 0;
}

}  // namespace

void GetFileDisplayName(LPCSTR path, STR& name, bool fullPath)
{
    name.Empty();
    if (!path || !*path)
        return;
    SHELLFILEINFO info(path, false);
    if (fullPath && ExplorerShowsFullPaths())
        info.GetInfo(&name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    else
        info.GetInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

#include "mfc/afxapp.h"

#include <string>

namespace {

bool g_hasAppName = false;

// Made on first use, so that loading a DLL built with this runs nothing.
std::string& AppName()
{
    static std::string name;
    return name;
}

} // namespace

LPCSTR AfxGetAppName() { return g_hasAppName ? AppName().c_str() : nullptr; }

void AfxSetAppName(LPCSTR name)
{
    g_hasAppName = name != nullptr;
    AppName() = name ? name : "";
}

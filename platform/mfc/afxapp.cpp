#include "mfc/afxapp.h"

#include <string>

namespace {

std::string g_appName;
bool g_hasAppName = false;

} // namespace

LPCSTR AfxGetAppName() { return g_hasAppName ? g_appName.c_str() : nullptr; }

void AfxSetAppName(LPCSTR name)
{
    g_hasAppName = name != nullptr;
    g_appName = name ? name : "";
}

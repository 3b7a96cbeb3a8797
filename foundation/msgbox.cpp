#include "foundation/msgbox.h"

namespace {

MESSAGEBOXSINK g_sink = nullptr;

HWND UsableOwner(HWND owner)
{
    if (!owner || !IsWindow(owner) || !IsWindowVisible(owner) || IsIconic(owner))
        return nullptr;
    return owner;
}

} // namespace

MESSAGEBOXSINK SetMessageBoxSink(MESSAGEBOXSINK sink)
{
    MESSAGEBOXSINK previous = g_sink;
    g_sink = sink;
    return previous;
}

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    owner = UsableOwner(owner);
    if (owner)
        SetForegroundWindow(owner);
    else
        type |= MB_SETFOREGROUND;
    if (g_sink)
        return g_sink(owner, text, caption, type);
    return MessageBoxA(owner, text, caption, type);
}

bool WarningBox(HWND owner, LPCSTR text)
{
    ShowMessageBox(owner, text, nullptr, MB_ICONWARNING);
    return false;
}

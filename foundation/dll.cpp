/*
 * Load maps the module and then has BindEntries resolve addresses through GetProc; a failed
 * binding releases the module, so a loaded object has the entry points its class requires. Unload
 * clears the handle, so a repeated call or the destructor finds nothing left to free.
 * FlashDialogWindow builds on this, choosing its fallback when the load fails.
 */
#include "foundation/dll.h"

#include "foundation/errormode.h"
#include "foundation/version.h"

#include <shlwapi.h>

DLL::~DLL() { Unload(); }

bool DLL::Load()
{
    if (IsLoaded())
        return true;
    {
        ERRORMODEGUARD quiet;
        m_module = LoadLibraryA(m_fileName);
    }
    if (m_module && !BindEntries())
        Unload();
    return IsLoaded();
}

FARPROC DLL::GetProc(LPCSTR name) const
{
    return m_module ? GetProcAddress(m_module, name) : nullptr;
}

void DLL::Unload()
{
    if (!m_module)
        return;
    FreeLibrary(m_module);
    m_module = nullptr;
}

bool DLL::GetVersion(VERSION& version)
{
    version.Reset();
    if (!Load())
        return false;
    const auto getVersion = ProcCast<DLLGETVERSIONPROC>(GetProc("DllGetVersion"));
    DLLVERSIONINFO info{};
    // DllGetVersion reads cbSize to learn which structure it was given, so it must be set before
    // the call.
    info.cbSize = sizeof(info);
    if (!getVersion || FAILED(getVersion(&info)))
        return false;
    version.SetParts(info.dwMajorVersion, info.dwMinorVersion, 0, 0);
    return true;
}

bool USER32::BindEntries()
{
    m_flashWindowEx = ProcCast<FLASHWINDOWEX>(GetProc("FlashWindowEx"));
    return m_flashWindowEx != nullptr;
}

void FlashDialogWindow(HWND dialog)
{
    if (!IsWindow(dialog))
        return;
    USER32 user32;
    // The pointer is usable only while user32 holds the module, so the object must outlive the
    // flash call.
    const USER32::FLASHWINDOWEX flash = user32.Load() ? user32.GetFlashWindowEx() : nullptr;
    if (!flash) {
        SetForegroundWindow(dialog);
        return;
    }
    FLASHWINFO info{};
    info.cbSize = sizeof(info);
    info.hwnd = dialog;
    info.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    info.uCount = 0;
    info.dwTimeout = 0;
    flash(&info);
}

// Late binding of a DLL's entry points: DLL owns the module it loads and frees
// it when destroyed; derived classes look up their entry points in BindEntries.
#ifndef FOUNDATION_DLL_H
#define FOUNDATION_DLL_H

#include "foundation/str.h"

#include <windows.h>

class VERSION;

// An entry point as the function type it has; GetProcAddress's own type
// stands for any function.
template <typename PROC>
PROC ProcCast(FARPROC address)
{
    return reinterpret_cast<PROC>(reinterpret_cast<void*>(address));
}

class DLL {
public:
    explicit DLL(LPCSTR fileName) : m_fileName(fileName) {}
    virtual ~DLL();
    DLL(const DLL&) = delete;
    DLL& operator=(const DLL&) = delete;

    // Loads the library (no critical-error boxes) unless it is loaded; a
    // library whose BindEntries fails is freed again. True when loaded.
    bool Load();
    // The entry point, null when it is missing or the library is not loaded.
    FARPROC GetProc(LPCSTR name) const;
    void Unload();
    bool IsLoaded() const { return m_module != nullptr; }
    const STR& GetFileName() const { return m_fileName; }

    // Loads the library and asks its DllGetVersion: major.minor.0.0 and true,
    // else version unset and false.
    bool GetVersion(VERSION& version);

protected:
    // Looks up the entry points after loading; false makes the load fail.
    virtual bool BindEntries() { return true; }

private:
    HMODULE m_module = nullptr;
    STR m_fileName;
};

// USER32.DLL with FlashWindowEx, which the oldest systems lack.
class USER32 : public DLL {
public:
    typedef BOOL(WINAPI* FLASHWINDOWEX)(PFLASHWINFO info);

    USER32() : DLL("USER32.DLL") {}

    // Null unless loaded.
    FLASHWINDOWEX GetFlashWindowEx() const { return IsLoaded() ? m_flashWindowEx : nullptr; }

protected:
    bool BindEntries() override;

private:
    FLASHWINDOWEX m_flashWindowEx = nullptr;
};

// Draws the user to a dialog: flashes its caption and taskbar button until it
// comes to the foreground, or, without FlashWindowEx, brings it there. Does
// nothing for a window that does not exist.
void FlashDialogWindow(HWND dialog);

#endif

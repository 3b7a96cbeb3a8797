/*
 * Sets one icon resource as both the big and small icon; if loading fails, the dialog stays
 * unchanged.
 */
#include "install/dlgicons.h"

#include "mfc/afxwin.h"

void SetInstallDialogIcons(HWND dialog)
{
    HICON icon = LoadIconA(AfxGetResourceHandle(), "A");
    if (!icon)
        return;
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

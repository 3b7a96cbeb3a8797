/*
 * Reads and changes dialog controls by their id, through the dialog's window handle. The functions
 * keep no state and look the control up anew on each call. Text reading branches on the control: a
 * drop-down list is asked for its selected item, another control for its window text.
 */
#include "gui/dlgcontrols.h"

#include "foundation/msgbox.h"
#include "mfc/afxwin.h"

namespace {

// "combobox" of any case, with the drop-down list style.
bool IsDropDownList(HWND control)
{
    char className[16] = "";
    GetClassNameA(control, className, sizeof className);
    // CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so both bits must be compared;
    // testing a single bit would accept other styles too.
    return lstrcmpiA(className, "combobox") == 0 &&
           (GetWindowLongA(control, GWL_STYLE) & 3) == CBS_DROPDOWNLIST;
}

void GetSelectedItemText(HWND combo, STR& text)
{
    text.Empty();
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return;
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length == CB_ERR)
        return;
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(text.GetBufferSetLength(static_cast<int>(length))));
    // Sets the string's length again from the terminating NUL that CB_GETLBTEXT wrote.
    text.ReleaseBuffer();
}

} // namespace

void EnableDialogControl(CWnd& dialog, int id, bool enable)
{
    HWND control = GetDlgItem(dialog.m_hWnd, id);
    if (control)
        EnableWindow(control, enable);
}

void GetDialogControlText(CWnd& dialog, int id, STR& text)
{
    text.Empty();
    HWND control = GetDlgItem(dialog.m_hWnd, id);
    if (!control)
        return;
    if (IsDropDownList(control)) {
        GetSelectedItemText(control, text);
        return;
    }
    CWnd::FromHandle(control)->GetWindowText(text);
}

void SetDialogControlText(CWnd& dialog, int id, LPCSTR text) { SetDlgItemTextA(dialog.m_hWnd, id, text); }

bool IsDialogButtonChecked(CWnd& dialog, int id) { return IsDlgButtonChecked(dialog.m_hWnd, id) != BST_UNCHECKED; }

void FocusDialogControl(CWnd& dialog, int id)
{
    HWND control = GetDlgItem(dialog.m_hWnd, id);
    // TRUE says that WPARAM is a window handle; with FALSE it would be a direction.
    if (control)
        SendMessageA(dialog.m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void WarnDialogUser(CWnd& dialog, LPCSTR text) { WarningBox(dialog.m_hWnd, text); }

bool ShowAppHelp(HWND window, UINT command, ULONG_PTR data)
{
    CWinApp* app = AfxGetApp();
    return app && app->CallWinHelp(window, command, data);
}

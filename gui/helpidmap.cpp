/*
 * Answers the help messages of one window from its controls' context help ids. The tables are
 * entered first, then ApplyToControls writes the ids to the existing controls, where later lookups
 * read them. TrackF1 must see a key press before the WM_HELP it causes, as m_f1Pressed makes
 * OnHelpInfo choose the window's own help.
 */
#include "gui/helpidmap.h"

#include "gui/dlgcontrols.h"
#include "mfc/afxdlgs.h"

const HELPIDPAIR DEFAULT_DIALOG_HELP_IDS[] = {{IDOK, 2097}, {IDCANCEL, 2098}, {IDHELP, 3027}, {ID_HELP, 3027}, {0, 0}};

namespace {

// Windows reports 0 for no help id, and this code uses -1.
bool IsHelpId(DWORD id) { return id != 0 && id != static_cast<DWORD>(-1); }

} // namespace

void HELPIDMAP::AddTable(const HELPIDPAIR* table)
{
    // emplace leaves an existing entry alone, so a table that is to override another must be added
    // before it.
    for (; table->controlId != 0; ++table)
        m_ids.emplace(table->controlId, table->helpId);
}

void HELPIDMAP::ApplyToControls() const
{
    for (const auto& entry : m_ids) {
        HWND control = GetDlgItem(m_window->m_hWnd, entry.first);
        if (control)
            SetWindowContextHelpId(control, static_cast<DWORD>(entry.second));
    }
}

void HELPIDMAP::TrackF1(const MSG* message)
{
    // GetKeyState is negative while the key is down.
    if (message->message == WM_KEYDOWN && message->wParam == VK_F1 && GetKeyState(VK_SHIFT) >= 0)
        m_f1Pressed = true;
}

int HELPIDMAP::GetHelpId(int controlId) const
{
    const auto found = m_ids.find(controlId);
    return found == m_ids.end() ? -1 : found->second;
}

bool HELPIDMAP::ShowWindowHelp(int windowHelpId)
{
    DWORD id = static_cast<DWORD>(windowHelpId);
    if (!IsHelpId(id))
        id = m_window->GetWindowContextHelpId();
    if (!IsHelpId(id))
        return false;
    ShowAppHelp(m_window->m_hWnd, HELP_CONTEXT, id);
    return true;
}

bool HELPIDMAP::OnHelpInfo(const HELPINFO* info, int windowHelpId)
{
    if (info->iContextType != HELPINFO_WINDOW)
        return false;
    if (m_f1Pressed) {
        // Cleared at once, so that the next help request can concern a control again.
        m_f1Pressed = false;
        return ShowWindowHelp(windowHelpId);
    }
    const DWORD id = static_cast<DWORD>(info->dwContextId);
    if (!IsHelpId(id) || info->hItemHandle == m_window->m_hWnd)
        return ShowWindowHelp(windowHelpId);
    if (id == static_cast<DWORD>(windowHelpId)) {
        ShowAppHelp(m_window->m_hWnd, HELP_CONTEXT, id);
        return true;
    }
    // Control id and help id, closed by a pair of zeros as WinHelp expects.
    DWORD pairs[] = {static_cast<DWORD>(info->iCtrlId), id, 0, 0};
    ShowAppHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pairs));
    return true;
}

HWND HELPIDMAP::FindChildAt(CPoint point) const
{
    HWND best = nullptr;
    long long bestArea = 0;
    // Children can overlap: inside a group box of 200 x 100 (20000) a button of 50 x 20 (1000)
    // wins. Of equal areas the first in Z order stays.
    for (HWND child = GetWindow(m_window->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        CRect rect;
        GetWindowRect(child, &rect);
        const long long area = static_cast<long long>(rect.Width()) * rect.Height();
        if (rect.PtInRect(point) && (!best || area < bestArea)) {
            best = child;
            bestArea = area;
        }
    }
    return best;
}

void HELPIDMAP::OnHelpMessage(CWnd* window, CPoint point)
{
    HWND control = window ? window->m_hWnd : nullptr;
    // Windows sends a click on a disabled control to its parent, so the child is looked for by
    // position.
    if (control == m_window->m_hWnd)
        control = FindChildAt(point);
    if (!control)
        return;
    const int controlId = GetDlgCtrlID(control);
    const DWORD helpId = GetWindowContextHelpId(control);
    if (controlId == 0 || controlId == 0xFFFF || !IsHelpId(helpId))
        return;
    DWORD pairs[] = {static_cast<DWORD>(controlId), helpId, 0, 0};
    // The menu key: the pop-up appears at the control, where the cursor goes meanwhile.
    const bool fromKeyboard = point == CPoint(-1, -1);
    POINT cursor = {0, 0};
    if (fromKeyboard) {
        GetCursorPos(&cursor);
        CRect rect;
        GetWindowRect(control, &rect);
        SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
    }
    ShowAppHelp(control, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pairs));
    if (fromKeyboard)
        SetCursorPos(cursor.x, cursor.y);
}

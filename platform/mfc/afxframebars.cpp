// The frame's side of its control bars: layout, docking, showing and hiding,
// and keeping menus and buttons in step with the update handlers.
#include "mfc/afxbars.h"
#include "mfc/afxframe.h"

#include <algorithm>
#include <vector>

namespace {

// The order is a preference: DockControlBar takes the first side here that is allowed.
const DWORD SIDES_IN_ORDER[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// The frame's shown bars, in the order they were made.
std::vector<CControlBar*> ShownBars(HWND frame)
{
    std::vector<CControlBar*> bars;
    for (HWND child = ::GetWindow(frame, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Children without a permanent object, or of another class such as the pane, come out null
        // and are skipped.
        CControlBar* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(child));
        if (bar && ::IsWindowVisible(child))
            bars.push_back(bar);
    }
    return bars;
}

// Gives bar its strip of the free rectangle's edge and takes it from free.
void PlaceBar(CControlBar* bar, CRect& free)
{
    // Only the thickness is used, cy at the top and bottom and cx at the sides; the length comes
    // from the free rectangle.
    const CSize size = bar->CalcFixedLayout(TRUE, bar->IsHorzDocked());
    CRect place = free;
    switch (bar->GetDockedSide()) {
    case CBRS_ALIGN_BOTTOM:
        // With free from 0 to 600 and a bar 20 high, the bar gets 580 to 600 and free ends at 580.
        // If only 10 are left, the limit gives the bar those 10 and free becomes empty, never
        // inverted. The other sides work alike.
        place.top = free.bottom = std::max(free.top, free.bottom - size.cy);
        break;
    case CBRS_ALIGN_LEFT:
        place.right = free.left = std::min(free.right, free.left + size.cx);
        break;
    case CBRS_ALIGN_RIGHT:
        place.left = free.right = std::max(free.left, free.right - size.cx);
        break;
    // The top, and also whatever matches none of the sides above.
    default:
        place.bottom = free.top = std::min(free.bottom, free.top + size.cy);
        break;
    }
    bar->MoveWindow(place);
}

// Which pass of the layout places bar: status bars first, so that they keep
// the frame's whole width.
int LayoutPass(const CControlBar* bar)
{
    // The class decides before the side does, so a status bar is in pass 0 wherever it is docked.
    if (bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
        return 0;
    return bar->IsHorzDocked() ? 1 : 2;
}

} // namespace

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    CRect free;
    GetClientRect(free);
    const std::vector<CControlBar*> bars = ShownBars(m_hWnd);
    // Each pass works on what the earlier ones left. In a client area of 800 by 600 with a status
    // bar 20 high, a tool bar 30 high and a left bar 100 wide, the pane ends up at (100, 30), 700
    // wide and 550 high.
    for (int pass = 0; pass < 3; ++pass) {
        for (CControlBar* bar : bars) {
            if (LayoutPass(bar) == pass)
                PlaceBar(bar, free);
        }
    }
    const HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (pane)
        ::MoveWindow(pane, free.left, free.top, free.Width(), free.Height(), TRUE);
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* bar)
{
    if (!bar)
        return;
    const DWORD allowed = bar->GetDockingSides() & m_dwDockStyle;
    // A bar on the left that allows left and top, in a frame that allows top and bottom, has only
    // top in allowed; its own side drops out as 0 and the loop picks top.
    DWORD side = bar->GetDockedSide() & allowed;
    for (DWORD candidate : SIDES_IN_ORDER) {
        if (!side && (allowed & candidate))
            side = candidate;
    }
    if (!side)
        return;
    // Only the alignment bits are exchanged; the bar's other style bits must survive.
    bar->SetBarStyle((bar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | side);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (!bar)
        return;
    // SW_SHOWNA shows the bar without activating it.
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // OnIdleUpdateCmdUI picks the flag up, so several delayed calls in a row cost one layout.
    if (delay)
        m_bDelayedLayout = TRUE;
    else
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    CWnd* child = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(id)));
    return DYNAMIC_DOWNCAST(CControlBar, child);
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CControlBar* bar = GetControlBar(id);
    // FALSE marks the command as not handled, and routing goes on to the application.
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui)
{
    CControlBar* bar = GetControlBar(ui->m_nID);
    if (!bar) {
        ui->ContinueRouting();
        return;
    }
    ui->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::OnInitMenuPopup(HMENU popup, UINT, BOOL sysMenu)
{
    if (sysMenu)
        return;
    CCmdUI ui;
    ui.m_hMenu = popup;
    const int count = ::GetMenuItemCount(popup);
    // The count is -1 on failure; unlimited, it would turn into a huge unsigned maximum.
    ui.m_nIndexMax = static_cast<UINT>(std::max(count, 0));
    for (int index = 0; index < count; ++index) {
        const UINT id = ::GetMenuItemID(popup, index);
        // Separators have id 0, popups -1.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        ui.m_nIndex = static_cast<UINT>(index);
        ui.m_nID = id;
        ui.m_hSubMenu = nullptr;
        ui.DoUpdate(this, TRUE);
    }
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    CWnd* statusBar = GetMessageBar();
    if (!statusBar)
        return;
    // Windows reports a closed menu with these flags and a null menu handle.
    const bool closed = flags == 0xFFFF && !menu;
    if (closed) {
        if (m_bShowingMenuPrompt)
            SetMessageText(m_textBeforeMenu);
        m_bShowingMenuPrompt = FALSE;
        return;
    }
    // Saved for the first item only; later the bar already holds a prompt, which would replace the
    // text to be restored.
    if (!m_bShowingMenuPrompt)
        statusBar->GetWindowText(m_textBeforeMenu);
    m_bShowingMenuPrompt = TRUE;
    // Popups, separators and the system menu have nothing to explain.
    const bool command = !(flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU));
    SetMessageText(command ? AfxLoadCommandText(item, 0) : CString());
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (m_bDelayedLayout) {
        // Cleared before the layout, so that a delay requested during it is kept for the next
        // idle.
        m_bDelayedLayout = FALSE;
        RecalcLayout();
    }
    for (CControlBar* bar : ShownBars(m_hWnd))
        bar->OnUpdateCmdUI(this, static_cast<BOOL>(wParam));
    return 0;
}

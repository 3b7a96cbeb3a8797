/*
 * Turns a bar's style bits into a frame around its client area: the borders and, with
 * CBRS_GRIPPER, a grip on the leading edge. NonClientRect alone works out these widths; the layout
 * size, WM_NCCALCSIZE and WM_NCPAINT all take them from it, so the room reserved and the room
 * painted agree. SetBarStyle has an existing window recalculate its frame after a change, while
 * idle messages go on to OnUpdateCmdUI with the parent frame.
 */
#include "mfc/afxbars.h"

#include "mfc/afxframe.h"
#include "mfc/afxhandles.h"

#include <algorithm>

namespace {

// What the grip takes from the bar's leading edge, and where it is drawn.
const int GRIP_ROOM = 8;
const int GRIP_OFFSET = 2;
const int GRIP_THICKNESS = 3;
const int GRIP_END_GAP = 3;

} // namespace

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
END_MESSAGE_MAP()

void CControlBar::SetBarStyle(DWORD style)
{
    const DWORD old = m_dwStyle;
    // Bits outside CBRS_ALL are dropped before the comparison, so a call that differs only in
    // those changes nothing and repaints nothing.
    m_dwStyle = style & CBRS_ALL;
    if (old == m_dwStyle)
        return;
    OnBarStyleChange(old, m_dwStyle);
    // The grip and its side live in the non-client area.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::EnableDocking(DWORD dockStyle)
{
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

DWORD CControlBar::GetDockedSide() const
{
    // With several side bits set the first in this order wins: top and left together give top.
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
        if (m_dwStyle & side)
            return side;
    }
    return 0;
}

BOOL CControlBar::IsHorzDocked() const
{
    const DWORD side = GetDockedSide();
    // A bar without a side (0) passes both tests and so counts as horizontal, which puts its grip
    // on the left.
    return side != CBRS_ALIGN_LEFT && side != CBRS_ALIGN_RIGHT;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    const CRect room = NonClientRect();
    // The CRect holds four widths, not a position, so they are added: borders of 1 and a grip on
    // the left give 9 + 1 = 10 for cx.
    CSize size(room.left + room.right, room.top + room.bottom);
    if (stretch) {
        if (horz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

DWORD CControlBar::TakeBarStyle(DWORD style)
{
    // Unlike SetBarStyle this neither calls OnBarStyleChange nor touches the window; the caller
    // gets back the bits that are not the bar's.
    m_dwStyle = style & CBRS_ALL;
    return style & ~static_cast<DWORD>(CBRS_ALL);
}

CFrameWnd* CControlBar::GetParentFrame() const
{
    CWnd* parent = FromHandlePermanent(::GetParent(m_hWnd));
    return DYNAMIC_DOWNCAST(CFrameWnd, parent);
}

CRect CControlBar::NonClientRect() const
{
    CRect room = m_borders;
    if (m_dwStyle & CBRS_GRIPPER) {
        if (IsHorzDocked())
            room.left += GRIP_ROOM;
        else
            room.top += GRIP_ROOM;
    }
    return room;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    CFrameWnd* frame = GetParentFrame();
    if (frame && IsWindowVisible())
        OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CControlBar::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    // The default handling comes first, as it turns the proposed window rectangle into the client
    // rectangle that is narrowed below.
    const LRESULT result = Default();
    RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    const CRect room = NonClientRect();
    client->left += room.left;
    client->top += room.top;
    // A window smaller than its frame gets an empty client area, not an inverted one: left 9 and
    // right 4 become 9 and 9.
    client->right = std::max(client->left, client->right - room.right);
    client->bottom = std::max(client->top, client->bottom - room.bottom);
    return result;
}

LRESULT CControlBar::OnNcPaint(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    const CRect room = NonClientRect();
    if (room.left == 0 && room.top == 0 && room.right == 0 && room.bottom == 0)
        return result;
    const CClientDCHandle windowDC = CClientDCHandle::OfWholeWindow(m_hWnd);
    const HDC dc = windowDC.Get();
    CRect window;
    GetWindowRect(window);
    // The window DC counts from the window's own corner, so the screen rectangle is moved to 0,0.
    window.OffsetRect(-window.left, -window.top);
    // The face around the client area; the client draws itself.
    ::ExcludeClipRect(dc, room.left, room.top, window.right - room.right, window.bottom - room.bottom);
    ::FillRect(dc, window, ::GetSysColorBrush(COLOR_BTNFACE));
    if (m_dwStyle & CBRS_GRIPPER) {
        // With no left border the grip covers x from 2 to 5, inside the 8 that NonClientRect
        // reserves.
        CRect grip = IsHorzDocked() ? CRect(m_borders.left + GRIP_OFFSET, GRIP_END_GAP,
                                            m_borders.left + GRIP_OFFSET + GRIP_THICKNESS, window.bottom - GRIP_END_GAP)
                                    : CRect(GRIP_END_GAP, m_borders.top + GRIP_OFFSET, window.right - GRIP_END_GAP,
                                            m_borders.top + GRIP_OFFSET + GRIP_THICKNESS);
        ::DrawEdge(dc, grip, BDR_RAISEDINNER, BF_RECT);
    }
    return result;
}

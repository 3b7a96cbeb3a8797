/*
 * Divides a window into a grid of panes with movable bars between them. CreateStatic fixes the
 * grid and must come before CreateView, which fills a cell. RecalcLayout turns the ideal sizes in
 * m_pRowInfo and m_pColInfo into current ones, from which CellRect, drawing, hit testing and the
 * drag limits all follow. Mouse and keyboard moves share one path: StartTracking shows an inverted
 * band, the input handlers shift it, and StopTracking removes it and, if the move is accepted,
 * stores new ideal sizes and lays out again. Commands and notifications not handled here go on to
 * the parent window.
 */
#include "mfc/afxsplit.h"

#include "mfc/afxhandles.h"
#include "mfc/afxres.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETFOCUS()
    ON_WM_KEYDOWN()
    ON_COMMAND(ID_WINDOW_SPLIT, OnWindowSplit)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_SPLIT, OnUpdateWindowSplit)
END_MESSAGE_MAP()

namespace {

// How far one arrow key moves a split bar.
const int KEY_STEP = 8;

} // namespace

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id)
{
    // The limit of 16 comes from the pane ids, which count 16 columns to a row: row 15, column 15
    // gives 0xE900 + 255 = 0xE9FF, the last id of the range.
    if (m_hWnd || rows < 1 || rows > 16 || cols < 1 || cols > 16)
        return FALSE;
    m_nMaxRows = m_nRows = rows;
    m_nMaxCols = m_nCols = cols;
    // The size records must exist before the window does, because a WM_SIZE during creation can
    // already reach RecalcLayout, which indexes them.
    m_pRowInfo.assign(rows, CRowColInfo{0, 0, 0});
    m_pColInfo.assign(cols, CRowColInfo{0, 0, 0});
    const RECT rect = {0, 0, 0, 0};
    return Create(nullptr, nullptr, style | WS_CLIPCHILDREN, rect, parent, id);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || GetPane(row, col) || !viewClass)
        return FALSE;
    // A row has one height and a column one width, so the pane made last decides: heights 100 and
    // then 150 in the same row leave 150.
    m_pRowInfo[row].nIdealSize = initialSize.cy;
    m_pColInfo[col].nIdealSize = initialSize.cx;
    CObject* object = viewClass->CreateObject();
    // The cast also covers a null object, from a class that cannot be made dynamically; deleting
    // null does nothing.
    CWnd* pane = dynamic_cast<CWnd*>(object);
    if (!pane) {
        delete object;
        return FALSE;
    }
    const RECT rect = {0, 0, initialSize.cx, initialSize.cy};
    // A pane that fails its creation has been through PostNcDestroy, where
    // a view deletes itself.
    return pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, IdFromRowCol(row, col), context);
}

void CSplitterWnd::GetRowInfo(int row, int& cur, int& min) const
{
    // The index is not checked here or in the three methods below, so callers must stay within the
    // row and column counts.
    cur = m_pRowInfo[row].nCurSize;
    min = m_pRowInfo[row].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int min)
{
    // Only records the sizes; the panes move at the next RecalcLayout.
    m_pRowInfo[row].nIdealSize = ideal;
    m_pRowInfo[row].nMinSize = min;
}

void CSplitterWnd::GetColumnInfo(int col, int& cur, int& min) const
{
    cur = m_pColInfo[col].nCurSize;
    min = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int min)
{
    m_pColInfo[col].nIdealSize = ideal;
    m_pColInfo[col].nMinSize = min;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (!m_hWnd)
        return nullptr;
    // No list of panes is kept: the child id is the only record, so a destroyed pane drops out by
    // itself. Column 16 of row 0 would have the same id as column 0 of row 1, so the arguments
    // must be in range.
    const HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return pane ? CWnd::FromHandle(pane) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* wnd, int* row, int* col) const
{
    if (!wnd || !wnd->m_hWnd || ::GetParent(wnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Undoes IdFromRowCol: id 0xE912 gives place 18, which is row 1, column 2.
    const int place = ::GetDlgCtrlID(wnd->m_hWnd) - AFX_IDW_PANE_FIRST;
    if (place < 0 || place / 16 >= m_nRows || place % 16 >= m_nCols)
        return FALSE;
    if (row)
        *row = place / 16;
    if (col)
        *col = place % 16;
    return TRUE;
}

// Hands out extent from the first entry on. With extent 200, gap 4 and ideals 80, 80 and 50, the
// sizes become 80, 80 and 32, the last taking what is left. With extent 100 they become 80, 12 and
// 0. Minimum sizes play no part here; they only limit a moving bar, in BarLimits.
void CSplitterWnd::LayoutRowCol(CRowColInfo* info, int count, int extent, int gap)
{
    int remaining = extent;
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        const int room = std::max(0, last ? remaining : remaining - gap);
        info[i].nCurSize = last ? room : std::min(std::max(0, info[i].nIdealSize), room);
        remaining -= info[i].nCurSize + gap;
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd || m_nRows == 0)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    LayoutRowCol(m_pRowInfo.data(), m_nRows, client.bottom, m_cySplitter);
    LayoutRowCol(m_pColInfo.data(), m_nCols, client.right, m_cxSplitter);
    // Collects the moves so that the panes change place together rather than one after another.
    HDWP positions = ::BeginDeferWindowPos(m_nRows * m_nCols);
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            const HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
            if (!pane || !positions)
                continue;
            const RECT cell = CellRect(row, col);
            // Leaves the border free on both sides for the sunken edge, and stops at 0 when the
            // cell is narrower than its two borders.
            const int width = std::max(0, static_cast<int>(cell.right - cell.left) - 2 * m_cxBorder);
            const int height = std::max(0, static_cast<int>(cell.bottom - cell.top) - 2 * m_cyBorder);
            // The call may return a different handle, or null on failure. After a null the
            // remaining panes are skipped and there is nothing left to end.
            positions = ::DeferWindowPos(positions, pane, nullptr, cell.left + m_cxBorder, cell.top + m_cyBorder,
                                         width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (positions)
        ::EndDeferWindowPos(positions);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Adds up the current sizes and gaps before the cell, so it reflects the last layout. With row
// heights 100 and 60 and a gap of 4, row 1 runs from 104 to 164.
RECT CSplitterWnd::CellRect(int row, int col) const
{
    RECT cell = {0, 0, 0, 0};
    for (int i = 0; i < row; ++i)
        cell.top += m_pRowInfo[i].nCurSize + m_cySplitter;
    for (int i = 0; i < col; ++i)
        cell.left += m_pColInfo[i].nCurSize + m_cxSplitter;
    cell.bottom = cell.top + m_pRowInfo[row].nCurSize;
    cell.right = cell.left + m_pColInfo[col].nCurSize;
    return cell;
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* col)
{
    // The focus may sit deep inside a pane, so the search climbs to the direct child of the
    // splitter. If the focus is elsewhere it ends at null, and the pane last set by SetActivePane
    // is used while its window still exists.
    HWND candidate = ::GetFocus();
    while (candidate && ::GetParent(candidate) != m_hWnd)
        candidate = ::GetParent(candidate);
    if (!candidate && ::IsWindow(m_activePane))
        candidate = m_activePane;
    if (!candidate)
        return nullptr;
    CWnd* pane = CWnd::FromHandle(candidate);
    return IsChildPane(pane, row, col) ? pane : nullptr;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* wnd)
{
    CWnd* pane = wnd ? wnd : GetPane(row, col);
    if (!pane || !pane->m_hWnd)
        return;
    // Remembered so that OnSetFocus can send the focus back here when the splitter itself receives
    // it.
    m_activePane = pane->m_hWnd;
    ::SetFocus(pane->m_hWnd);
}

void CSplitterWnd::OnDrawSplitter(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    // What stays flat between the sunken cells is seen as the split bars.
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            RECT cell = CellRect(row, col);
            ::DrawEdge(dc, &cell, EDGE_SUNKEN, BF_RECT);
        }
    }
}

void CSplitterWnd::OnSize(UINT, int, int)
{
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    const CPaintDCHandle dc(m_hWnd);
    OnDrawSplitter(dc.Get());
}

bool CSplitterWnd::HitTestBar(POINT point, SPLITBAR& bar) const
{
    int edge = 0;
    // The last row has no bar after it. With a first row of 100 and a thickness of 4, the bar
    // covers y 100 to 103. Rows are tested first, so where two bars cross the row bar wins.
    for (int row = 0; row + 1 < m_nRows; ++row) {
        edge += m_pRowInfo[row].nCurSize;
        if (point.y >= edge && point.y < edge + m_cySplitter) {
            bar = SPLITBAR{true, row};
            return true;
        }
        edge += m_cySplitter;
    }
    edge = 0;
    for (int col = 0; col + 1 < m_nCols; ++col) {
        edge += m_pColInfo[col].nCurSize;
        if (point.x >= edge && point.x < edge + m_cxSplitter) {
            bar = SPLITBAR{false, col};
            return true;
        }
        edge += m_cxSplitter;
    }
    return false;
}

BOOL CSplitterWnd::OnSetCursor(CWnd*, UINT hitTest, UINT)
{
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    SPLITBAR bar;
    // Outside the bars the default handling picks the cursor.
    if (hitTest != HTCLIENT || !HitTestBar(point, bar))
        return static_cast<BOOL>(Default());
    ::SetCursor(::LoadCursorA(nullptr, bar.horizontal ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
}

RECT CSplitterWnd::BarBand(const SPLITBAR& bar, int position) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (bar.horizontal) {
        client.top = position;
        client.bottom = position + m_cySplitter;
    } else {
        client.left = position;
        client.right = position + m_cxSplitter;
    }
    return client;
}

void CSplitterWnd::BarLimits(const SPLITBAR& bar, int& low, int& high) const
{
    const std::vector<CRowColInfo>& info = bar.horizontal ? m_pRowInfo : m_pColInfo;
    const RECT before = bar.horizontal ? CellRect(bar.index, 0) : CellRect(0, bar.index);
    const RECT after = bar.horizontal ? CellRect(bar.index + 1, 0) : CellRect(0, bar.index + 1);
    const int gap = bar.horizontal ? m_cySplitter : m_cxSplitter;
    // The bar moves only within the room of its two neighbours. Rows of 100 and 60 with a gap of 4
    // and minimums of 20 and 10 allow positions from 20 to 164 - 10 - 4 = 150.
    low = (bar.horizontal ? before.top : before.left) + info[bar.index].nMinSize;
    high = (bar.horizontal ? after.bottom : after.right) - info[bar.index + 1].nMinSize - gap;
    // When the minimums do not both fit, the range shrinks to low, so that clamping to it still
    // works.
    high = std::max(low, high);
}

// Inverting the same band twice restores the screen, so each call that shows the band needs a
// second one at the same position to remove it. That is why m_trackPosition changes only between
// the two.
void CSplitterWnd::InvertTracker(int position)
{
    // Drawn over the panes too: the DC is taken without clipping children.
    const CClientDCHandle dc(m_hWnd, DCX_CACHE | DCX_CLIPSIBLINGS);
    const RECT band = BarBand(m_trackBar, position);
    ::PatBlt(dc.Get(), band.left, band.top, band.right - band.left, band.bottom - band.top, DSTINVERT);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    SPLITBAR bar;
    // During a keyboard move the press starts nothing; the button's release then ends that move in
    // OnLButtonUp.
    if (m_tracking || !HitTestBar(point, bar)) {
        Default();
        return;
    }
    StartTracking(bar, bar.horizontal ? point.y : point.x);
    ::SetCapture(m_hWnd);
}

void CSplitterWnd::StartTracking(const SPLITBAR& bar, int grabbedAt)
{
    const RECT cell = bar.horizontal ? CellRect(bar.index, 0) : CellRect(0, bar.index);
    m_trackBar = bar;
    m_trackPosition = bar.horizontal ? cell.bottom : cell.right;
    // Keeps the bar from jumping to the pointer: a bar at 100 grabbed at 102 has offset 2, so the
    // pointer at 130 puts it at 128. Keyboard moves pass 0 and do not use the offset.
    m_trackOffset = grabbedAt - m_trackPosition;
    m_tracking = true;
    InvertTracker(m_trackPosition);
}

bool CSplitterWnd::NextBar(SPLITBAR& bar) const
{
    // Bars in order: between rows 0 and 1, ..., then between columns.
    const int rowBars = m_nRows - 1;
    const int count = rowBars + m_nCols - 1;
    if (count <= 0)
        return false;
    // Row bars are numbered before column bars, and -1 stands for no move under way. With 2 rows
    // and 3 columns there are 3 bars: starting gives 0, the row bar, and after number 2, the
    // second column bar, the remainder leads back to 0.
    const int current = m_tracking ? (m_trackBar.horizontal ? m_trackBar.index : rowBars + m_trackBar.index) : -1;
    const int next = (current + 1) % count;
    bar = next < rowBars ? SPLITBAR{true, next} : SPLITBAR{false, next - rowBars};
    return true;
}

BOOL CSplitterWnd::DoKeyboardSplit()
{
    SPLITBAR bar;
    if (m_tracking || !NextBar(bar))
        return FALSE;
    StartTracking(bar, 0);
    // Must be set before SetFocus: OnSetFocus would otherwise pass the focus straight on to a
    // pane, and the keys with it.
    m_trackingKeys = true;
    // The keys come to the splitter, a click anywhere ends the move.
    ::SetFocus(m_hWnd);
    ::SetCapture(m_hWnd);
    return TRUE;
}

void CSplitterWnd::OnWindowSplit()
{
    DoKeyboardSplit();
}

void CSplitterWnd::OnUpdateWindowSplit(CCmdUI* ui)
{
    SPLITBAR bar;
    ui->Enable(!m_tracking && NextBar(bar));
}

void CSplitterWnd::OnKeyDown(UINT key, UINT, UINT)
{
    if (!m_trackingKeys) {
        Default();
        return;
    }
    int step = 0;
    switch (key) {
    case VK_RETURN:
        StopTracking(true);
        return;
    case VK_ESCAPE:
        StopTracking(false);
        return;
    case VK_TAB: {
        SPLITBAR bar;
        // A move under way means there is a bar, so the result needs no check. The old band is
        // removed before StartTracking overwrites its position, and the place reached by the old
        // bar is dropped, not stored.
        NextBar(bar);
        InvertTracker(m_trackPosition);
        StartTracking(bar, 0);
        return;
    }
    case VK_UP:
    case VK_LEFT:
        step = -KEY_STEP;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        step = KEY_STEP;
        break;
    default:
        return;
    }
    // Only the keys along the bar's axis move it.
    const bool vertical = key == VK_UP || key == VK_DOWN;
    if (vertical != m_trackBar.horizontal)
        return;
    int low = 0;
    int high = 0;
    BarLimits(m_trackBar, low, high);
    const int position = std::min(std::max(m_trackPosition + step, low), high);
    // At a limit nothing changes, so the band is not redrawn.
    if (position == m_trackPosition)
        return;
    InvertTracker(m_trackPosition);
    m_trackPosition = position;
    InvertTracker(m_trackPosition);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    // In a keyboard move the pointer must not shift the band, although the splitter holds the
    // capture.
    if (!m_tracking || m_trackingKeys) {
        Default();
        return;
    }
    int low = 0;
    int high = 0;
    BarLimits(m_trackBar, low, high);
    const int wanted = (m_trackBar.horizontal ? point.y : point.x) - m_trackOffset;
    const int position = std::min(std::max(wanted, low), high);
    if (position == m_trackPosition)
        return;
    InvertTracker(m_trackPosition);
    m_trackPosition = position;
    InvertTracker(m_trackPosition);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    if (!m_tracking) {
        Default();
        return;
    }
    StopTracking(true);
}

void CSplitterWnd::OnCancelMode()
{
    StopTracking(false);
    Default();
}

void CSplitterWnd::OnSetFocus(CWnd*)
{
    // In a keyboard move the splitter needs the focus itself to receive the keys.
    if (m_trackingKeys)
        return;
    // The splitter takes no keys: the focus goes on to the active pane.
    CWnd* pane = ::IsWindow(m_activePane) ? CWnd::FromHandle(m_activePane) : nullptr;
    if (!IsChildPane(pane, nullptr, nullptr))
        pane = GetPane(0, 0);
    if (pane)
        ::SetFocus(pane->m_hWnd);
}

void CSplitterWnd::OnCaptureChanged(CWnd*)
{
    // Losing the capture to another window abandons the move. When StopTracking released it
    // itself, m_tracking is already false and this call does nothing.
    StopTracking(false);
}

void CSplitterWnd::StopTracking(bool accept)
{
    if (!m_tracking)
        return;
    // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED before it returns; with the
    // flag still set, that would enter here again and invert the band a second time.
    m_tracking = false;
    InvertTracker(m_trackPosition);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_trackingKeys) {
        // Cleared before OnSetFocus is called, which returns at once while the flag is set and
        // would leave the focus on the splitter.
        m_trackingKeys = false;
        if (::GetFocus() == m_hWnd)
            OnSetFocus(nullptr);
    }
    if (!accept)
        return;
    std::vector<CRowColInfo>& info = m_trackBar.horizontal ? m_pRowInfo : m_pColInfo;
    const RECT cell = m_trackBar.horizontal ? CellRect(m_trackBar.index, 0) : CellRect(0, m_trackBar.index);
    const int start = m_trackBar.horizontal ? cell.top : cell.left;
    CRowColInfo& before = info[m_trackBar.index];
    CRowColInfo& after = info[m_trackBar.index + 1];
    // The two neighbours share the same total, so the others keep their place: rows of 100 and 60
    // with the first bar moved to 120 get ideals of 120 and 40.
    const int both = before.nCurSize + after.nCurSize;
    before.nIdealSize = m_trackPosition - start;
    after.nIdealSize = both - before.nIdealSize;
    RecalcLayout();
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The splitter's own handlers come first. A command passed to the parent counts as handled
    // whatever the parent does with it.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // Commands of the panes belong to the frame that holds the splitter.
    const HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return FALSE;
    ::SendMessageA(parent, WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    // Notifications of the panes go on to the frame, which answers them.
    const HWND parent = ::GetParent(m_hWnd);
    // Without a parent there is nobody to answer and the result is left as it was.
    if (!parent)
        return FALSE;
    *result = ::SendMessageA(parent, WM_NOTIFY, wParam, lParam);
    return TRUE;
}

/*
 * Takes a row out of the layout and puts it back by renumbering the window ids through which
 * GetPane finds the panes. HideRow parks the row's panes under unused ids and lowers m_nRows;
 * ShowRow undoes both steps. The row records move along with the ids, and m_hiddenRow ties the two
 * calls together.
 */
#include "gui/splitter.h"

namespace {

void SetPaneId(CWnd* pane, int id)
{
    ::SetWindowLongPtrA(pane->m_hWnd, GWLP_ID, id);
}

} // namespace

IMPLEMENT_DYNAMIC(SPLITTER, CSplitterWnd)
IMPLEMENT_DYNAMIC(SPLITTEREX, SPLITTER)

bool SPLITTEREX::HideRow(int row)
{
    if (IsRowHidden() || row < 0 || row >= m_nRows || m_nRows < 2)
        return false;
    int activeRow = -1;
    int activeCol = 0;
    if (GetActivePane(&activeRow, &activeCol) && activeRow == row)
        SetActivePane(row + 1 < m_nRows ? row + 1 : 0, activeCol);
    for (int col = 0; col < m_nCols; ++col) {
        CWnd* pane = GetPane(row, col);
        if (pane) {
            pane->ShowWindow(SW_HIDE);
            // The id past the last row is free. Hiding row 1 of 3 sends its panes to row 3's ids,
            // so row 2 can then take row 1's.
            SetPaneId(pane, IdFromRowCol(m_nRows, col));
        }
        for (int below = row + 1; below < m_nRows; ++below) {
            CWnd* moved = GetPane(below, col);
            if (moved)
                SetPaneId(moved, IdFromRowCol(below - 1, col));
        }
    }
    m_savedSize = m_pRowInfo[row].nCurSize;
    for (int below = row + 1; below < m_nRows; ++below)
        m_pRowInfo[below - 1] = m_pRowInfo[below];
    m_hiddenRow = row;
    --m_nRows;
    RecalcLayout();
    return true;
}

bool SPLITTEREX::ShowRow()
{
    if (!IsRowHidden())
        return false;
    const int row = m_hiddenRow;
    ++m_nRows;
    for (int col = 0; col < m_nCols; ++col) {
        CWnd* hidden = GetPane(m_nRows, col);
        // Runs upwards from the bottom, so that each pane moves to an id already vacated.
        for (int below = m_nRows - 1; below > row; --below) {
            CWnd* moved = GetPane(below - 1, col);
            if (moved)
                SetPaneId(moved, IdFromRowCol(below, col));
        }
        if (hidden) {
            SetPaneId(hidden, IdFromRowCol(row, col));
            hidden->ShowWindow(SW_SHOWNA);
        }
    }
    for (int below = m_nRows - 1; below > row; --below) {
        m_pRowInfo[below] = m_pRowInfo[below - 1];
        // The layout works from ideal sizes, so the row's present height is carried over as its
        // ideal one.
        m_pRowInfo[below].nIdealSize = m_pRowInfo[below - 1].nCurSize;
    }
    m_pRowInfo[row].nIdealSize = m_savedSize;
    m_hiddenRow = -1;
    m_savedSize = -1;
    RecalcLayout();
    return true;
}

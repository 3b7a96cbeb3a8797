// CSplitterWnd: a static splitter. It lays its panes out in rows and columns
// fixed at creation, each pane a child window whose id names its place
// (AFX_IDW_PANE_FIRST + 16 * row + column), and lets the user move the split
// bars between them with the mouse, or with the keyboard after the Split
// command (ID_WINDOW_SPLIT): the arrow keys move the bar, Tab goes to the
// next bar, Enter or a click keeps the new place and Escape the old one.
#ifndef MFC_AFXSPLIT_H
#define MFC_AFXSPLIT_H

#include "mfc/afxcontext.h"
#include "mfc/afxwinmsg.h"
#include "mfc/afxwnd.h"

#include <windows.h>

#include <vector>

#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF

// The sizes of one row (heights) or column (widths), in pixels.
struct CRowColInfo {
    int nMinSize;     // below this a split bar cannot be dragged
    int nIdealSize;   // what the layout gives when there is room
    int nCurSize;     // what the last layout gave
};

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)

public:
    CSplitterWnd() = default;

    // Makes the splitter window, child id of parent, for rows by cols panes
    // (each 1 to 16); the panes are made by CreateView. False when the
    // window cannot be made or the counts are out of range.
    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // Makes the pane at row, col as a new object of viewClass (which must be
    // a window class with dynamic creation), asking for initialSize. The
    // pane's window deletes its object when destroyed. False when it fails.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initialSize,
                            CCreateContext* context);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& cur, int& min) const;
    void SetRowInfo(int row, int ideal, int min);
    void GetColumnInfo(int col, int& cur, int& min) const;
    void SetColumnInfo(int col, int ideal, int min);

    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    // The pane at row, col; null when there is none.
    CWnd* GetPane(int row, int col) const;
    // True when wnd is a shown pane of this splitter; row and col (when
    // given) get its place.
    BOOL IsChildPane(CWnd* wnd, int* row, int* col) const;

    // Places every pane and split bar in the client area from the ideal
    // sizes: every row and column but the last gets its ideal size as far as
    // room remains, the last the rest.
    virtual void RecalcLayout();

    // The pane that holds the focus, else the one last made active; null
    // when neither is a shown pane. row and col (when given) get its place.
    virtual CWnd* GetActivePane(int* row = nullptr, int* col = nullptr);
    // Gives the focus to wnd, or to the pane at row, col when wnd is null.
    virtual void SetActivePane(int row, int col, CWnd* wnd = nullptr);

    // Starts moving the first split bar with the keyboard; false when there
    // is no bar or one is being moved already.
    virtual BOOL DoKeyboardSplit();

    // Sets the cur sizes of count rows or columns to fit extent pixels, with
    // gap pixels between neighbours (see RecalcLayout).
    static void LayoutRowCol(CRowColInfo* info, int count, int extent, int gap);

protected:
    // Draws the sunken edge around each pane and the split bars.
    virtual void OnDrawSplitter(HDC dc);

    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCancelMode();
    void OnCaptureChanged(CWnd* wnd);
    void OnSetFocus(CWnd* oldWnd);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnWindowSplit();
    void OnUpdateWindowSplit(CCmdUI* ui);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CRowColInfo> m_pRowInfo;
    std::vector<CRowColInfo> m_pColInfo;
    // Split bar thickness and the sunken edge drawn inside each pane's cell.
    int m_cxSplitter = 4;
    int m_cySplitter = 4;
    int m_cxBorder = 2;
    int m_cyBorder = 2;

private:
    // A split bar: between row index and index + 1, or between columns.
    struct SPLITBAR {
        bool horizontal;   // between rows
        int index;
    };

    // The cell of row, col (pane and its edge) in client coordinates.
    RECT CellRect(int row, int col) const;
    // The first bar after bar (rows' bars, then columns'), from the start
    // after the last; false when there is none.
    bool NextBar(SPLITBAR& bar) const;
    // Starts showing the tracker over bar where it stands.
    void StartTracking(const SPLITBAR& bar, int grabbedAt);
    // The split bar under point; false when there is none.
    bool HitTestBar(POINT point, SPLITBAR& bar) const;
    // The band a bar occupies at position (its top or left edge).
    RECT BarBand(const SPLITBAR& bar, int position) const;
    // Position limits of a dragged bar from the min sizes of its neighbours.
    void BarLimits(const SPLITBAR& bar, int& low, int& high) const;
    void InvertTracker(int position);
    void StopTracking(bool accept);

    HWND m_activePane = nullptr;
    bool m_tracking = false;
    bool m_trackingKeys = false;   // moved by the keyboard, not the mouse
    SPLITBAR m_trackBar = {};
    int m_trackOffset = 0;     // from the bar's edge to where it was grabbed
    int m_trackPosition = 0;   // the tracked bar's edge, as drawn
};

#endif

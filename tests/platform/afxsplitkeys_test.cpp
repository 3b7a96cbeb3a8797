#include "mfc/afxframe.h"
#include "mfc/afxres.h"
#include "mfc/afxsplit.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A frame filled with a splitter of rows by cols plain panes.
class SPLITFRAME : public CFrameWnd {
public:
    static SPLITFRAME* Make(int rows, int cols)
    {
        SPLITFRAME* frame = new SPLITFRAME(rows, cols);
        if (!frame->Create(nullptr, "split", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 330))) {
            delete frame;
            return nullptr;
        }
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        return frame;
    }

    CSplitterWnd m_splitter;

protected:
    SPLITFRAME(int rows, int cols) : m_rows(rows), m_cols(cols) {}

    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override
    {
        if (!m_splitter.CreateStatic(this, m_rows, m_cols))
            return FALSE;
        for (int row = 0; row < m_rows; ++row) {
            for (int col = 0; col < m_cols; ++col) {
                if (!m_splitter.CreateView(row, col, RUNTIME_CLASS(CWnd), CSize(150, 100), context))
                    return FALSE;
            }
        }
        return TRUE;
    }

private:
    int m_rows;
    int m_cols;
};

int RowHeight(const CSplitterWnd& splitter)
{
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(0, current, minimum);
    return current;
}

int ColumnWidth(const CSplitterWnd& splitter)
{
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(0, current, minimum);
    return current;
}

// The split bars' thickness and the sunken edge inside each cell.
const int BAR = 4;
const int EDGE = 2;

int RowSize(const CSplitterWnd& splitter, int row)
{
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
}

int ColumnSize(const CSplitterWnd& splitter, int col)
{
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(col, current, minimum);
    return current;
}

RECT PaneRect(const CSplitterWnd& splitter, int row, int col)
{
    RECT rect;
    splitter.GetPane(row, col)->GetWindowRect(&rect);
    splitter.ScreenToClient(&rect);
    return rect;
}

// Every row and column but the last takes its ideal size, the last the rest;
// each pane fills its cell inside the edge, the cells between the bars.
TEST(SplitterLayout, PanesFillTheirCellsInRowsAndColumns)
{
    struct CASE {
        int rows;
        int cols;
    };
    for (const CASE& c : {CASE{1, 1}, CASE{3, 1}, CASE{1, 3}, CASE{2, 2}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        SPLITFRAME* frame = SPLITFRAME::Make(c.rows, c.cols);
        ASSERT_NE(nullptr, frame);
        const CSplitterWnd& splitter = frame->m_splitter;
        RECT client;
        splitter.GetClientRect(&client);
        int top = 0;
        for (int row = 0; row < c.rows; ++row) {
            const int height = RowSize(splitter, row);
            EXPECT_EQ(row + 1 < c.rows ? 100 : client.bottom - top, height) << row;
            int left = 0;
            for (int col = 0; col < c.cols; ++col) {
                const int width = ColumnSize(splitter, col);
                EXPECT_EQ(col + 1 < c.cols ? 150 : client.right - left, width) << col;
                const RECT pane = PaneRect(splitter, row, col);
                EXPECT_EQ(left + EDGE, pane.left) << row << "," << col;
                EXPECT_EQ(top + EDGE, pane.top) << row << "," << col;
                EXPECT_EQ(left + width - EDGE, pane.right) << row << "," << col;
                EXPECT_EQ(top + height - EDGE, pane.bottom) << row << "," << col;
                left += width + BAR;
            }
            top += height + BAR;
        }
        frame->DestroyWindow();
    }
}

// Whether a press of the left button at point of the splitter's client area
// takes hold of a bar; the bar is let go where it was.
bool TakesHoldOfABar(CSplitterWnd& splitter, POINT point)
{
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    const bool held = GetCapture() == splitter.m_hWnd;
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    return held;
}

// Every pixel of each bar takes hold of it, no pixel beside it does. (The
// test presses the button by message: moving the real pointer would move it
// under the other window tests that share the display.)
TEST(SplitterBars, EveryPixelOfEachBarAndNoneBesideItTakesHold)
{
    SPLITFRAME* frame = SPLITFRAME::Make(3, 2);
    ASSERT_NE(nullptr, frame);
    CSplitterWnd& splitter = frame->m_splitter;
    const int firstRowBar = RowSize(splitter, 0);
    const int secondRowBar = firstRowBar + BAR + RowSize(splitter, 1);
    const int columnBar = ColumnSize(splitter, 0);
    struct CASE {
        POINT point;
        bool onBar;
    };
    const CASE cases[] = {
        {{20, firstRowBar - 1}, false},       {{20, firstRowBar}, true},
        {{20, firstRowBar + BAR - 1}, true},  {{20, firstRowBar + BAR}, false},
        {{20, secondRowBar - 1}, false},      {{20, secondRowBar}, true},
        {{20, secondRowBar + BAR - 1}, true}, {{20, secondRowBar + BAR}, false},
        {{columnBar - 1, 20}, false},         {{columnBar, 20}, true},
        {{columnBar + BAR - 1, 20}, true},    {{columnBar + BAR, 20}, false},
        {{20, 20}, false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.onBar, TakesHoldOfABar(splitter, c.point)) << c.point.x << "," << c.point.y;
    EXPECT_EQ(firstRowBar, RowSize(splitter, 0));
    EXPECT_EQ(columnBar, ColumnSize(splitter, 0));
    frame->DestroyWindow();
}

// The rows of the column of pixels at x, from top to bottom, as the window shows them.
std::vector<COLORREF> PixelColumn(HWND window, int x, int top, int bottom)
{
    std::vector<COLORREF> pixels;
    const HDC dc = GetDC(window);
    for (int y = top; y < bottom; ++y)
        pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

// A drag shows its band over the bar it moves, and stops where the panes on
// either side keep their own minimum sizes.
TEST(SplitterBars, ADragShowsItsBandOverTheBarAndKeepsEachPanesMinimum)
{
    SPLITFRAME* frame = SPLITFRAME::Make(3, 1);
    ASSERT_NE(nullptr, frame);
    CSplitterWnd& splitter = frame->m_splitter;
    splitter.SetRowInfo(0, 100, 20);
    splitter.SetRowInfo(1, 100, 50);
    splitter.RecalcLayout();
    splitter.UpdateWindow();
    PumpMessages();
    const int bar = RowSize(splitter, 0);
    const int both = RowSize(splitter, 0) + RowSize(splitter, 1);
    const int top = bar - 8;
    const std::vector<COLORREF> before = PixelColumn(splitter.m_hWnd, 40, top, bar + BAR + 8);
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, bar + 1));
    const std::vector<COLORREF> during = PixelColumn(splitter.m_hWnd, 40, top, bar + BAR + 8);
    for (size_t i = 0; i < before.size(); ++i) {
        const int y = top + static_cast<int>(i);
        EXPECT_EQ(y >= bar && y < bar + BAR, before[i] != during[i]) << y;
    }

    RECT client;
    splitter.GetClientRect(&client);
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, client.bottom - 1));
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, client.bottom - 1));
    EXPECT_EQ(50, RowSize(splitter, 1));
    EXPECT_EQ(both - 50, RowSize(splitter, 0));

    const int moved = RowSize(splitter, 0);
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, moved + 1));
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 0));
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 0));
    EXPECT_EQ(20, RowSize(splitter, 0));
    EXPECT_EQ(both - 20, RowSize(splitter, 1));
    frame->DestroyWindow();
}

TEST(KeyboardSplit, ArrowsMoveTheBarEnterKeepsItEscapeDropsIt)
{
    struct CASE {
        std::vector<UINT> keys;
        int rowChange;
        int columnChange;
    };
    const CASE cases[] = {
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 16, 0},
        {{VK_DOWN, VK_ESCAPE}, 0, 0},
        {{VK_RIGHT, VK_UP, VK_RETURN}, -8, 0},   // sideways keys leave a row bar
        {{VK_TAB, VK_LEFT, VK_RETURN}, 0, -8},
        {{VK_TAB, VK_TAB, VK_DOWN, VK_RETURN}, 8, 0},
    };
    for (const CASE& c : cases) {
        SPLITFRAME* frame = SPLITFRAME::Make(2, 2);
        ASSERT_NE(nullptr, frame);
        CSplitterWnd& splitter = frame->m_splitter;
        const int height = RowHeight(splitter);
        const int width = ColumnWidth(splitter);
        frame->SendMessage(WM_COMMAND, ID_WINDOW_SPLIT);
        EXPECT_EQ(splitter.m_hWnd, GetFocus());
        EXPECT_FALSE(AfxIsCommandEnabled(frame, ID_WINDOW_SPLIT));   // while a bar moves
        for (UINT key : c.keys)
            splitter.SendMessage(WM_KEYDOWN, key, 1);
        EXPECT_EQ(height + c.rowChange, RowHeight(splitter)) << c.keys.size();
        EXPECT_EQ(width + c.columnChange, ColumnWidth(splitter)) << c.keys.size();
        // The keys go back to a pane.
        EXPECT_TRUE(splitter.IsChild(CWnd::GetFocus()));
        frame->DestroyWindow();
    }
}

TEST(KeyboardSplit, NothingToSplitWithoutABar)
{
    SPLITFRAME* frame = SPLITFRAME::Make(1, 1);
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(AfxIsCommandEnabled(frame, ID_WINDOW_SPLIT));
    EXPECT_FALSE(frame->m_splitter.DoKeyboardSplit());
    frame->DestroyWindow();
}

} // namespace

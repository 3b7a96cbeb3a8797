#include "mfc/afxframe.h"
#include "mfc/afxres.h"
#include "mfc/afxsplit.h"

#include <gtest/gtest.h>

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

/*
 * Drives a real frame window that holds a three-row splitter, whose last row is itself a splitter
 * with a tree and a details pane side by side. Each test starts with a new frame from SetUp, and
 * TearDown destroys it and expects the count of living frames to be back at 0. Tests reach the
 * outer splitter through m_rows and the nested one through m_bottom, call them directly or send
 * them mouse and close messages, then read back ids, rectangles, visibility and focus. Pane ids
 * matter throughout, since hiding a row renumbers the rows behind it.
 */
#include "tests/gui/wrapperframe.h"

#include <gtest/gtest.h>

namespace {

// The rectangle of window in the client coordinates of parent.
RECT PlaceIn(const CWnd& parent, const CWnd& window)
{
    // GetWindowRect answers in screen coordinates. Two results can be compared only when both were
    // made with the same parent.
    RECT rect;
    window.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

class FrameSplitter : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = WRAPPERFRAME::Make();
        // A fatal failure here keeps the test body from running, but TearDown still runs and so
        // has to cope with a null m_frame.
        ASSERT_NE(nullptr, m_frame);
    }
    void TearDown() override
    {
        // A test may already have closed the window. m_canClose is put back to true first, as a
        // test can leave it false.
        if (m_frame && ::IsWindow(m_frame->m_hWnd)) {
            m_frame->m_canClose = true;
            m_frame->DestroyWindow();
        }
        EXPECT_EQ(0, WRAPPERFRAME::s_alive);
    }

    // The pane with the control id of row, col in the three-row splitter.
    HWND PaneAt(int row) const { return ::GetDlgItem(m_frame->m_rows.m_hWnd, AFX_IDW_PANE_FIRST + 16 * row); }

    // A test that closes the frame itself sets this to null, so that TearDown does not touch it
    // again.
    WRAPPERFRAME* m_frame = nullptr;
};

TEST_F(FrameSplitter, PanesSitInTheirRowsUnderTheirIds)
{
    SPLITTEREX& rows = m_frame->m_rows;
    EXPECT_EQ(AFX_IDW_PANE_FIRST, rows.GetDlgCtrlID());
    EXPECT_EQ(3, rows.GetRowCount());
    ASSERT_NE(nullptr, m_frame->Files());
    ASSERT_NE(nullptr, m_frame->Tree());
    ASSERT_NE(nullptr, m_frame->Details());
    // Ids count within their own parent: row 1 is 0xE900 + 16 = 0xE910 and row 2 is 0xE920, while
    // the nested splitter starts over at 0xE900 and gives its second column 0xE901.
    EXPECT_EQ(0xE900, m_frame->Files()->GetDlgCtrlID());
    EXPECT_EQ(0xE910, rows.GetPane(1, 0)->GetDlgCtrlID());
    EXPECT_EQ(0xE920, m_frame->m_bottom.GetDlgCtrlID());
    EXPECT_EQ(0xE900, m_frame->Tree()->GetDlgCtrlID());
    EXPECT_EQ(0xE901, m_frame->Details()->GetDlgCtrlID());

    // Rows from the top in order, each row below the one above, the last
    // reaching the bottom of the splitter.
    RECT client;
    rows.GetClientRect(&client);
    // Holds the bottom of the row above. The first row is compared with 0, so it too must start at
    // least one pixel inside the splitter.
    int top = 0;
    for (int row = 0; row < 3; ++row) {
        const RECT place = PlaceIn(rows, *rows.GetPane(row, 0));
        EXPECT_GT(place.top, top) << row;
        EXPECT_GT(place.bottom, place.top) << row;
        top = place.bottom;
    }
    // Up to 4 pixels may remain below the last row for the border.
    EXPECT_GE(top, client.bottom - 4);
    const RECT tree = PlaceIn(m_frame->m_bottom, *m_frame->Tree());
    const RECT details = PlaceIn(m_frame->m_bottom, *m_frame->Details());
    EXPECT_LT(tree.right, details.left);

    int cur = 0;
    int min = 0;
    rows.GetRowInfo(0, cur, min);
    EXPECT_EQ(480 / 4, cur);
}

TEST_F(FrameSplitter, AHiddenRowLeavesItsPlaceAndComesBack)
{
    SPLITTEREX& rows = m_frame->m_rows;
    // Both handles are taken before hiding, because afterwards PaneAt(1) finds the lower splitter
    // instead.
    const HWND previous = PaneAt(1);
    const HWND bottom = m_frame->m_bottom.m_hWnd;
    int height = 0;
    int min = 0;
    rows.GetRowInfo(1, height, min);
    const RECT files = PlaceIn(rows, *m_frame->Files());

    ASSERT_TRUE(rows.HideRow(1));
    EXPECT_TRUE(rows.IsRowHidden());
    EXPECT_FALSE(rows.HideRow(0));   // one hidden row at a time
    EXPECT_EQ(2, rows.GetRowCount());
    EXPECT_FALSE(::IsWindowVisible(previous));
    // The hidden pane takes the id of a fourth row, 0xE900 + 3 * 16, which frees 0xE910 for the
    // row that moves up and leaves the visible rows numbered without a gap.
    EXPECT_EQ(0xE930, ::GetDlgCtrlID(previous));
    EXPECT_EQ(0xE910, ::GetDlgCtrlID(bottom));
    EXPECT_EQ(bottom, PaneAt(1));
    // The lower splitter moves up to just below the first row.
    const RECT moved = PlaceIn(rows, m_frame->m_bottom);
    EXPECT_LT(moved.top - files.bottom, 12);

    ASSERT_TRUE(rows.ShowRow());
    EXPECT_FALSE(rows.IsRowHidden());
    // With nothing hidden any more there is no row to bring back.
    EXPECT_FALSE(rows.ShowRow());
    EXPECT_EQ(3, rows.GetRowCount());
    EXPECT_TRUE(::IsWindowVisible(previous));
    EXPECT_EQ(0xE910, ::GetDlgCtrlID(previous));
    EXPECT_EQ(0xE920, ::GetDlgCtrlID(bottom));
    int shown = 0;
    rows.GetRowInfo(1, shown, min);
    EXPECT_EQ(height, shown);
    const RECT back = PlaceIn(rows, m_frame->m_bottom);
    // Half the row's height is margin enough to prove that row 1 has its place again, whatever the
    // width of the bars.
    EXPECT_GT(back.top, moved.top + height / 2);
}

TEST_F(FrameSplitter, HidingTheActiveRowActivatesTheNext)
{
    SPLITTEREX& rows = m_frame->m_rows;
    struct CASE {
        int active;
        int hidden;
        HWND expected;   // the pane that is active afterwards
    } cases[] = {
        {1, 1, m_frame->m_bottom.m_hWnd},
        {2, 2, m_frame->Files()->m_hWnd},   // from the last row to row 0
        {0, 2, m_frame->Files()->m_hWnd},   // another row keeps its activation
    };
    for (const CASE& c : cases) {
        // Set anew in each case, since the case before may have moved the activation.
        rows.SetActivePane(c.active, 0);
        ASSERT_TRUE(rows.HideRow(c.hidden));
        const CWnd* active = rows.GetActivePane();
        ASSERT_NE(nullptr, active) << c.hidden;
        EXPECT_EQ(c.expected, active->m_hWnd) << c.hidden;
        // Without this the next HideRow would be refused, as only one row can be hidden.
        ASSERT_TRUE(rows.ShowRow());
    }
}

TEST_F(FrameSplitter, TheFocusGoesThroughTheSplittersToTheActivePane)
{
    m_frame->SetFocus();
    EXPECT_EQ(m_frame->Files()->m_hWnd, ::GetFocus());
    // Row 2 is the nested splitter, which passes the focus on to its own active pane, the tree.
    m_frame->m_rows.SetActivePane(2, 0);
    EXPECT_EQ(m_frame->Tree()->m_hWnd, ::GetFocus());
    // A plain SetFocus on another pane does not change which pane is active, so the frame gives
    // the focus back to the tree.
    m_frame->Files()->SetFocus();
    m_frame->SetFocus();
    EXPECT_EQ(m_frame->Tree()->m_hWnd, ::GetFocus());
}

TEST_F(FrameSplitter, DraggingASplitBarResizesTheRows)
{
    SPLITTEREX& rows = m_frame->m_rows;
    int before = 0;
    int min = 0;
    rows.GetRowInfo(0, before, min);
    const RECT files = PlaceIn(rows, *m_frame->Files());
    // Three pixels below the first row lies on the split bar.
    const int barY = files.bottom + 3;
    rows.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, barY));
    rows.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, barY + 40));
    rows.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, barY + 40));
    int after = 0;
    rows.GetRowInfo(0, after, min);
    EXPECT_EQ(before + 40, after);
}

TEST_F(FrameSplitter, TheTitleIsNeverExtended)
{
    EXPECT_FALSE(m_frame->AddsToTitle());
    EXPECT_EQ(0u, m_frame->GetStyle() & FWS_ADDTOTITLE);
}

TEST_F(FrameSplitter, ClosingAsksCanClose)
{
    m_frame->m_canClose = false;
    m_frame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(m_frame->m_hWnd));
    EXPECT_EQ(0, m_frame->SendMessage(WM_QUERYENDSESSION, 0, 0));

    m_frame->m_canClose = true;
    EXPECT_NE(0, m_frame->SendMessage(WM_QUERYENDSESSION, 0, 0));
    // Kept because m_frame must not be read once its window is destroyed.
    const HWND window = m_frame->m_hWnd;
    m_frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(window));
    m_frame = nullptr;
}

TEST_F(FrameSplitter, InitialUpdateGivesTheListsTheirColumns)
{
    char title[32] = "";
    // The mask and the buffer fields must be filled in beforehand, or the control returns no text.
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(::SendMessageA(m_frame->Files()->m_hWnd, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ("Name", title);
    EXPECT_EQ(2, m_frame->Files()->GetColumnCount());
    EXPECT_EQ(2, m_frame->Details()->GetColumnCount());
}

} // namespace

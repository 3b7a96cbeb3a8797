/*
 * Drives a small real frame window with messages and checks what its bars, menus and application
 * object do in return. Each control bar test gets a new frame, sets the flags its update handlers
 * read, sends an update message and then reads the state back from the controls themselves.
 * Commands travel the other way: a click, key or menu message ends in a handler that logs its id.
 * The remaining tests need no fixture; they make their own application objects to check help,
 * exit, idle time and command line parsing, and one loads the rich edit library.
 */
#include "mfc/afxbars.h"
#include "mfc/afxcmn.h"
#include "mfc/afxframe.h"
#include "mfc/afxwin.h"
#include "tests/support/screenshot.h"
#include "tests/platform/testbars.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

// Rectangles in failure messages.
void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
}

namespace {

// A frame with the test tool bar, a one-pane status bar holding a progress
// bar, and a client pane. Start's update handler follows m_startEnabled, Stop
// shows m_stopChecked; the handlers log what ran.
class BARSFRAME : public CFrameWnd {
public:
    // Returns a visible frame of a known size, or null when its window or one of its bars could
    // not be made. The tests end a frame by destroying its window and never delete the object
    // themselves.
    static BARSFRAME* Make()
    {
        BARSFRAME* frame = new BARSFRAME;
        if (!frame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW)) {
            delete frame;
            return nullptr;
        }
        frame->SetWindowPos(nullptr, 20, 20, 480, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
        frame->RecalcLayout();
        return frame;
    }

    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    CProgressCtrl m_progress;
    CWnd m_pane;
    // Read by the update handler at the moment it runs, so changing it does nothing to the button
    // or menu item until the next update or command.
    bool m_startEnabled = true;
    bool m_stopChecked = false;
    // Command ids in the order their handlers ran; a refused command leaves no entry.
    std::vector<UINT> m_ran;

protected:
    // Runs while LoadFrame is creating the window, so a FALSE from here makes LoadFrame fail and
    // Make return null. The bars and the pane must exist before Make lays the frame out.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override
    {
        // CBRS_TOP gives the bar its first side; CBRS_TOOLTIPS and CBRS_FLYBY turn on the tips and
        // the status bar help that later tests look for.
        const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                               CBRS_SIZE_DYNAMIC;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, barStyle) || !m_toolBar.LoadToolBar(IDR_TEST_FRAME))
            return FALSE;
        // The status bar comes first because it is the parent of the progress bar, whose rectangle
        // is therefore in status bar coordinates.
        if (!m_statusBar.Create(this) ||
            !m_progress.Create(WS_CHILD | WS_VISIBLE, CRect(120, 4, 220, 14), &m_statusBar, IDC_TEST_PROGRESS))
            return FALSE;
        // The id marks this window as the one that gets the area the bars leave over. Its 10 by 10
        // size is only a start, replaced by the frame's layout.
        if (!m_pane.Create(nullptr, "", WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST))
            return FALSE;
        // The frame and the bar must both allow docking before the bar is docked, since a side
        // counts only when both permit it.
        EnableDocking(CBRS_ALIGN_ANY);
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_toolBar);
        return TRUE;
    }

    void OnAdd() { m_ran.push_back(ID_TEST_ADD); }
    void OnRemove() { m_ran.push_back(ID_TEST_REMOVE); }
    void OnStart() { m_ran.push_back(ID_TEST_START); }
    void OnStop() { m_ran.push_back(ID_TEST_STOP); }
    void OnUpdateStart(CCmdUI* ui) { ui->Enable(m_startEnabled); }
    void OnUpdateStop(CCmdUI* ui) { ui->SetCheck(m_stopChecked ? 1 : 0); }
    DECLARE_MESSAGE_MAP()
};

// Add and Remove have command handlers but no update handlers, so they stay enabled whatever the
// two flags say.
BEGIN_MESSAGE_MAP(BARSFRAME, CFrameWnd)
    ON_COMMAND(ID_TEST_ADD, OnAdd)
    ON_COMMAND(ID_TEST_REMOVE, OnRemove)
    ON_COMMAND(ID_TEST_START, OnStart)
    ON_COMMAND(ID_TEST_STOP, OnStop)
    ON_UPDATE_COMMAND_UI(ID_TEST_START, OnUpdateStart)
    ON_UPDATE_COMMAND_UI(ID_TEST_STOP, OnUpdateStop)
END_MESSAGE_MAP()

class ControlBars : public testing::Test {
protected:
    // The fatal assertion keeps the test body from running without a frame, but TearDown still
    // runs and so checks for null.
    void SetUp() override
    {
        m_frame = BARSFRAME::Make();
        ASSERT_NE(nullptr, m_frame);
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->DestroyWindow();
    }

    // The tool bar messages take the command id, not the button's index, and report the control's
    // own state rather than the frame's flags.
    bool ButtonEnabled(UINT id) const { return m_frame->m_toolBar.SendMessage(TB_ISBUTTONENABLED, id) != 0; }
    bool ButtonChecked(UINT id) const { return m_frame->m_toolBar.SendMessage(TB_ISBUTTONCHECKED, id) != 0; }
    // Converts to the frame's client coordinates, so that bars and pane can be compared with each
    // other and with the client rectangle.
    CRect ChildRect(const CWnd& child) const
    {
        CRect rect;
        child.GetWindowRect(rect);
        m_frame->ScreenToClient(rect);
        return rect;
    }
    // A click on the button of command id, as the mouse makes it.
    void ClickButton(UINT id)
    {
        CRect button;
        m_frame->m_toolBar.GetItemRect(m_frame->m_toolBar.CommandToIndex(id), button);
        const LPARAM centre = MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y);
        m_frame->m_toolBar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre);
        m_frame->m_toolBar.SendMessage(WM_LBUTTONUP, 0, centre);
    }
    // Items are found by position, and separators count: in popup 0 Start is item 3 and Stop item
    // 4, as on the tool bar.
    UINT MenuState(int popup, int item) const
    {
        return GetMenuState(GetSubMenu(GetMenu(m_frame->m_hWnd), popup), static_cast<UINT>(item), MF_BYPOSITION);
    }
    // Sends only the message that precedes the display of a popup, which makes the frame update
    // its items. No menu appears, so the test is not caught in a menu loop.
    void OpenPopup(int popup)
    {
        m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(GetMenu(m_frame->m_hWnd), popup)),
                             MAKELPARAM(popup, FALSE));
    }

    BARSFRAME* m_frame = nullptr;
};

TEST_F(ControlBars, ToolBarHoldsTheResourcesButtonsWithTheirPictures)
{
    CToolBar& bar = m_frame->m_toolBar;
    ASSERT_EQ(5, bar.GetCount());
    // The 0 is the separator. It takes an index, which puts Start at 3, but has no picture, so
    // five entries need only four images.
    const UINT expected[] = {ID_TEST_ADD, ID_TEST_REMOVE, 0, ID_TEST_START, ID_TEST_STOP};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(expected[index], bar.GetItemID(index)) << index;
    EXPECT_EQ(3, bar.CommandToIndex(ID_TEST_START));
    EXPECT_EQ(-1, bar.CommandToIndex(ID_TEST_NO_HANDLER));
    const HIMAGELIST images = reinterpret_cast<HIMAGELIST>(bar.SendMessage(TB_GETIMAGELIST));
    EXPECT_EQ(4, ImageList_GetImageCount(images));
}

TEST_F(ControlBars, BrokenOrMissingToolBarResourcesLeaveTheButtons)
{
    // One resource is malformed and the other id has no tool bar; both loads must fail before they
    // touch the buttons already there.
    EXPECT_FALSE(m_frame->m_toolBar.LoadToolBar(IDR_TEST_BROKEN_TOOLBAR));
    EXPECT_FALSE(m_frame->m_toolBar.LoadToolBar(IDR_TEST_FRAME + 50));
    EXPECT_EQ(5, m_frame->m_toolBar.GetCount());
}

TEST_F(ControlBars, ButtonStatesFollowTheUpdateHandlers)
{
    struct CASE {
        bool startEnabled;
        bool stopChecked;
        bool throughDescendants;   // the bars asked directly, else through the frame
    };
    // Every case changes at least one flag from the state before it, so a button that was not
    // updated fails the comparison.
    const CASE cases[] = {{false, true, false}, {true, false, false}, {false, false, true}, {true, true, true}};
    for (const CASE& c : cases) {
        m_frame->m_startEnabled = c.startEnabled;
        m_frame->m_stopChecked = c.stopChecked;
        if (c.throughDescendants)
            m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, FALSE);
        else
            m_frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        EXPECT_EQ(c.startEnabled, ButtonEnabled(ID_TEST_START));
        EXPECT_EQ(c.stopChecked, ButtonChecked(ID_TEST_STOP));
        EXPECT_TRUE(ButtonEnabled(ID_TEST_ADD));
    }
}

TEST_F(ControlBars, DisabledCommandsAreRefusedFromButtonsAcceleratorsAndMenus)
{
    // The three ways a command can reach the frame; each must ask the update handler again before
    // it runs the command.
    enum DOOR { BUTTON, ACCELERATOR, MENU };
    struct CASE {
        DOOR door;
        bool enabled;
    };
    const CASE cases[] = {{BUTTON, true},  {BUTTON, false}, {ACCELERATOR, true},
                          {ACCELERATOR, false}, {MENU, true},  {MENU, false}};
    for (const CASE& c : cases) {
        // The button still shows the command enabled: the handler changed
        // its mind after the last update, as a check running can.
        m_frame->m_startEnabled = true;
        // The update with the flag set leaves the button enabled. Flipping the flag afterwards,
        // without another update, means that a refusal can come only from the check made when the
        // command arrives.
        m_frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        m_frame->m_startEnabled = c.enabled;
        m_frame->m_ran.clear();
        if (c.door == BUTTON) {
            ClickButton(ID_TEST_START);
        } else if (c.door == ACCELERATOR) {
            // F5 is the accelerator for Start. The key counts as handled even when the command is
            // refused, hence TRUE in both cases; only the log tells them apart.
            MSG key = {m_frame->m_hWnd, WM_KEYDOWN, VK_F5, 1, 0, {0, 0}};
            EXPECT_TRUE(m_frame->PreTranslateMessage(&key));
        } else {
            // A zero high word and a zero lParam are what a menu choice sends.
            m_frame->SendMessage(WM_COMMAND, ID_TEST_START);
        }
        EXPECT_EQ(c.enabled ? std::vector<UINT>{ID_TEST_START} : std::vector<UINT>{}, m_frame->m_ran)
            << "door " << c.door << " enabled " << c.enabled;
    }
}

TEST_F(ControlBars, ToolTipsAreTheTextAfterTheLineBreak)
{
    // What the tool bar's tip window shows for a button.
    const HWND tips = reinterpret_cast<HWND>(m_frame->m_toolBar.SendMessage(TB_GETTOOLTIPS));
    // Without a tip window the text query below would go nowhere, so the test stops here.
    ASSERT_NE(nullptr, tips);
    char shown[100] = "";
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_frame->m_toolBar.m_hWnd;
    // A tool is identified by its window together with its id; the tool bar registers its buttons
    // under their command ids.
    tool.uId = ID_TEST_ADD;
    tool.lpszText = shown;
    SendMessageA(tips, TTM_GETTEXTA, sizeof shown, reinterpret_cast<LPARAM>(&tool));
    ASSERT_NE(nullptr, tool.lpszText);
    EXPECT_STREQ("Add Files", tool.lpszText);

    // Both forms of the question the tip window asks.
    struct CASE {
        UINT command;
        bool wide;
        std::string tip;
    };
    // Stop has a prompt but no text after a line break, so its tip must be an empty string, not a
    // null pointer and not the prompt.
    const CASE cases[] = {{ID_TEST_ADD, false, "Add Files"}, {ID_TEST_REMOVE, true, "Remove"},
                          {ID_TEST_STOP, false, ""}, {ID_TEST_STOP, true, ""}};
    for (const CASE& c : cases) {
        std::string tip;
        if (c.wide) {
            NMTTDISPINFOW info = {};
            // The notification is built by hand, with the command as the sender's id, and sent to
            // the tool bar, which must fill in lpszText.
            info.hdr = {nullptr, c.command, static_cast<UINT>(TTN_GETDISPINFOW)};
            m_frame->m_toolBar.SendMessage(WM_NOTIFY, c.command, reinterpret_cast<LPARAM>(&info));
            ASSERT_NE(nullptr, info.lpszText);
            // Narrowing one character at a time is enough because the expected tips are plain
            // ASCII.
            for (LPCWSTR ch = info.lpszText; *ch; ++ch)
                tip += static_cast<char>(*ch);
        } else {
            NMTTDISPINFOA info = {};
            info.hdr = {nullptr, c.command, static_cast<UINT>(TTN_GETDISPINFOA)};
            m_frame->m_toolBar.SendMessage(WM_NOTIFY, c.command, reinterpret_cast<LPARAM>(&info));
            ASSERT_NE(nullptr, info.lpszText);
            tip = info.lpszText;
        }
        EXPECT_EQ(c.tip, tip) << c.command;
    }
}

TEST_F(ControlBars, FlyByHelpShowsInTheStatusBarAndGivesTheTextBack)
{
    CStatusBar& status = m_frame->m_statusBar;
    m_frame->SetMessageText("Waiting");
    EXPECT_STREQ("Waiting", status.GetPaneText(0));
    // The pointer as the mouse moves it over the buttons and off the bar.
    CToolBar& bar = m_frame->m_toolBar;
    // Moves the pointer by message alone, so the real mouse position plays no part.
    auto hover = [&bar](UINT command) {
        CRect button;
        bar.GetItemRect(bar.CommandToIndex(command), button);
        bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    };
    auto leave = [&bar]() { bar.SendMessage(WM_MOUSELEAVE); };
    hover(ID_TEST_ADD);
    EXPECT_STREQ("Adds files to the list", status.GetPaneText(0));
    // Going straight from one button to another must not save the first button's help as the text
    // to restore; leaving still has to bring back "Waiting".
    hover(ID_TEST_STOP);
    EXPECT_STREQ("Stops the check", status.GetPaneText(0));
    leave();
    EXPECT_STREQ("Waiting", status.GetPaneText(0));
    // A text the program sets meanwhile stays.
    hover(ID_TEST_ADD);
    // The new text replaces the help on display, so leaving the bar must restore neither the help
    // nor the older "Waiting".
    m_frame->SetMessageText("Checking");
    leave();
    EXPECT_STREQ("Checking", status.GetPaneText(0));
}

TEST_F(ControlBars, MenuItemsShowTheirPromptsWhileTheMenuIsOpen)
{
    m_frame->SetMessageText("Waiting");
    const HMENU files = GetSubMenu(GetMenu(m_frame->m_hWnd), 0);
    struct CASE {
        UINT item;
        UINT flags;
        HMENU menu;
        const char* shown;
    };
    // The cases run in order on one status bar. A popup or separator blanks the pane, while
    // closing the menu restores the text from before it opened. The second opening checks that the
    // saved text survives for another round.
    const CASE cases[] = {
        {ID_TEST_ADD, MF_HILITE, files, "Adds files to the list"},
        {ID_TEST_STOP, MF_HILITE | MF_MOUSESELECT, files, "Stops the check"},
        {6, MF_POPUP | MF_HILITE, files, ""},
        {0, MF_SEPARATOR, files, ""},
        {0, 0xFFFF, nullptr, "Waiting"},   // the menu closed
        {ID_TEST_START, MF_HILITE, files, "Starts the check"},
        {0, 0xFFFF, nullptr, "Waiting"},
    };
    for (const CASE& c : cases) {
        // The low word holds the command id, except for a popup, where it is the item's position;
        // the 6 is such a position.
        m_frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(c.item, c.flags), reinterpret_cast<LPARAM>(c.menu));
        EXPECT_STREQ(c.shown, m_frame->m_statusBar.GetPaneText(0)) << c.item;
    }
}

TEST_F(ControlBars, StatusBarPanesHoldTheirTexts)
{
    CStatusBar& status = m_frame->m_statusBar;
    EXPECT_EQ(1, status.GetCount());
    // ID_SEPARATOR makes the stretching pane; the other id makes a fixed one that starts with that
    // command's prompt.
    const UINT indicators[] = {ID_SEPARATOR, ID_TEST_STOP};
    ASSERT_TRUE(status.SetIndicators(indicators, 2));
    EXPECT_EQ(1, status.CommandToIndex(ID_TEST_STOP));
    EXPECT_EQ(-1, status.CommandToIndex(ID_TEST_START));
    EXPECT_STREQ("Stops the check", status.GetPaneText(1));
    EXPECT_TRUE(status.SetPaneText(0, "Checking Mail.qzc"));
    CString text;
    status.GetPaneText(0, text);
    EXPECT_STREQ("Checking Mail.qzc", text);
    // With two panes the valid indexes are 0 and 1. Setting a text beyond them fails, and reading
    // at -1 gives an empty string rather than null.
    EXPECT_FALSE(status.SetPaneText(2, "none"));
    EXPECT_STREQ("", status.GetPaneText(-1));
    // An empty list of panes is refused; the checks below rely on the two panes still being there.
    EXPECT_FALSE(status.SetIndicators(indicators, 0));

    // The stretching pane takes what the fixed one leaves.
    CRect stretching, fixed, client;
    status.GetItemRect(0, stretching);
    status.GetItemRect(1, fixed);
    status.GetClientRect(client);
    EXPECT_GT(stretching.Width(), fixed.Width());
    EXPECT_LE(stretching.right, fixed.left);
    // Leaves up to 30 pixels at the right edge for borders and the size grip.
    EXPECT_GT(fixed.right, client.right - 30);
    // Starts out non-empty, so the check passes only if the call clears the rectangle for a pane
    // that does not exist.
    CRect none(1, 1, 2, 2);
    status.GetItemRect(5, none);
    EXPECT_TRUE(none.IsRectEmpty());
}

TEST_F(ControlBars, ProgressBarTakesOneMessagePerCall)
{
    CProgressCtrl& progress = m_frame->m_progress;
    progress.SetRange32(0, 200);
    PBRANGE range = {};
    // The structure receives both limits; the FALSE only chooses which of them the message
    // returns.
    progress.SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(0, range.iLow);
    EXPECT_EQ(200, range.iHigh);
    // SetPos, SetStep and StepIt return the value from before the call. StepIt therefore gives 50
    // while the position moves to 50 + 25 = 75.
    EXPECT_EQ(0, progress.SetPos(50));
    EXPECT_EQ(50, progress.GetPos());
    EXPECT_EQ(10, progress.SetStep(25));   // the control's first step
    EXPECT_EQ(50, progress.StepIt());
    EXPECT_EQ(75, progress.GetPos());
}

TEST_F(ControlBars, ViewTogglesShowAndHideTheBarsAndTheClientTakesTheRest)
{
    CRect client;
    m_frame->GetClientRect(client);
    struct CASE {
        UINT toggle;
        bool toolBarShown;
        bool statusBarShown;
    };
    // Each toggle builds on the one before: tool bar off, status bar off too, tool bar back,
    // status bar back. The client area is thus checked with both bars, either one and none.
    const CASE cases[] = {{ID_VIEW_TOOLBAR, false, true},
                          {ID_VIEW_STATUS_BAR, false, false},
                          {ID_VIEW_TOOLBAR, true, false},
                          {ID_VIEW_STATUS_BAR, true, true}};
    for (const CASE& c : cases) {
        m_frame->SendMessage(WM_COMMAND, c.toggle);
        EXPECT_EQ(c.toolBarShown, m_frame->m_toolBar.IsWindowVisible() != FALSE);
        EXPECT_EQ(c.statusBarShown, m_frame->m_statusBar.IsWindowVisible() != FALSE);
        // The check marks are set when the popup opens, so this must come after the toggle and
        // before the states are read.
        OpenPopup(1);
        EXPECT_EQ(c.toolBarShown, (MenuState(1, 0) & MF_CHECKED) != 0);
        EXPECT_EQ(c.statusBarShown, (MenuState(1, 1) & MF_CHECKED) != 0);

        const CRect pane = ChildRect(m_frame->m_pane);
        const CRect toolBar = ChildRect(m_frame->m_toolBar);
        const CRect statusBar = ChildRect(m_frame->m_statusBar);
        // A hidden bar must give up its space, so the pane then reaches the edge of the client
        // area instead of the bar's.
        EXPECT_EQ(c.toolBarShown ? toolBar.bottom : 0, pane.top);
        EXPECT_EQ(c.statusBarShown ? statusBar.top : client.bottom, pane.bottom);
        EXPECT_EQ(client.left, pane.left);
        EXPECT_EQ(client.right, pane.right);
        if (c.toolBarShown) {
            EXPECT_EQ(CRect(0, 0, client.right, toolBar.bottom), toolBar);
            EXPECT_GE(toolBar.Height(), 22);
        }
        if (c.statusBarShown) {
            EXPECT_EQ(CRect(0, statusBar.top, client.right, client.bottom), statusBar);
            EXPECT_GE(statusBar.Height(), 16);
        }
    }
}

TEST_F(ControlBars, BarsDockOnlyToSidesBothAllow)
{
    struct CASE {
        DWORD frameSides;
        DWORD barSides;
        DWORD expected;
    };
    // The order matters, because a bar keeps its side when that side is still shared. The second
    // case moves it from the left to the bottom, chosen over the right; the third shares no side
    // and the fourth shares all of them, so both leave it at the bottom.
    const CASE cases[] = {{CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT, CBRS_ALIGN_LEFT},
                          {CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM, CBRS_ALIGN_ANY, CBRS_ALIGN_BOTTOM},
                          {CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT, CBRS_ALIGN_BOTTOM},   // none shared: stays
                          {CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, CBRS_ALIGN_BOTTOM},    // its own side kept
                          {CBRS_ALIGN_ANY, CBRS_ALIGN_TOP, CBRS_ALIGN_TOP}};
    CRect client;
    m_frame->GetClientRect(client);
    for (const CASE& c : cases) {
        m_frame->EnableDocking(c.frameSides);
        m_frame->m_toolBar.EnableDocking(c.barSides);
        m_frame->DockControlBar(&m_frame->m_toolBar);
        EXPECT_EQ(c.expected, m_frame->m_toolBar.GetDockedSide());
        const CRect bar = ChildRect(m_frame->m_toolBar);
        const CRect status = ChildRect(m_frame->m_statusBar);
        const CRect pane = ChildRect(m_frame->m_pane);
        // The status bar keeps the frame's whole width at the very bottom.
        EXPECT_EQ(CRect(0, status.top, client.right, client.bottom), status);
        // On the left the bar stands upright above the status bar. A width below 40 shows that its
        // buttons were stacked and not left in a row.
        if (c.expected == CBRS_ALIGN_LEFT) {
            EXPECT_EQ(CRect(0, 0, bar.right, status.top), bar);
            EXPECT_LT(bar.Width(), 40);
            EXPECT_EQ(CRect(bar.right, 0, client.right, status.top), pane);
        } else if (c.expected == CBRS_ALIGN_BOTTOM) {
            EXPECT_EQ(CRect(0, status.top - bar.Height(), client.right, status.top), bar);
            EXPECT_EQ(CRect(0, 0, client.right, bar.top), pane);
        } else {
            // The remaining expected side is the top, where the pane starts directly below the
            // bar.
            EXPECT_EQ(CRect(0, 0, client.right, bar.bottom), bar);
            EXPECT_EQ(CRect(0, bar.bottom, client.right, status.top), pane);
        }
    }
}

TEST_F(ControlBars, OpeningAPopupGreysTheCommandsThatAreDisabled)
{
    m_frame->m_startEnabled = false;
    m_frame->m_stopChecked = true;
    OpenPopup(0);
    struct CASE {
        int item;
        UINT state;   // MF_GRAYED, MF_CHECKED bits
    };
    // Item 2, the separator, is left out. Item 5 is grey although neither flag concerns it.
    const CASE cases[] = {{0, 0}, {1, 0}, {3, MF_GRAYED}, {4, MF_CHECKED}, {5, MF_GRAYED}};
    for (const CASE& c : cases)
        EXPECT_EQ(c.state, MenuState(0, c.item) & (MF_GRAYED | MF_CHECKED)) << c.item;
    // Opening the popup again must also lift the grey, not just apply it.
    m_frame->m_startEnabled = true;
    OpenPopup(0);
    EXPECT_EQ(0u, MenuState(0, 3) & MF_GRAYED);
}

TEST_F(ControlBars, ScreenshotShowsPicturesTextAndProgress)
{
    m_frame->SetWindowText("Control bars");
    m_frame->m_startEnabled = false;
    m_frame->m_stopChecked = true;
    // Carries the two flags into the buttons, so the picture shows Start disabled and Stop
    // checked.
    m_frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    m_frame->m_progress.MoveWindow(180, 4, 100, 12);
    m_frame->m_progress.SetRange32(0, 100);
    m_frame->m_progress.SetPos(60);
    m_frame->SetForegroundWindow();
    ::RedrawWindow(m_frame->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    // A new text repaints the pane without painting over the progress bar.
    m_frame->SetMessageText("Checking Office Suite 2.1.qzc");
    // Paints the pane's new text at once; otherwise the picture could be taken while the repaint
    // was still waiting.
    m_frame->m_statusBar.UpdateWindow();
    EXPECT_TRUE(SaveWindowPng(m_frame->m_hWnd, "output\\controlbars.png"));
}

// Records the help requests and counts the idle updates.
class BARSAPP : public CWinApp {
public:
    BARSAPP() : CWinApp("Bars") {}

    // Reports success without passing the request on, so no help window opens during the test.
    BOOL CallWinHelp(HWND, UINT command, ULONG_PTR) override
    {
        m_helpCommands.push_back(command);
        return TRUE;
    }

    std::vector<UINT> m_helpCommands;
};

TEST(FrameCommands, HelpAndExitReachTheApplication)
{
    BARSAPP app;
    BARSFRAME* frame = BARSFRAME::Make();
    ASSERT_NE(nullptr, frame);
    // The frame has to be the main window before the exit command is sent, as that command acts on
    // the application's main window.
    app.m_pMainWnd = frame;
    frame->SendMessage(WM_COMMAND, ID_HELP_FINDER);
    frame->SendMessage(WM_COMMAND, ID_HELP);
    // The general help command has no particular topic here and falls back to the contents page.
    EXPECT_EQ((std::vector<UINT>{HELP_FINDER, HELP_CONTENTS}), app.m_helpCommands);
    // The handle is copied first because the frame object may not be used after the exit command.
    const HWND window = frame->m_hWnd;
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_FALSE(IsWindow(window));
    MSG quit;
    // Also takes the quit message out of the thread's queue, where it would end the next message
    // loop run on this thread.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Makes the frame, then ends the loop once it has idled.
class IDLEAPP : public CWinApp {
public:
    IDLEAPP() : CWinApp("Idle") {}

    BOOL InitInstance() override
    {
        m_frame = BARSFRAME::Make();
        m_pMainWnd = m_frame;
        m_frame->m_startEnabled = false;
        return m_frame != nullptr;
    }
    // The base class must run first, since it updates the bars; only then is the button's state
    // worth reading, and it has to be read before the window is destroyed. With m_frame null, a
    // later call merely records its count.
    BOOL OnIdle(LONG count) override
    {
        m_counts.push_back(count);
        const BOOL more = CWinApp::OnIdle(count);
        if (m_frame) {
            m_startButtonEnabled = m_frame->m_toolBar.SendMessage(TB_ISBUTTONENABLED, ID_TEST_START) != 0;
            m_frame->DestroyWindow();   // posts the quit
            m_frame = nullptr;
        }
        return more;
    }

    BARSFRAME* m_frame = nullptr;
    std::vector<LONG> m_counts;
    // Starts as true, so the test passes only if OnIdle really found the button disabled.
    bool m_startButtonEnabled = true;
};

TEST(FrameCommands, IdleTimeUpdatesTheMainWindowsBars)
{
    // Constructing the object makes it the current application, which AfxWinMain then initializes
    // and runs; the result is the exit code carried by the quit message.
    IDLEAPP app;
    EXPECT_EQ(0, AfxWinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    ASSERT_FALSE(app.m_counts.empty());
    // The count starts at zero for the first idle call after messages.
    EXPECT_EQ(0, app.m_counts.front());
    EXPECT_FALSE(app.m_startButtonEnabled);
}

// Keeps what the parser handed it.
class RECORDEDLINE : public CCommandLineInfo {
public:
    // One call of ParseParam: the text without its mark, whether it had one, and whether it was
    // the final argument.
    struct PARAM {
        std::string text;
        BOOL flag;
        BOOL last;
        bool operator==(const PARAM& other) const
        {
            return text == other.text && flag == other.flag && last == other.last;
        }
    };
    // Does not call the base class, so arguments are recorded without being interpreted as
    // standard shell commands.
    void ParseParam(const char* param, BOOL flag, BOOL last) override { m_params.push_back({param, flag, last}); }
    std::vector<PARAM> m_params;
};

TEST(CommandLine, FlagsLoseTheirMarkAndTheLastIsMarked)
{
    struct CASE {
        std::vector<const char*> args;   // after the program's name
        std::vector<RECORDEDLINE::PARAM> expected;
    };
    // A mark on its own is still a flag, with empty text; a name containing a space stays one
    // parameter; and with no arguments the parser makes no call.
    const CASE cases[] = {
        {{"/a", "-b", "c"}, {{"a", TRUE, FALSE}, {"b", TRUE, FALSE}, {"c", FALSE, TRUE}}},
        {{"Mail Client.qzc"}, {{"Mail Client.qzc", FALSE, TRUE}}},
        {{"-", "/"}, {{"", TRUE, FALSE}, {"", TRUE, TRUE}}},
        {{}, {}},
    };
    // The parser takes its arguments from these process-wide variables, so they are replaced for
    // each case and put back afterwards.
    const int savedCount = __argc;
    char** const savedArgs = __argv;
    for (const CASE& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("platform_tests.exe")};
        for (const char* arg : c.args)
            argv.push_back(const_cast<char*>(arg));
        argv.push_back(nullptr);
        // The closing null is not counted: three arguments give a vector of five entries and a
        // count of 4, program name included.
        __argc = static_cast<int>(argv.size() - 1);
        __argv = argv.data();
        CWinApp app("Line");
        RECORDEDLINE line;
        app.ParseCommandLine(line);
        // Restored before argv goes out of scope, so the global never points into a destroyed
        // vector.
        __argc = savedCount;
        __argv = savedArgs;
        EXPECT_EQ(c.expected, line.m_params) << c.args.size();
    }
}

TEST(RichEdit, TheLibraryLoadsOnce)
{
    EXPECT_TRUE(AfxInitRichEdit());
    // A repeated call must report success too, although the library is already loaded.
    EXPECT_TRUE(AfxInitRichEdit());
    EXPECT_NE(nullptr, GetModuleHandleA("RICHED32.DLL"));
}

} // namespace

// The hyperlink label: which targets a click may open (links can come from
// packages), and a real static under the display taking clicks.
#include "gui/staticlink.h"

#include "hyperlink/hyperlink.h"
#include "tests/support/screenshot.h"
#include "tests/support/seamswap.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TARGETCASE {
    const char* target;
    bool openable;
};

class LinkTargetTest : public testing::TestWithParam<TARGETCASE> {};

// A target passes only if it begins with a known scheme and its colon, in upper or lower case. So
// "http:" alone opens, while "http" lacks the colon, "httpx:" is another scheme and a leading
// space already spoils the match. The empty and null targets must be refused without a crash.
const TARGETCASE TARGET_CASES[] = {
    {"http://www.example.com/", true},
    {"https://www.example.com/a?b=c", true},
    {"HTTP://WWW.EXAMPLE.COM/", true},
    {"mailto:support@example.com", true},
    {"MailTo:support@example.com", true},
    {"http:", true},
    {"ftp://example.com/file", false},
    {"file:///C:/Windows/notepad.exe", false},
    {"C:\\Windows\\notepad.exe", false},
    {"notepad.exe", false},
    {"cmd /c del *.*", false},
    {"\\\\server\\share\\setup.exe", false},
    {" http://example.com/", false},
    {"javascript:alert(1)", false},
    {"httpx://example.com/", false},
    {"http", false},
    {"", false},
    {nullptr, false},
};

TEST_P(LinkTargetTest, OnlyWebAndMailTargetsOpen)
{
    // The null case needs its own text here, because streaming a null char pointer is undefined.
    EXPECT_EQ(GetParam().openable, IsOpenableLinkTarget(GetParam().target))
        << (GetParam().target ? GetParam().target : "(null)");
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkTargetTest, testing::ValuesIn(TARGET_CASES));

struct OPENED {
    std::string verb;
    std::string target;
    bool parameters;
    int show;
};

// One list serves the whole program, since the opener is a plain function and cannot carry a
// fixture pointer. SetUp empties it, so each test counts from zero.
std::vector<OPENED>& Opened()
{
    static std::vector<OPENED> opened;
    return opened;
}

// Takes the place of the real opener, so no test starts a browser. The verb and target are copied
// into strings and must not be null; of the parameters only their presence is kept.
void RecordOpen(HWND, LPCSTR verb, LPCSTR target, LPCSTR parameters, LPCSTR, int show)
{
    Opened().push_back({verb, target, parameters != nullptr, show});
}

const int LINK_ID = 1200;

// A window holding one static text, the link, at (10, 10), 200 x 20.
class StaticLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        Opened().clear();
        // The class stays registered after the first test, so later registrations fail and the
        // result is not checked; the window is created from the class already there.
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = "StaticLinkTestWindow";
        RegisterClassA(&windowClass);
        // Topmost: a real click must reach it while other test programs show
        // their windows on the same display.
        parent = CreateWindowExA(WS_EX_TOPMOST, "StaticLinkTestWindow", "Link", WS_OVERLAPPED | WS_VISIBLE,
                                 100, 100, 300, 120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // Created without SS_NOTIFY, so the plain static answers hit tests as transparent and a
        // real click would fall through to the parent. The link has to change that answer.
        label = CreateWindowExA(0, "STATIC", "http://www.example.com/", WS_CHILD | WS_VISIBLE, 10, 10,
                                200, 20, parent, reinterpret_cast<HMENU>(LINK_ID),
                                GetModuleHandleA(nullptr), nullptr);
        SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    }
    void TearDown() override
    {
        // This destroys the label too, as its child. The StaticLink objects are locals of the test
        // bodies and are gone by now.
        DestroyWindow(parent);
    }

    // Posts straight to the label, which bypasses hit testing: this shows what the link does with
    // a click, not that a mouse could reach it. The coordinates are relative to the label.
    void Click()
    {
        PostMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PumpMessages();
    }

    HWND parent = nullptr;
    HWND label = nullptr;

private:
    // As a member it is built before SetUp and destroyed after TearDown, so the recorder covers
    // the window's whole life.
    const SEAMSWAP<LINKOPENER, LINKOPENER, &SetLinkOpener> m_opener{RecordOpen};
};

TEST_F(StaticLinkTest, ClickOpensTheTarget)
{
    StaticLink link;
    ASSERT_TRUE(link.SubclassDlgItem(LINK_ID, CWnd::FromHandle(parent)));
    link.SetURL("https://www.example.com/support");
    UpdateWindow(parent);
    SaveWindowPng(parent, "output\\staticlink.png");
    Click();
    ASSERT_EQ(1u, Opened().size());
    EXPECT_EQ("open", Opened()[0].verb);
    EXPECT_EQ("https://www.example.com/support", Opened()[0].target);
    EXPECT_FALSE(Opened()[0].parameters);
    EXPECT_EQ(SW_SHOWNORMAL, Opened()[0].show);
}

TEST_F(StaticLinkTest, WithoutTargetTheTextIsOpened)
{
    StaticLink link;
    ASSERT_TRUE(link.SubclassDlgItem(LINK_ID, CWnd::FromHandle(parent)));
    link.SetURL(nullptr);
    Click();
    ASSERT_EQ(1u, Opened().size());
    EXPECT_EQ("http://www.example.com/", Opened()[0].target);
}

TEST_F(StaticLinkTest, ProgramsAndFilesAreNeverOpened)
{
    StaticLink link;
    ASSERT_TRUE(link.SubclassDlgItem(LINK_ID, CWnd::FromHandle(parent)));
    for (LPCSTR target : {"C:\\Windows\\system32\\cmd.exe", "setup.exe", "file:///C:/x.bat"}) {
        link.SetURL(target);
        Click();
    }
    // With the URL cleared, the label's text becomes the target, and it has to pass the same check
    // as an explicit one.
    SetWindowTextA(label, "C:\\Windows\\notepad.exe");
    link.SetURL(nullptr);
    Click();
    EXPECT_TRUE(Opened().empty());
}

TEST_F(StaticLinkTest, ARealClickReachesTheLinkAndTheHandCursorShows)
{
    StaticLink link;
    ASSERT_TRUE(link.SubclassDlgItem(LINK_ID, CWnd::FromHandle(parent)));
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    // The value -1 is no real handle: it asks for the hand, whereas the loaded cross further down
    // is used as given.
    link.SetLinkCursor(reinterpret_cast<HCURSOR>(-1));
    EXPECT_EQ(HTCLIENT, SendMessageA(label, WM_NCHITTEST, 0, 0));
    SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(hand, GetCursor());

    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    link.SetLinkCursor(cross);
    SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(cross, GetCursor());

    SetForegroundWindow(parent);
    RECT area;
    GetWindowRect(label, &area);
    SetCursorPos(area.left + 5, area.top + 5);
    INPUT clicks[2] = {};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // The events carry no movement, so the click lands wherever SetCursorPos left the pointer.
    SendInput(2, clicks, sizeof(INPUT));
    // Injected input arrives asynchronously, so this polls up to 50 times with 20 ms sleeps, about
    // a second, and stops at the first recorded opening.
    for (int i = 0; i < 50 && Opened().empty(); ++i) {
        PumpMessages();
        Sleep(20);
    }
    ASSERT_EQ(1u, Opened().size());
    EXPECT_EQ("http://www.example.com/", Opened()[0].target);
}

TEST_F(StaticLinkTest, DestroyedBeforeTheWindowGivesTheControlBack)
{
    {
        StaticLink link;
        ASSERT_TRUE(link.SubclassDlgItem(LINK_ID, CWnd::FromHandle(parent)));
    }
    Click();
    EXPECT_TRUE(Opened().empty());
    // The answer differs from HTCLIENT again only if the static's own window procedure is back in
    // charge.
    EXPECT_NE(HTCLIENT, SendMessageA(label, WM_NCHITTEST, 0, 0));
}

}  // namespace

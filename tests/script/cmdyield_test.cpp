// The command layer's continue check and the yielders that animate the
// owner's notification-area icon; the shell is a recorder.
#include "script/cmdyield.h"

#include "foundation/trayicon.h"
#include "script/cmdowner.h"

#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// g_messages and g_icons grow together, so index n in both describes the same notification. They
// are globals because the recorder is a plain function pointer.
std::vector<DWORD> g_messages;
std::vector<HICON> g_icons;

// The TRUE tells TRAYICON that the shell accepted the call.
BOOL WINAPI RecordNotify(DWORD message, PNOTIFYICONDATAA data)
{
    g_messages.push_back(message);
    g_icons.push_back(data->hIcon);
    return TRUE;
}

// An owner with a hidden window and a shown icon.
class TESTOWNER : public CMDOWNER {
public:
    // Showing the icon here may itself be recorded, so the tests build the owner first and only
    // then read g_messages.size() as their baseline.
    TESTOWNER()
    {
        m_window = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_icon.reset(new TRAYICON(m_window, REST_ICON_NAME));
        m_icon->SetVisible(true, false);
    }
    ~TESTOWNER() override
    {
        // The icon was built on m_window, so it goes first, while that handle still names a live
        // window.
        m_icon.reset();
        DestroyWindow(m_window);
    }
    HWND GetOwnerWindow() const override { return m_window; }
    TRAYICON* GetTrayIcon() override { return m_icon.get(); }
    void ShowMainWindow() override {}
    void OpenFilesForEditing(const STRARRAY&) override {}
    void RunSubscriberAction() override {}

private:
    HWND m_window;
    std::unique_ptr<TRAYICON> m_icon;
};

// Killing the timer makes it fire once. As a timer callback it runs only when this thread
// dispatches messages.
void CALLBACK LiftPause(HWND window, UINT, UINT_PTR id, DWORD)
{
    KillTimer(window, id);
    SetCommandLayerPaused(false);
}

class CmdYieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        g_icons.clear();
    }
    // Both flags outlive the test that set them, so a test that ends paused or aborted would
    // otherwise change the next one.
    void TearDown() override
    {
        SetCommandLayerPaused(false);
        SetCommandLayerAborted(false);
    }

    using NOTIFYSWAP = SEAMSWAP<TRAYICON::NOTIFYPROC, TRAYICON::NOTIFYPROC, &TRAYICON::SetNotifyProc>;
    // As a member, the swap is in place before SetUp and outlasts the owners and yielders local to
    // a test body, so their destructors are recorded too.
    const NOTIFYSWAP m_notify{RecordNotify};
};

TEST_F(CmdYieldTest, WithNeitherFlagTheCheckGoesOn)
{
    EXPECT_TRUE(CommandLayerContinue());
    EXPECT_FALSE(CommandLayerPaused());
    SetCommandLayerAborted(true);
    EXPECT_FALSE(CommandLayerContinue());
}

TEST_F(CmdYieldTest, APausedLayerWaitsUntilItsMessagesLiftThePause)
{
    SetCommandLayerPaused(true);
    EXPECT_TRUE(CommandLayerPaused());
    // The user interface lifts the pause from a message handled meanwhile.
    const HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetTimer(window, 1, 10, &LiftPause);
    // Nothing else lifts the pause, so a return of true with the flag down proves that the check
    // dispatched the timer message while it waited.
    EXPECT_TRUE(CommandLayerContinue());
    EXPECT_FALSE(CommandLayerPaused());
    DestroyWindow(window);
}

TEST_F(CmdYieldTest, APictureShowsItsFirstFrameAtTheFirstPollAndRestsAfter)
{
    TESTOWNER owner;
    const size_t shown = g_messages.size();
    {
        TBPICTYIELD yielder(&owner);
        // Building the yielder must not touch the icon; the first change belongs to the first
        // poll.
        EXPECT_EQ(shown, g_messages.size());
        EXPECT_TRUE(yielder.Continue());
        ASSERT_EQ(shown + 1, g_messages.size());
        EXPECT_EQ(DWORD(NIM_MODIFY), g_messages.back());
        EXPECT_NE(nullptr, g_icons.back());
        // The counter already stands at 2 after one poll and one shown icon, so it is not a count
        // of the icons shown.
        EXPECT_EQ(2, yielder.GetCurrentFrame());
    }
    ASSERT_EQ(shown + 2, g_messages.size()) << "the rest icon again";
    // With the baseline used as an index, g_icons[shown] is the animation frame and back() is the
    // icon set when the yielder was destroyed.
    EXPECT_NE(g_icons[shown], g_icons.back());
}

TEST_F(CmdYieldTest, AQuickInstallNeverChangesTheIcon)
{
    TESTOWNER owner;
    const size_t shown = g_messages.size();
    {
        TBDISTYIELD yielder(&owner);
        EXPECT_TRUE(yielder.Continue());
        EXPECT_TRUE(yielder.Continue());
    }
    // Counting after the scope closes covers the destructor as well as the two polls: with no
    // frame shown, there is no rest icon to put back.
    EXPECT_EQ(shown, g_messages.size());
}

TEST_F(CmdYieldTest, AnAbortedLayerStopsTheYielderWithoutAStep)
{
    TESTOWNER owner;
    const size_t shown = g_messages.size();
    TBREMOVEYIELD yielder(&owner);
    SetCommandLayerAborted(true);
    // The abort is seen before the animation moves, hence frame 0 here against 2 after a normal
    // first poll.
    EXPECT_FALSE(yielder.Continue());
    EXPECT_EQ(shown, g_messages.size());
    EXPECT_EQ(0, yielder.GetCurrentFrame());
}

TEST_F(CmdYieldTest, EveryFrameOfEveryAnimationIsThere)
{
    // The frames of an animation have consecutive resource numbers, from its first up to first +
    // ANIMATION_FRAMES - 1, and must be linked into this test program itself.
    for (int first : {int(ICON_PICTURE_FIRST), int(ICON_DIFF_FIRST), int(ICON_DIST_FIRST), int(ICON_REMOVE_FIRST)})
        for (int frame = 0; frame < ANIMATION_FRAMES; ++frame)
            EXPECT_NE(nullptr, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(first + frame))) << first + frame;
    EXPECT_NE(nullptr, LoadIconA(GetModuleHandleA(nullptr), REST_ICON_NAME));
}

} // namespace

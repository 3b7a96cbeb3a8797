/*
 * Runs TRAYICON with the shell's notify call swapped for RecordNotify, which stores what it gets
 * in g_calls and answers as g_shellRefuses says. The tests drive Show, SetVisible, SetIcon and
 * OnTimer, then compare the recorded add, modify and delete messages with the state the icon
 * reports. The owner is a real window because the retry after a refused add arrives there as a
 * WM_TIMER message.
 */
#include "foundation/trayicon.h"
#include "tests/foundation/testids.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NOTIFYCALL {
    DWORD message;
    NOTIFYICONDATAA data;
};

// Both are globals because a plain callback can't reach the fixture; SetUp resets them, or one
// test's calls would count in the next.
std::vector<NOTIFYCALL> g_calls;
bool g_shellRefuses = false;

BOOL WINAPI RecordNotify(DWORD message, PNOTIFYICONDATAA data)
{
    NOTIFYCALL call{message, {}};
    // Copies RECORD_SIZE bytes, the length of the record the icon fills; whatever follows them in
    // call.data stays zero from the initializer.
    memcpy(&call.data, data, TRAYICON::RECORD_SIZE);
    g_calls.push_back(call);
    return g_shellRefuses ? FALSE : TRUE;
}

// 100 characters, more than the tip can hold.
STR LongVersionText()
{
    STR text;
    for (int i = 0; i < 10; ++i)
        text += "0123456789";
    return text;
}

class TrayIconTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_shellRefuses = false;
        TRAYICON::SetTipSource(LongVersionText);
        m_owner = CreateWindowExA(0, "STATIC", "tray owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_owner);
    }

    void TearDown() override
    {
        // The tip source is static and outlives the fixture, so it is put back to null by hand.
        TRAYICON::SetTipSource(nullptr);
        DestroyWindow(m_owner);
    }

    // Waits for the retry timer's message to reach the owner window.
    bool RetryTimerFires()
    {
        const DWORD start = GetTickCount();
        MSG msg;
        // The unsigned difference stays right when the tick count wraps to 0 during the wait.
        while (GetTickCount() - start < 5000) {
            // The message is taken out but not dispatched, so the test itself decides when OnTimer
            // runs.
            if (PeekMessageA(&msg, m_owner, WM_TIMER, WM_TIMER, PM_REMOVE) &&
                msg.wParam == TRAYICON::RETRY_TIMER_ID)
                return true;
            Sleep(20);
        }
        return false;
    }

    HWND m_owner = nullptr;
    using NOTIFYSWAP = SEAMSWAP<TRAYICON::NOTIFYPROC, TRAYICON::NOTIFYPROC, &TRAYICON::SetNotifyProc>;
    // Swapped in before SetUp and kept past the test body, so the delete sent by an icon's
    // destructor is recorded too.
    const NOTIFYSWAP m_notify{RecordNotify};
};

TEST_F(TrayIconTest, AddsOneRecordOfTheFirstShellVersion)
{
    TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDI_TEST_TRAY));
    ASSERT_TRUE(icon.Show(true));
    ASSERT_EQ(1u, g_calls.size());
    const NOTIFYCALL& add = g_calls[0];
    EXPECT_EQ(DWORD(NIM_ADD), add.message);
    EXPECT_EQ(88u, add.data.cbSize);
    EXPECT_EQ(m_owner, add.data.hWnd);
    EXPECT_EQ(1u, add.data.uID);
    EXPECT_EQ(UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP), add.data.uFlags);
    EXPECT_EQ(1325u, add.data.uCallbackMessage);
    EXPECT_NE(nullptr, add.data.hIcon);
    // The first shell version's tip field holds 64 characters: 63 of the 100 supplied, plus the
    // terminator.
    EXPECT_STREQ(STR(LongVersionText().Left(63)), add.data.szTip);
    EXPECT_TRUE(icon.IsShown());
}

TEST_F(TrayIconTest, ShownIconIsChangedThenDeleted)
{
    TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDI_TEST_TRAY));
    icon.Show(true);
    EXPECT_TRUE(icon.Show(true));
    EXPECT_TRUE(icon.Show(false));
    ASSERT_EQ(3u, g_calls.size());
    EXPECT_EQ(DWORD(NIM_MODIFY), g_calls[1].message);
    EXPECT_EQ(UINT(NIF_ICON), g_calls[1].data.uFlags);
    EXPECT_EQ(DWORD(NIM_DELETE), g_calls[2].message);
    EXPECT_EQ(1u, g_calls[2].data.uID);
    EXPECT_FALSE(icon.IsShown());
}

TEST_F(TrayIconTest, WithoutIconResourceNothingIsShown)
{
    // Without an icon to load, Show fails before the shell is called, and no retry is left
    // waiting.
    TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDS_TEST_NOT_THERE));
    EXPECT_FALSE(icon.Show(true));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(icon.IsRetryPending());
}

TEST_F(TrayIconTest, RefusedAddIsRetriedOnTimer)
{
    TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDI_TEST_TRAY));
    g_shellRefuses = true;
    EXPECT_FALSE(icon.Show(true));
    EXPECT_FALSE(icon.IsShown());
    ASSERT_TRUE(icon.IsRetryPending());
    ASSERT_TRUE(RetryTimerFires());

    // Another timer's ID is ignored, so the count stays at the one refused add.
    icon.OnTimer(TRAYICON::RETRY_TIMER_ID + 1);
    EXPECT_EQ(1u, g_calls.size());

    g_shellRefuses = false;
    icon.OnTimer(TRAYICON::RETRY_TIMER_ID);
    // The retry deletes before it adds: refused add, delete, add make three calls.
    ASSERT_EQ(3u, g_calls.size());
    EXPECT_EQ(DWORD(NIM_DELETE), g_calls[1].message);
    EXPECT_EQ(DWORD(NIM_ADD), g_calls[2].message);
    EXPECT_NE(nullptr, g_calls[2].data.hIcon);
    EXPECT_TRUE(icon.IsShown());
    EXPECT_FALSE(icon.IsRetryPending());
    // KillTimer fails when no such timer exists, which shows that the successful retry ended it.
    EXPECT_FALSE(KillTimer(m_owner, TRAYICON::RETRY_TIMER_ID));
}

TEST_F(TrayIconTest, HidingDropsAPendingRetry)
{
    TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDI_TEST_TRAY));
    g_shellRefuses = true;
    icon.Show(true);
    ASSERT_TRUE(icon.IsRetryPending());
    icon.Show(false);
    EXPECT_FALSE(icon.IsRetryPending());
    EXPECT_FALSE(KillTimer(m_owner, TRAYICON::RETRY_TIMER_ID));
    g_shellRefuses = false;
    // A timer message may still be queued when the timer is killed; handling it late must not
    // bring the hidden icon back.
    icon.OnTimer(TRAYICON::RETRY_TIMER_ID);
    EXPECT_EQ(1u, g_calls.size());
    EXPECT_FALSE(icon.IsShown());
}

TEST_F(TrayIconTest, SetVisibleActsOnChangeOrWhenForced)
{
    TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDI_TEST_TRAY));
    icon.SetVisible(true, false);
    // Asking again for the state already set sends nothing; only the forced call below repeats it,
    // as a modify.
    icon.SetVisible(true, false);
    EXPECT_EQ(1u, g_calls.size());
    icon.SetVisible(true, true);
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ(DWORD(NIM_MODIFY), g_calls[1].message);
}

TEST_F(TrayIconTest, NewIconOfVisibleTrayIconIsShownAndNullHidesIt)
{
    TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDI_TEST_TRAY));
    icon.SetVisible(true, false);
    icon.SetIcon(MAKEINTRESOURCEA(IDI_TEST_TRAY));
    icon.SetIcon(nullptr);
    ASSERT_EQ(3u, g_calls.size());
    EXPECT_EQ(DWORD(NIM_MODIFY), g_calls[1].message);
    EXPECT_EQ(DWORD(NIM_DELETE), g_calls[2].message);
    EXPECT_FALSE(icon.IsShown());
}

TEST_F(TrayIconTest, DestroyingRemovesShownIcon)
{
    {
        // The inner scope ends the icon's life before the calls are counted.
        TRAYICON icon(m_owner, MAKEINTRESOURCEA(IDI_TEST_TRAY));
        icon.Show(true);
    }
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ(DWORD(NIM_DELETE), g_calls[1].message);
}

} // namespace

// The variable prompt as a person meets it: shown by the install prompts'
// real dialog, its texts and controls read from another thread, the edit
// typed into and OK pressed only once the dialog's "drawn" message has
// arrived; a screenshot is left in output/.
#include "install/prompts.h"
#include "install/resids.h"
#include "install/varpromptdlg.h"
#include "tests/gui/dialogdriver.h"
#include "tests/support/screenshot.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

// Each test's action sets its "acted" flag last; the flag is read once the
// driver's thread has ended, at the end of the driver's scope.

#include <atomic>
#include <string>

namespace {

const char TITLE[] = "VarTests Setup";

std::atomic<bool> g_drawn{false};
HHOOK g_hook = nullptr;

// Notes the dialog's "drawn" message as the dialog's thread takes it.
LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && message->message == VarPromptDrawnMessage())
        g_drawn = true;
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

std::string Text(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool WaitForDrawn()
{
    for (int i = 0; i < 300 && !g_drawn; ++i)
        Sleep(20);
    return g_drawn;
}

// What the driver saw of the dialog.
struct SEEN {
    bool drawn = false;
    std::string prompt;
    std::string value;
    bool browseVisible = false;
    bool okAtFirst = false;
    bool okShort = true;
    bool okLong = false;
    LRESULT limit = 0;
};

class VarPromptDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_drawn = false;
        g_hook = SetWindowsHookExA(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
    }
    void TearDown() override { UnhookWindowsHookEx(g_hook); }

    static bool Ask(VALUEPROMPT prompt, STR& value)
    {
        return GetInstallPrompts().AskValue(prompt, value);
    }
};

} // namespace

// A minimum of 300 characters, above the usual path length: the edit takes
// them as they are typed, OK can be clicked, and typing stops at the
// variable's maximum.
TEST_F(VarPromptDialogTest, MinimumAboveThePathLengthCanBeConfirmed)
{
    SEEN seen;
    bool acted = false;
    STR value("short");
    {
        DIALOGDRIVER driver(TITLE, [&](HWND dialog) {
            seen.drawn = WaitForDrawn();
            seen.prompt = Text(GetDlgItem(dialog, IDC_VARPROMPT_TEXT));
            seen.value = Text(GetDlgItem(dialog, IDC_VARPROMPT_VALUE));
            seen.browseVisible = IsWindowVisible(GetDlgItem(dialog, IDC_VARPROMPT_BROWSE)) != FALSE;
            seen.okAtFirst = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            seen.limit = SendDlgItemMessageA(dialog, IDC_VARPROMPT_VALUE, EM_GETLIMITTEXT, 0, 0);
            SendDlgItemMessageA(dialog, IDC_VARPROMPT_VALUE, EM_SETSEL, 0, -1);
            DIALOGDRIVER::Type(dialog, IDC_VARPROMPT_VALUE, std::string(299, 'v'));
            seen.okShort = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            DIALOGDRIVER::Type(dialog, IDC_VARPROMPT_VALUE, "v");
            seen.okLong = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            SaveWindowPng(dialog, "output/varprompt.png");
            DIALOGDRIVER::Type(dialog, IDC_VARPROMPT_VALUE, std::string(150, 'w'));
            DIALOGDRIVER::Click(dialog, IDOK);
            acted = true;
        });
        EXPECT_TRUE(Ask({nullptr, TITLE, "Where do the archives go?", false, false, 300, 400}, value));
    }
    ASSERT_TRUE(acted);
    EXPECT_TRUE(seen.drawn);
    EXPECT_EQ(seen.prompt, "Where do the archives go?");
    EXPECT_EQ(seen.value, "short");
    EXPECT_FALSE(seen.browseVisible);
    EXPECT_FALSE(seen.okAtFirst);
    EXPECT_EQ(seen.limit, 400);
    EXPECT_FALSE(seen.okShort);
    EXPECT_TRUE(seen.okLong);
    EXPECT_EQ(std::string(value), std::string(300, 'v') + std::string(100, 'w'));
}

// With the path check the browse button shows and OK waits for an existing
// folder; an empty edit keeps OK disabled with a minimum of 1.
TEST_F(VarPromptDialogTest, PathValueEnablesOkForAnExistingFolder)
{
    struct STATE {
        bool drawn = false;
        bool browseVisible = false;
        bool okEmpty = true;
        bool okMissing = true;
        bool okFolder = false;
    } seen;
    bool acted = false;
    STR value("C:\\Program Files");
    {
        DIALOGDRIVER driver(TITLE, [&](HWND dialog) {
            seen.drawn = WaitForDrawn();
            seen.browseVisible = IsWindowVisible(GetDlgItem(dialog, IDC_VARPROMPT_BROWSE)) != FALSE;
            HWND edit = GetDlgItem(dialog, IDC_VARPROMPT_VALUE);
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            seen.okEmpty = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\No\\Such\\Folder"));
            seen.okMissing = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\windows"));
            seen.okFolder = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            SaveWindowPng(dialog, "output/varprompt-path.png");
            DIALOGDRIVER::Click(dialog, IDOK);
            acted = true;
        });
        EXPECT_TRUE(Ask({nullptr, TITLE, "Install into which folder?", true, true, 1, 255}, value));
    }
    ASSERT_TRUE(acted);
    EXPECT_TRUE(seen.drawn);
    EXPECT_TRUE(seen.browseVisible);
    EXPECT_FALSE(seen.okEmpty);
    EXPECT_FALSE(seen.okMissing);
    EXPECT_TRUE(seen.okFolder);
    EXPECT_STREQ(value, "C:\\windows");
}

// Cancel asks first; only Yes cancels, and the value stays as it was.
TEST_F(VarPromptDialogTest, CancelAsksBeforeItCancels)
{
    MSGRECORDER boxes(IDNO);
    bool acted = false;
    STR value("kept");
    {
        DIALOGDRIVER driver(TITLE, [&](HWND dialog) {
            WaitForDrawn();
            DIALOGDRIVER::Click(dialog, IDCANCEL);
            Sleep(300);
            boxes.SetAnswer(IDYES);
            DIALOGDRIVER::Click(dialog, IDCANCEL);
            acted = true;
        });
        EXPECT_FALSE(Ask({nullptr, TITLE, "Value?", false, false, 1, 255}, value));
    }
    ASSERT_TRUE(acted);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "Are you certain you want to cancel this install operation?");
    EXPECT_EQ(boxes.Shown()[0].caption, "Variable Entry");
    EXPECT_STREQ(value, "kept");
}

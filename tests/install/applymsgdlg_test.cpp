// The install's messages as a person meets them: shown by the real code
// through the install prompts' dialogs, their texts, buttons and layout
// read from another thread, buttons pressed only once the dialog's "drawn"
// message has arrived; screenshots are left in output/.
#include "foundation/displayname.h"
#include "install/applydecision.h"
#include "install/applymsgdlg.h"
#include "install/resids.h"
#include "install/userpromptyield.h"
#include "packagefiles/iwapp.h"
#include "packagefiles/iwfile.h"
#include "stagefixture.h"
#include "tests/foundation/diskfixture.h"
#include "tests/gui/dialogdriver.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

// Each test's action sets its "acted" flag last; the flag is read once the
// driver's thread has ended, at the end of the driver's scope.

#include <atomic>
#include <memory>
#include <string>

namespace {

const char CAPTION[] = "Collidex Setup";

std::atomic<bool> g_drawn{false};
HHOOK g_hook = nullptr;

// Notes the dialog's "drawn" message as the dialog's thread takes it.
LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && message->message == ApplyMsgDrawnMessage())
        g_drawn = true;
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

bool WaitForDrawn()
{
    for (int i = 0; i < 300 && !g_drawn; ++i)
        Sleep(20);
    return g_drawn;
}

std::string Text(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool Visible(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

// The control's rectangle in the dialog's client area.
RECT ClientRect(HWND dialog, int id)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool CloseGreyed(HWND dialog)
{
    return (GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// What the driver saw of a message.
struct SEEN {
    bool drawn = false;
    std::string text;
    std::string ok;
    std::string cancel;
    bool okVisible = false;
    bool cancelVisible = false;
    bool pictureVisible = false;
    bool animationVisible = false;
    bool closeGreyed = false;
    RECT client{};
    RECT picture{};
    RECT textRect{};
    RECT okRect{};
    RECT cancelRect{};

    void Read(HWND dialog)
    {
        drawn = WaitForDrawn();
        text = Text(GetDlgItem(dialog, IDC_APPLYMSG_TEXT));
        ok = Text(GetDlgItem(dialog, IDOK));
        cancel = Text(GetDlgItem(dialog, IDCANCEL));
        okVisible = Visible(dialog, IDOK);
        cancelVisible = Visible(dialog, IDCANCEL);
        pictureVisible = Visible(dialog, IDC_APPLYMSG_BITMAP);
        animationVisible = Visible(dialog, IDC_APPLYMSG_ANIMATION);
        closeGreyed = CloseGreyed(dialog);
        GetClientRect(dialog, &client);
        picture = ClientRect(dialog, IDC_APPLYMSG_BITMAP);
        textRect = ClientRect(dialog, IDC_APPLYMSG_TEXT);
        okRect = ClientRect(dialog, IDOK);
        cancelRect = ClientRect(dialog, IDCANCEL);
    }
};

int CentreX(const RECT& rect) { return (rect.left + rect.right) / 2; }

class ApplyMsgDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_drawn = false;
        g_hook = SetWindowsHookExA(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
        m_package = NewPackage(m_path);
        ASSERT_TRUE(m_package);
        GetFileDisplayName(m_path.c_str(), m_displayName, false);
    }
    void TearDown() override { UnhookWindowsHookEx(g_hook); }

    WKSTNMSG& Message(int index) { return m_package->GetRequirements()->messages[index]; }
    std::string Name() const { return std::string(m_displayName); }

    IWAPP m_app{"ApplyMsgTest", CAPTION, 1};
    TEMPFOLDER m_folder;
    std::string m_path = m_folder.Path("Office Tools.exe");
    std::unique_ptr<IWFILE> m_package;
    STR m_displayName;
};

} // namespace

// An asking before message with the default picture: Yes and No side by
// side; No declines.
TEST_F(ApplyMsgDialogTest, BeforeMessageAsksWithYesAndNo)
{
    Message(WKSTNMSG_BEFORE).flags = WKSTNMSG_BITMAP | WKSTNMSG_TEXT;
    Message(WKSTNMSG_BEFORE).showMode = WKSTNMSG_SHOWN;
    SEEN seen;
    bool acted = false;
    int code = -1;
    {
        DIALOGDRIVER driver(CAPTION, [&](HWND dialog) {
            seen.Read(dialog);
            SaveWindowPng(dialog, "output/applymsg-before-ask.png");
            DIALOGDRIVER::Click(dialog, IDCANCEL);
            acted = true;
        });
        code = m_package->GetRequirements()->ShowBeforeMessage(nullptr, m_package.get(), STAGE_AS_STORED, true);
    }
    ASSERT_TRUE(acted);
    EXPECT_EQ(code, APPLY_DECLINED);
    EXPECT_TRUE(seen.drawn);
    EXPECT_EQ(seen.text, "Are you sure you want to install the file \"" + Name() + "\" to your computer?");
    EXPECT_EQ(seen.ok, "Yes");
    EXPECT_EQ(seen.cancel, "No");
    EXPECT_TRUE(seen.okVisible);
    EXPECT_TRUE(seen.cancelVisible);
    EXPECT_FALSE(seen.closeGreyed);
    EXPECT_TRUE(seen.pictureVisible);
    EXPECT_FALSE(seen.animationVisible);
    // Picture, text, buttons from top to bottom; the buttons in one row.
    EXPECT_LT(seen.picture.bottom, seen.textRect.top);
    EXPECT_LT(seen.textRect.bottom, seen.okRect.top);
    EXPECT_EQ(seen.okRect.top, seen.cancelRect.top);
    EXPECT_LT(seen.okRect.right, seen.cancelRect.left);
}

// A telling before message shows text 812 with OK only, centred, and no
// Close; OK goes on.
TEST_F(ApplyMsgDialogTest, TellingMessageHasOkOnly)
{
    Message(WKSTNMSG_BEFORE).flags = WKSTNMSG_TELL;
    SEEN seen;
    bool acted = false;
    int code = -1;
    {
        DIALOGDRIVER driver(CAPTION, [&](HWND dialog) {
            seen.Read(dialog);
            SaveWindowPng(dialog, "output/applymsg-before-tell.png");
            DIALOGDRIVER::Click(dialog, IDOK);
            acted = true;
        });
        code = m_package->GetRequirements()->ShowBeforeMessage(nullptr, m_package.get(), STAGE_ALWAYS, true);
    }
    ASSERT_TRUE(acted);
    EXPECT_EQ(code, APPLY_OK);
    EXPECT_TRUE(seen.drawn);
    EXPECT_EQ(seen.text, "Press \"OK\" to install the file \"" + Name() + "\" to your computer.");
    EXPECT_EQ(seen.ok, "OK");
    EXPECT_TRUE(seen.okVisible);
    EXPECT_FALSE(seen.cancelVisible);
    EXPECT_TRUE(seen.closeGreyed);
    EXPECT_FALSE(seen.pictureVisible);
    EXPECT_NEAR(CentreX(seen.okRect), seen.client.right / 2, 2);
}

// The package's own picture, wider than the template: the dialog takes its
// width, the text widens with it and OK stays centred.
TEST_F(ApplyMsgDialogTest, PackagePictureWidensTheDialog)
{
    m_package->SetAttachedBlock(PictureBlock(StripedBmp(520, 90)), 0);
    WKSTNMSG& after = Message(WKSTNMSG_AFTER);
    after.flags = WKSTNMSG_BITMAP | WKSTNMSG_TEXT;
    after.bitmap.block = 0;
    after.text = "%FILENAME% is ready. Its tools are in the Start menu under \"Office Tools\"; the "
                 "old settings were kept.";
    SEEN seen;
    bool acted = false;
    int code = -1;
    bool shown = false;
    {
        DIALOGDRIVER driver(CAPTION, [&](HWND dialog) {
            seen.Read(dialog);
            SaveWindowPng(dialog, "output/applymsg-after-picture.png");
            DIALOGDRIVER::Click(dialog, IDOK);
            acted = true;
        });
        code = m_package->GetRequirements()->ShowAfterMessage(nullptr, m_package.get(), STAGE_ALWAYS, true, &shown);
    }
    ASSERT_TRUE(acted);
    EXPECT_EQ(code, APPLY_OK);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(seen.drawn);
    EXPECT_EQ(seen.text.rfind(Name() + " is ready.", 0), 0u) << seen.text;
    EXPECT_TRUE(seen.pictureVisible);
    EXPECT_EQ(seen.picture.right - seen.picture.left, 520);
    EXPECT_EQ(seen.picture.bottom - seen.picture.top, 90);
    EXPECT_GT(seen.client.right, 520);
    EXPECT_NEAR(CentreX(seen.picture), seen.client.right / 2, 2);
    EXPECT_EQ(seen.textRect.left, seen.picture.left);
    EXPECT_EQ(seen.textRect.right, seen.picture.right);
    EXPECT_NEAR(CentreX(seen.okRect), seen.client.right / 2, 2);
    EXPECT_FALSE(seen.cancelVisible);
}

// The during-message with Cancel and the animation, left open by the
// install's yielder: Cancel stops the yielder, which then closes it.
TEST_F(ApplyMsgDialogTest, DuringMessageCancelStopsTheInstall)
{
    WKSTNMSG& during = Message(WKSTNMSG_DURING);
    during.flags = WKSTNMSG_TEXT | WKSTNMSG_ANIMATION;
    during.showMode = WKSTNMSG_SHOWN;
    SEEN seen;
    std::atomic<bool> acted{false};
    bool stopped = false;
    HWND window = nullptr;
    {
        DIALOGDRIVER driver(CAPTION, [&](HWND dialog) {
            seen.Read(dialog);
            window = dialog;
            SaveWindowPng(dialog, "output/applymsg-during-cancel.png");
            DIALOGDRIVER::Click(dialog, IDCANCEL);
            acted = true;
        });
        int code = -1;
        USERPROMPTYIELD yield(nullptr, m_package.get(), nullptr, STAGE_AS_STORED, true, &code);
        EXPECT_EQ(code, APPLY_OK);
        // The install's records, one poll each, until the yielder says stop.
        for (int record = 0; record < 1000 && !stopped; ++record) {
            stopped = !yield.Continue();
            Sleep(10);
        }
        ASSERT_TRUE(acted);
        EXPECT_TRUE(IsWindow(window));
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(seen.drawn);
    EXPECT_EQ(seen.text, "\"" + Name() + "\" is being installed to your computer.");
    EXPECT_FALSE(seen.okVisible);
    EXPECT_TRUE(seen.cancelVisible);
    EXPECT_EQ(seen.cancel, "Cancel");
    EXPECT_FALSE(seen.closeGreyed);
    EXPECT_TRUE(seen.animationVisible);
    EXPECT_LT(seen.textRect.bottom, seen.cancelRect.top);
}

// A telling during-message has no buttons and no Close; it stays until the
// install's yielder ends.
TEST_F(ApplyMsgDialogTest, TellingDuringMessageHasNoButtons)
{
    WKSTNMSG& during = Message(WKSTNMSG_DURING);
    during.flags = WKSTNMSG_TELL | WKSTNMSG_BITMAP | WKSTNMSG_TEXT | WKSTNMSG_ANIMATION;
    during.text = "Installing %FILENAME%...";
    SEEN seen;
    std::atomic<bool> acted{false};
    HWND window = nullptr;
    {
        DIALOGDRIVER driver(CAPTION, [&](HWND dialog) {
            seen.Read(dialog);
            window = dialog;
            SaveWindowPng(dialog, "output/applymsg-during.png");
            acted = true;
        });
        USERPROMPTYIELD yield(nullptr, m_package.get(), nullptr, STAGE_ALWAYS, true, nullptr);
        for (int record = 0; record < 1000 && !acted; ++record) {
            EXPECT_TRUE(yield.Continue());
            Sleep(10);
        }
        ASSERT_TRUE(acted);
        EXPECT_TRUE(yield.Continue());
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(seen.drawn);
    EXPECT_EQ(seen.text, "Installing " + Name() + "...");
    EXPECT_FALSE(seen.okVisible);
    EXPECT_FALSE(seen.cancelVisible);
    EXPECT_TRUE(seen.closeGreyed);
    EXPECT_TRUE(seen.pictureVisible);
    EXPECT_TRUE(seen.animationVisible);
    EXPECT_LT(seen.picture.bottom, seen.textRect.top);
}

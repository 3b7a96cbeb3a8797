// The frames' own handlers: a file dropped on the drag-and-drop frame is
// refused and its drop handle given back; the notification-area frame makes
// its icon and routes its callback.
#include "script/frames.h"

#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

// Not reset anywhere, so the counts 1 and 2 expected below run from the start of the process.
int g_notifications = 0;

// Reports success for each call without touching the real notification area.
BOOL WINAPI CountNotify(DWORD, PNOTIFYICONDATAA) { return ++g_notifications, TRUE; }

// A drop of one file as the shell hands it over.
HGLOBAL MakeDrop(LPCSTR path)
{
    // Two bytes more than the path: its own terminator and the empty string that ends the list of
    // names. For "c:\dropped.qzc" that is 20 + 14 + 2 = 36 bytes.
    const size_t size = sizeof(DROPFILES) + strlen(path) + 2;
    // GHND zeroes the block, which supplies the second terminator and leaves fWide at 0, so the
    // names are read as ANSI text.
    const HGLOBAL drop = GlobalAlloc(GHND, size);
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    strcpy(reinterpret_cast<char*>(files + 1), path);
    GlobalUnlock(drop);
    return drop;
}

TEST(FramesTest, ADroppedFileIsRefused)
{
    DROPFRAME* frame = new DROPFRAME();
    ASSERT_TRUE(frame->Create(nullptr, "drop"));
    EXPECT_TRUE(GetWindowLongA(frame->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    const HGLOBAL drop = MakeDrop("c:\\dropped.qzc");
    char name[MAX_PATH] = "";
    // The index 0xFFFFFFFF asks for the number of files; a count of 1 proves the drop well formed
    // before the frame gets it.
    ASSERT_EQ(1u, DragQueryFileA(static_cast<HDROP>(drop), 0xFFFFFFFF, name, MAX_PATH));
    frame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    // GlobalSize gives 0 for a handle that has been freed, so the drop must not be used after this
    // message.
    EXPECT_EQ(0u, GlobalSize(drop)) << "the drop was finished";
    frame->DestroyWindow();
}

TEST(FramesTest, TheTrayFrameMakesItsIconAndAsksBeforeClosing)
{
    // Put in place before the frame exists, so that its first icon call is already counted.
    const SEAMSWAP<TRAYICON::NOTIFYPROC, TRAYICON::NOTIFYPROC, &TRAYICON::SetNotifyProc> notify(CountNotify);
    struct REFUSINGFRAME : TRAYFRAME {
        bool CanClose() override { return allowClose; }
        void OpenFilesForEditing(const STRARRAY&) override {}
        void RunSubscriberAction() override {}
        bool allowClose = false;
    };
    REFUSINGFRAME* frame = new REFUSINGFRAME();
    ASSERT_TRUE(frame->Create(nullptr, "owner"));
    const HWND window = frame->GetSafeHwnd();
    ASSERT_TRUE(frame->GetTrayIcon());
    EXPECT_EQ(window, frame->GetOwnerWindow());
    EXPECT_NE(0, SendMessageA(window, WM_GETICON, ICON_BIG, 0));
    frame->GetTrayIcon()->SetVisible(true, false);
    EXPECT_EQ(1, g_notifications);
    // Ending the session and closing the window both have to follow CanClose, so each is tried
    // while it refuses and again once it allows.
    EXPECT_FALSE(SendMessageA(window, WM_QUERYENDSESSION, 0, 0));
    SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(window));
    frame->allowClose = true;
    EXPECT_TRUE(SendMessageA(window, WM_QUERYENDSESSION, 0, 0));
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(2, g_notifications) << "the icon is taken away with the window";
}

} // namespace

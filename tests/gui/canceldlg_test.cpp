/*
 * Tests the cancel dialog at two levels: created directly, and through the CANCEL yielder. The
 * direct tests read the window's styles and status lines for the flag combinations and text
 * updates. The yielder test swaps in a factory that records the dialog, clicks its button and
 * checks that the yielder then answers stop. Windows are real, so the checks go through their
 * handles.
 */
#include "gui/canceldlg.h"

#include "gui/taskresids.h"
#include "scriptthread.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FLAGCASE {
    bool systemModal;
    bool withButton;
};

class CancelDialogKindTest : public testing::TestWithParam<FLAGCASE> {
};

// The four templates: Cancel button only with the button flag, topmost only
// when system-modal, five empty status lines in each.
TEST_P(CancelDialogKindTest, TemplateFollowsTheFlags)
{
    const FLAGCASE kind = GetParam();
    bool cancelled = false;
    // The unique_ptr owns the object, while the window is ended separately by DestroyDialogWindow
    // below.
    std::unique_ptr<ICANCELDLG> made(CreateCancelDlg(nullptr, &cancelled, kind.systemModal, kind.withButton));
    ASSERT_NE(made, nullptr);
    // ICANCELDLG is cast down to CANCELDLG to reach the window handle.
    const HWND window = static_cast<CANCELDLG*>(made.get())->m_hWnd;
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetDlgItem(window, IDCANCEL) != nullptr, kind.withButton);
    EXPECT_EQ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, kind.systemModal);
    // The five lines have consecutive control ids from IDC_CANCELTEXT0, so line n is found by
    // adding n.
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(ControlText(window, IDC_CANCELTEXT0 + line), "");
    made->DestroyDialogWindow();
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Templates, CancelDialogKindTest,
                         testing::Values(FLAGCASE{true, true}, FLAGCASE{false, true}, FLAGCASE{true, false},
                                         FLAGCASE{false, false}),
                         [](const testing::TestParamInfo<FLAGCASE>& info) {
                             // Gives SCANCEL, CANCEL, SNCANCEL and NCANCEL; the test library needs
                             // these names to be unique.
                             return std::string(info.param.systemModal ? "S" : "") +
                                    (info.param.withButton ? "" : "N") + "CANCEL";
                         });

TEST(CancelDialogTest, TextsChangeOnlyWhenTheyDifferBeyondCase)
{
    bool cancelled = false;
    CANCELDLG dialog(nullptr, &cancelled, false, true);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.SetTexts("Reading", nullptr, "file.txt", nullptr, "last");
    EXPECT_EQ(ControlText(dialog.m_hWnd, IDC_CANCELTEXT0), "Reading");
    EXPECT_EQ(ControlText(dialog.m_hWnd, IDC_CANCELTEXT0 + 1), "");
    EXPECT_EQ(ControlText(dialog.m_hWnd, IDC_CANCELTEXT0 + 2), "file.txt");
    EXPECT_EQ(ControlText(dialog.m_hWnd, IDC_CANCELTEXT0 + 4), "last");
    // Differs from the shown text in case alone, so the old spelling must remain.
    dialog.SetText(0, "READING");
    EXPECT_EQ(ControlText(dialog.m_hWnd, IDC_CANCELTEXT0), "Reading");
    dialog.SetText(0, "Writing");
    EXPECT_EQ(ControlText(dialog.m_hWnd, IDC_CANCELTEXT0), "Writing");
    // Valid lines are 0 to 4; an index just outside either end must be harmless.
    dialog.SetText(5, "no such line");
    dialog.SetText(-1, "no such line");
    dialog.DestroyDialogWindow();
}

// The foundation's CANCEL yielder gets its dialog through the factory seam:
// status texts reach the lines, and the Cancel button makes it answer stop.
ICANCELDLG* g_lastDialog = nullptr;

// Creates the real dialog with unchanged arguments and keeps a second pointer to it for the test.
ICANCELDLG* RecordingFactory(HWND owner, bool* cancelled, bool systemModal, bool withCancelButton)
{
    g_lastDialog = CreateCancelDlg(owner, cancelled, systemModal, withCancelButton);
    return g_lastDialog;
}

TEST(CancelDialogTest, CancelYielderShowsTheDialogAndItsButtonStopsIt)
{
    // Must be in place before the yielder asks for its dialog.
    const CANCELDLGSWAP recording(&RecordingFactory);
    const HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    {
        // Cleared first, so a non-null value below proves that this yielder used the factory.
        g_lastDialog = nullptr;
        CANCEL yielder(owner, false, true, true);
        EXPECT_TRUE(yielder.StatusAndContinue(1, "Copying the files"));
        ASSERT_NE(g_lastDialog, nullptr);
        // The handle is copied while the dialog exists, because the click destroys the window and
        // the later checks still need its handle.
        const HWND window = static_cast<CANCELDLG*>(g_lastDialog)->m_hWnd;
        EXPECT_EQ(ControlText(window, IDC_CANCELTEXT0 + 1), "Copying the files");
        EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
        EnableWindow(owner, FALSE);  // as a disabling yielder leaves it
        // SendMessageA returns after the click is handled, so the checks can follow without a
        // message loop.
        SendMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindow(window));
        // Cancelling must enable the owner again, or it would stay locked once the dialog is gone.
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_FALSE(yielder.Continue());
    }
    // The inner block has ended the yielder by now, so its owner window outlives it.
    DestroyWindow(owner);
}

}  // namespace

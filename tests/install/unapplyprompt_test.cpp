// The uninstall prompt as a person meets it: shown by the install prompts'
// real dialog, read and answered from another thread; a screenshot is left
// in output/.
#include "install/prompts.h"
#include "install/resids.h"
#include "tests/gui/dialogdriver.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

// Each test's action sets its "acted" flag last; the flag is read once the
// driver's thread has ended, at the end of the driver's scope.

#include <string>

namespace {

std::string Text(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool Checked(HWND dialog, int id)
{
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace

TEST(UnapplyPromptTest, ShowsTheChoiceAndTakesAll)
{
    std::string name, lastLabel, allLabel;
    bool lastAtFirst = false, allAtFirst = true;
    bool acted = false;
    bool all = false;
    {
        DIALOGDRIVER driver("Uninstall File", [&](HWND dialog) {
            name = Text(GetDlgItem(dialog, IDC_UNAPPLY_NAME));
            lastLabel = Text(GetDlgItem(dialog, IDC_UNAPPLY_LAST));
            allLabel = Text(GetDlgItem(dialog, IDC_UNAPPLY_ALL));
            lastAtFirst = Checked(dialog, IDC_UNAPPLY_LAST);
            allAtFirst = Checked(dialog, IDC_UNAPPLY_ALL);
            SendDlgItemMessageA(dialog, IDC_UNAPPLY_ALL, BM_CLICK, 0, 0);
            SaveWindowPng(dialog, "output/unapplyprompt.png");
            DIALOGDRIVER::Click(dialog, IDOK);
            acted = true;
        });
        EXPECT_TRUE(GetInstallPrompts().AskUnapply(nullptr, "Office Tools 2.1", all));
    }
    ASSERT_TRUE(acted);
    EXPECT_EQ(name, "Office Tools 2.1");
    EXPECT_EQ(lastLabel, "&Just undo the changes from the last time I installed the file.");
    EXPECT_EQ(allLabel, "Undo &All the changes I've ever made with this file.");
    EXPECT_TRUE(lastAtFirst);
    EXPECT_FALSE(allAtFirst);
    EXPECT_TRUE(all);
}

TEST(UnapplyPromptTest, CancelKeepsTheChoice)
{
    bool allAtFirst = false;
    bool acted = false;
    bool all = true;
    {
        DIALOGDRIVER driver("Uninstall File", [&](HWND dialog) {
            allAtFirst = Checked(dialog, IDC_UNAPPLY_ALL);
            SendDlgItemMessageA(dialog, IDC_UNAPPLY_LAST, BM_CLICK, 0, 0);
            DIALOGDRIVER::Click(dialog, IDCANCEL);
            acted = true;
        });
        EXPECT_FALSE(GetInstallPrompts().AskUnapply(nullptr, "Office Tools 2.1", all));
    }
    ASSERT_TRUE(acted);
    EXPECT_TRUE(allAtFirst);
    EXPECT_TRUE(all);
}

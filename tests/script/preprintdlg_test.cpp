// The print options dialog as a person sees and uses it, driven from a
// second thread; it leaves output\preprint.png.
#include "script/preprintdlg.h"

#include "script/printids.h"

#include "tests/gui/dialogdriver.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A click on the control, as the mouse would make it.
void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Text beyond 127 characters is cut off, and a control that does not exist gives an empty string.
std::string ControlText(HWND dialog, int id)
{
    char text[128] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

TEST(PrePrintDialog, WithoutABranchOnlyTheContentsCanBeChosen)
{
    // The values watched start opposite to what the test expects, so a driver that did nothing
    // could not let it pass. They are declared before the driver because its second thread writes
    // them by reference.
    bool whole = true;
    bool recursive = true;
    bool files = true;
    bool registry = true;
    bool branchEnabled = true;
    bool levelsVisible = true;
    std::string levelText;
    PREPRINTDLG dialog(nullptr, &whole, &recursive, &files, &registry, true, false, nullptr);
    // Has to exist before IsModalOK, which blocks this thread until the driver has pressed OK.
    DIALOGDRIVER driver("Print", [&](HWND window) {
        Sleep(200);
        // True if either of the two controls is enabled, so the check below needs both disabled.
        branchEnabled = IsWindowEnabled(GetDlgItem(window, IDC_PRINT_BRANCH)) ||
                        IsWindowEnabled(GetDlgItem(window, IDC_PRINT_BRANCH_TEXT));
        levelsVisible = IsWindowVisible(GetDlgItem(window, IDC_PRINT_RECURSIVE));
        levelText = ControlText(window, IDC_PRINT_THIS_LEVEL);
        EXPECT_TRUE(SaveWindowPng(window, "output\\preprint.png"));
        Click(window, IDC_PRINT_FILE_INFO);
        // The click was only posted; the pause lets the dialog handle it before OK reads the check
        // boxes.
        Sleep(100);
        DIALOGDRIVER::Press(window, IDOK);
    });
    ASSERT_TRUE(dialog.IsModalOK());
    EXPECT_TRUE(driver.Acted());
    EXPECT_FALSE(branchEnabled);
    EXPECT_FALSE(levelsVisible);
    EXPECT_EQ("Print only the files in this folder", levelText);
    EXPECT_TRUE(whole);
    EXPECT_FALSE(files) << "the click on the file check box was lost";
    EXPECT_TRUE(registry);
}

TEST(PrePrintDialog, ABranchOffersTheSubtreeInRegistryWords)
{
    bool whole = false;
    // Starts true so that the click on "this level" is seen to turn it off.
    bool recursive = true;
    bool files = true;
    bool registry = true;
    std::string levelText;
    std::string branchText;
    // The texts follow the kind of branch: with a registry path the choice speaks of values and
    // subkeys, where the folder form in the test above speaks of files.
    PREPRINTDLG dialog(nullptr, &whole, &recursive, &files, &registry, false, true, "HKEY_CURRENT_USER\\Software");
    DIALOGDRIVER driver("Print", [&](HWND window) {
        Sleep(200);
        levelText = ControlText(window, IDC_PRINT_RECURSIVE);
        branchText = ControlText(window, IDC_PRINT_BRANCH_TEXT);
        Click(window, IDC_PRINT_THIS_LEVEL);
        Sleep(100);
        DIALOGDRIVER::Press(window, IDOK);
    });
    ASSERT_TRUE(dialog.IsModalOK());
    EXPECT_EQ("Print all values and subkeys", levelText);
    EXPECT_EQ("HKEY_CURRENT_USER\\Software", branchText);
    // The branch was the choice at the start and nothing clicked the whole contents, so OK has to
    // hand the value back unchanged.
    EXPECT_FALSE(whole);
    EXPECT_FALSE(recursive);
}

}  // namespace

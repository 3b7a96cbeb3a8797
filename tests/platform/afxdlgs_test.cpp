/*
 * Drives real dialogs and property sheets through their modal and modeless lives and checks the
 * results, the window state and the order of events. A modal test must set up its MODALSCRIPT
 * before it calls DoModal, because DoModal returns only once the script has ended the window by a
 * command, a key, a button or EndDialog. EXCHANGEDIALOG and LOGPAGE append to a string log from
 * their overrides, and the tests compare that log as a whole, so a missing, extra or misplaced
 * event fails. Both classes can also be told to refuse their data, which exercises the failure
 * path of DoDataExchange.
 */
#include "mfc/afxdlgs.h"
#include "tests/support/modalscript.h"
#include "tests/platform/testdialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dialog with an edit and a check box, exchanged through DoDataExchange.
class EXCHANGEDIALOG : public CDialog {
public:
    EXCHANGEDIALOG() : CDialog(IDD_TEST_DIALOG) {}

    CString m_text;
    int m_check = 0;
    // Makes the saving exchange fail while the edit is empty; loading an empty text still works.
    bool m_refuseEmpty = false;
    std::vector<std::string> m_log;

    // The dialog's font arrives before OnInitDialog, so a created dialog logs "font" and then
    // "init".
    void OnSetFont(HFONT font) override { m_log.push_back(font ? "font" : "no font"); }
    BOOL OnInitDialog() override
    {
        m_log.push_back("init");
        return CDialog::OnInitDialog();
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_TEST_EDIT, m_text);
        // Checked only when saving, since m_text starts out empty and the first load would fail
        // too. The check has to follow DDX_Text directly: the edit is then the last control
        // exchanged and gets the focus, and Fail leaves the function before m_check is touched.
        if (dx->m_bSaveAndValidate && m_refuseEmpty && m_text.IsEmpty())
            dx->Fail();
        DDX_Check(dx, IDC_TEST_CHECK, m_check);
    }
};

CString ItemText(HWND dialog, int id)
{
    CString text;
    CWnd::FromHandle(dialog)->GetDlgItemText(id, text);
    return text;
}

TEST(Dialog, ModalRunsFromTheTemplateAndExchangesOnOk)
{
    EXCHANGEDIALOG dialog;
    dialog.m_text = "before";
    MODALSCRIPT script([&] {
        EXPECT_STREQ(ItemText(dialog.m_hWnd, IDC_TEST_EDIT), "before");
        EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
        SetDlgItemTextA(dialog.m_hWnd, IDC_TEST_EDIT, "after");
        CheckDlgButton(dialog.m_hWnd, IDC_TEST_CHECK, BST_CHECKED);
        // Sent, not posted, so the OK handling with its exchange is over before the script
        // returns.
        dialog.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"font", "init"}));
    EXPECT_STREQ(dialog.m_text, "after");
    EXPECT_EQ(dialog.m_check, 1);
    // The object outlives its window and must have let go of the handle by the time DoModal
    // returns.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// IDCANCEL ends the loop without a saving exchange, so "typed" stays in the control and m_text
// keeps "kept".
TEST(Dialog, CancelLeavesTheVariables)
{
    EXCHANGEDIALOG dialog;
    dialog.m_text = "kept";
    MODALSCRIPT script([&] {
        SetDlgItemTextA(dialog.m_hWnd, IDC_TEST_EDIT, "typed");
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(dialog.m_text, "kept");
}

TEST(Dialog, AFailedExchangeKeepsTheDialogOpenWithTheFocusOnTheControl)
{
    EXCHANGEDIALOG dialog;
    dialog.m_refuseEmpty = true;
    MODALSCRIPT script([&] {
        SetDlgItemTextA(dialog.m_hWnd, IDC_TEST_EDIT, "");
        // Puts the focus on the check box first; otherwise finding it on the edit later would not
        // show that the failed exchange moved it.
        dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_TEST_CHECK));
        CheckDlgButton(dialog.m_hWnd, IDC_TEST_CHECK, BST_CHECKED);
        dialog.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog.m_hWnd, IDC_TEST_EDIT));
        // 7 is neither IDOK nor IDCANCEL, so the result of DoModal can only come from this call.
        // Without it the dialog, kept open by the failure, would go on running.
        dialog.EndDialog(7);
    });
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_EQ(dialog.m_check, 0);   // the exchange after the failure did not run
}

TEST(Dialog, KeysGoThroughTheDialogManagerInTheModalLoop)
{
    EXCHANGEDIALOG dialog;
    MODALSCRIPT script([&] {
        HWND edit = GetDlgItem(dialog.m_hWnd, IDC_TEST_EDIT);
        SetFocus(edit);
        // Posted so that the modal loop fetches the key and hands it to the dialog manager, which
        // turns Escape into IDCANCEL. A sent message would go straight to the edit's window
        // procedure and bypass the loop.
        PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(Dialog, WithoutParentTheMainWindowOwnsItAndWaits)
{
    CWinApp app("Owner");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    app.m_pMainWnd = &main;
    EXCHANGEDIALOG dialog;
    HWND owner = nullptr;
    // Starts as the opposite of what is expected, so a script that never ran would fail the test.
    BOOL ownerEnabled = TRUE;
    MODALSCRIPT script([&] {
        owner = GetWindow(dialog.m_hWnd, GW_OWNER);
        // Read while the dialog is up, because the owner is enabled again once DoModal has
        // returned.
        ownerEnabled = main.IsWindowEnabled();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(owner, main.m_hWnd);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(main.IsWindowEnabled());
    // main is destroyed before app, as locals go in reverse order, so the pointer is cleared
    // before it would dangle.
    app.m_pMainWnd = nullptr;
}

// Both a dialog without a template and one whose resource does not exist give -1, which is
// distinct from any command id.
TEST(Dialog, WithoutTemplateDoModalFails)
{
    CDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    CDialog missing(9999);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST(Dialog, ModelessDialogsLiveUntilDestroyed)
{
    EXCHANGEDIALOG dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG));
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"font", "init"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_hWnd), &dialog);
    // Cancel only hides a modeless dialog; the window exists until DestroyWindow.
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.IsWindow());
    dialog.DestroyWindow();
}

// A page that logs the sheet's events.
class LOGPAGE : public CPropertyPage {
public:
    // The log is held by reference and shared by the pages of a test, which gives one order across
    // pages; it must be declared before them.
    LOGPAGE(UINT id, std::vector<std::string>& log, const char* name) : CPropertyPage(id), m_log(log), m_name(name) {}

    // Takes effect in DoDataExchange, not in OnKillActive itself.
    bool m_refuseLeave = false;
    bool m_refuseActive = false;
    CString m_text;

    BOOL OnSetActive() override
    {
        // Noted before the base call, so the flag still has the value with which the page was
        // entered. A page that refuses is logged as well.
        Note(m_bFirstSetActive ? "first active" : "active");
        return CPropertyPage::OnSetActive() && !m_refuseActive;
    }
    BOOL OnKillActive() override
    {
        Note(m_refuseLeave ? "refuse leave" : "leave");
        // The base class runs the saving exchange, and a Fail in DoDataExchange comes back from
        // here as a refusal to leave.
        return CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        Note("apply");
        return TRUE;
    }
    void OnReset() override { Note("reset"); }

protected:
    // The first page's edit: its text is refused while leaving is.
    void DoDataExchange(CDataExchange* dx) override
    {
        // Comes before the refusal, so m_text already holds the new text when leaving is refused,
        // and the edit is the control that gets the focus back.
        DDX_Text(dx, IDC_TEST_EDIT, m_text);
        if (dx->m_bSaveAndValidate && m_refuseLeave)
            dx->Fail();
    }

private:
    void Note(const char* what) { m_log.push_back(m_name + ": " + what); }

    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(PropertySheets, PagesGetTheSheetsEventsInOrder)
{
    std::vector<std::string> log;
    LOGPAGE first(IDD_TEST_PAGE1, log, "1"), second(IDD_TEST_PAGE2, log, "2");
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    MODALSCRIPT script([&] {
        EXPECT_TRUE(sheet.GetActivePage() == &first);
        sheet.SetActivePage(1);
        first.m_refuseLeave = false;
        sheet.SetActivePage(0);
        first.m_refuseLeave = true;
        sheet.SetActivePage(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // OK first asks the active page to be left, so a page still refusing would keep the sheet
        // open.
        first.m_refuseLeave = false;
        EXPECT_TRUE(first.GetParent() == &sheet);
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Pressing OK adds the last three entries: the active page 1 is left, then both pages apply in
    // the order they were added, though page 2 is not showing.
    EXPECT_EQ(log, (std::vector<std::string>{"1: first active", "1: leave", "2: first active", "2: leave",
                                             "1: active", "1: refuse leave", "1: leave", "1: apply", "2: apply"}));
    EXPECT_EQ(first.m_hWnd, nullptr);
}

// Leaving a page stores what it shows; a page whose data are refused keeps
// the focus on the control that failed.
TEST(PropertySheets, LeavingAPageStoresItsDataOrKeepsTheFocus)
{
    std::vector<std::string> log;
    LOGPAGE first(IDD_TEST_PAGE1, log, "1"), second(IDD_TEST_PAGE2, log, "2");
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    MODALSCRIPT script([&] {
        // Stays valid across page changes, since a page that is left is hidden and not destroyed.
        const HWND edit = ::GetDlgItem(first.m_hWnd, IDC_TEST_EDIT);
        ::SetWindowTextA(edit, "typed");
        sheet.SetActivePage(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_STREQ(first.m_text, "typed");

        sheet.SetActivePage(0);
        ::SetWindowTextA(edit, "refused");
        first.m_refuseLeave = true;
        sheet.SetActivePage(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(::GetFocus(), edit);
        first.m_refuseLeave = false;
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Ran());
}

// A page that refuses to become active is passed over for the next one.
TEST(PropertySheets, APageThatRefusesActivationIsSkipped)
{
    std::vector<std::string> log;
    LOGPAGE first(IDD_TEST_PAGE1, log, "1"), second(IDD_TEST_PAGE2, log, "2"), third(IDD_TEST_PAGE2, log, "3");
    LOGPAGE stranger(IDD_TEST_PAGE2, log, "stranger");
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    EXPECT_TRUE(sheet.GetPage(2) == &third);
    EXPECT_EQ(sheet.GetPage(3), nullptr);
    second.m_refuseActive = true;
    MODALSCRIPT script([&] {
        // A page that was never added cannot be activated.
        EXPECT_FALSE(sheet.SetActivePage(&stranger));
        // Asks for index 1, whose page refuses, so the sheet ends up on index 2.
        sheet.SetActivePage(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_TRUE(sheet.GetActivePage() == &third);
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Ran());
}

// A modeless sheet takes the keys of its own windows only.
TEST(PropertySheets, KeysOfOtherWindowsNeverReachTheSheet)
{
    std::vector<std::string> log;
    LOGPAGE first(IDD_TEST_PAGE1, log, "1");
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    ASSERT_TRUE(sheet.Create());
    EXCHANGEDIALOG other;
    ASSERT_TRUE(other.Create(IDD_TEST_DIALOG));
    // Tries the dialog itself and a child of it, as a key's target is usually the focused control.
    for (HWND target : {other.m_hWnd, ::GetDlgItem(other.m_hWnd, IDC_TEST_EDIT)}) {
        for (UINT message : {WM_KEYDOWN, WM_CHAR}) {
            MSG key = {target, message, VK_TAB, 0, 0, {0, 0}};
            EXPECT_FALSE(sheet.PreTranslateMessage(&key)) << message;
        }
    }
    // The counterpart: the same Tab, aimed at the sheet's own edit, is taken. Without it a sheet
    // that ignored all keys would pass.
    MSG own = {::GetDlgItem(first.m_hWnd, IDC_TEST_EDIT), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(sheet.PreTranslateMessage(&own));
    other.DestroyWindow();
    sheet.DestroyWindow();
}

TEST(PropertySheets, CancelResetsThePages)
{
    std::vector<std::string> log;
    LOGPAGE first(IDD_TEST_PAGE1, log, "1");
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    MODALSCRIPT script([&] { PropSheet_PressButton(sheet.m_hWnd, PSBTN_CANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // No "leave" comes before "reset": cancelling does not ask the page to store its data.
    EXPECT_EQ(log, (std::vector<std::string>{"1: first active", "1: reset"}));
}

} // namespace

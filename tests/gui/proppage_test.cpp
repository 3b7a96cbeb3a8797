/*
 * Runs real modal property sheets and checks, from logged handler calls and bound variables, when
 * a page resets, loads, validates and stores. The steps sit in a MODALSCRIPT and run while DoModal
 * blocks, since the pages have windows only during that time. Each script has to end by pressing
 * OK or Cancel, or DoModal would not return. The pages of one sheet write into one shared log, so
 * the order between pages shows as well.
 */
#include "gui/proppage.h"
#include "gui/strhandler.h"
#include "tests/support/msgrecorder.h"
#include "tests/gui/helpapp.h"
#include "tests/gui/testids.h"
#include "tests/support/modalscript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Logs every handler call as "page:step".
class PAGELOG : public DLGHANDLER {
public:
    // Log and flag are held by reference, so a test can empty the one and flip the other while the
    // sheet is open; both must outlive the handler.
    PAGELOG(const char* page, std::string& log, bool& accepts)
        : DLGHANDLER(0), m_page(page), m_log(log), m_accepts(accepts)
    {
    }
    bool Store() override { return Note("S"), false; }
    // Enable leaves no mark, so the expected logs don't tell when it is called.
    void Enable(CWnd&, int) override {}
    void Load(CWnd&) override { Note("L"); }
    void Reset() override { Note("R"); }
    bool Validate(CWnd&) override { return Note("V"), m_accepts; }

private:
    void Note(const char* step) { m_log += m_page + ":" + step + " "; }

    std::string m_page;
    std::string& m_log;
    bool& m_accepts;
};

class LOGPAGE : public PROPPAGE {
public:
    LOGPAGE(UINT templateId, const char* name, std::string& log, int helpId = -1)
        : PROPPAGE(templateId, 0, helpId)
    {
        m_handlers.Add(new PAGELOG(name, log, m_accepts));
    }
    void AddHandler(DLGHANDLER* handler) { m_handlers.Add(handler); }
    bool m_accepts = true;
};

HWND ApplyButton(const CPropertySheet& sheet) { return GetDlgItem(sheet.m_hWnd, 0x3021); }

TEST(PropertyPageBase, HandlersFollowTheSheetsEvents)
{
    std::string log;
    LOGPAGE first(IDD_PAGE_TEXT, "1", log), second(IDD_PAGE_CHECK, "2", log);
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::string opened, switched, back, refused;
    MODALSCRIPT script([&] {
        // Each step's calls are copied and then cleared, so a string holds one step alone.
        opened = log;
        log.clear();
        sheet.SetActivePage(1);
        switched = log;
        log.clear();
        sheet.SetActivePage(0);
        back = log;
        log.clear();
        MSGRECORDER boxes;
        first.m_accepts = false;
        sheet.SetActivePage(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        refused = log;
        log.clear();
        // Accepting again, as Apply would otherwise stop at this page's validation.
        first.m_accepts = true;
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_APPLYNOW);
        // Five entries of 4 characters make the 20 compared below; whatever Cancel logs comes
        // after them.
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(opened, "1:R 1:L 1:R ");                // made (Reset, Load), then first activation
    EXPECT_EQ(switched, "1:V 2:R 2:L 2:R ");          // left after validation
    EXPECT_EQ(back, "2:V 1:R ");                       // a later activation loads nothing
    EXPECT_EQ(refused, "1:V ");                        // the refusing page stays
    // Apply: the page is left (validated), then every page validates and stores.
    EXPECT_EQ(log.substr(0, 20), "1:V 1:V 1:S 2:V 2:S ");
}

TEST(PropertyPageBase, AnEditSurvivesSwitchingPagesAndApplyStoresIt)
{
    std::string log;
    STR name = "old";
    LOGPAGE first(IDD_PAGE_TEXT, "1", log), second(IDD_PAGE_CHECK, "2", log);
    first.AddHandler(new STRHANDLER(IDC_EDIT, &name, 0, 20));
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::string shownAfterReturn;
    // Both start at the opposite of what is expected, so a script that did not run would fail the
    // test.
    bool applyAfterClick = false, applyAfterReturn = true;
    MODALSCRIPT script([&] {
        SetDlgItemTextA(first.m_hWnd, IDC_EDIT, "new");
        sheet.SetActivePage(1);
        sheet.SetActivePage(0);
        char text[32] = "";
        GetDlgItemTextA(first.m_hWnd, IDC_EDIT, text, sizeof text);
        // The text survives because activating a page again resets it but loads nothing.
        shownAfterReturn = text;
        applyAfterReturn = IsWindowEnabled(ApplyButton(sheet)) != FALSE;
        // Switching pages validates but stores nothing; the variable changes only with Apply.
        EXPECT_STREQ(name, "old");
        // Any control's command marks the page changed, also one without a handler.
        first.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT2, BN_CLICKED),
                          reinterpret_cast<LPARAM>(GetDlgItem(first.m_hWnd, IDC_EDIT2)));
        applyAfterClick = IsWindowEnabled(ApplyButton(sheet)) != FALSE;
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_APPLYNOW);
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_CANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ(shownAfterReturn, "new");
    EXPECT_FALSE(applyAfterReturn);
    EXPECT_TRUE(applyAfterClick);
    EXPECT_STREQ(name, "new");
}

TEST(PropertyPageBase, OkAppliesAndCancelLeavesTheVariables)
{
    // The same edit ends once with OK and once with Cancel, each on a new page, sheet and
    // variable.
    for (int button : {PSBTN_OK, PSBTN_CANCEL}) {
        std::string log;
        STR name = "old";
        LOGPAGE page(IDD_PAGE_TEXT, "1", log);
        page.AddHandler(new STRHANDLER(IDC_EDIT, &name, 0, 20));
        CPropertySheet sheet("Options");
        sheet.AddPage(&page);
        MODALSCRIPT script([&] {
            SetDlgItemTextA(page.m_hWnd, IDC_EDIT, "typed");
            PropSheet_PressButton(sheet.m_hWnd, button);
        });
        EXPECT_EQ(sheet.DoModal(), button == PSBTN_OK ? IDOK : IDCANCEL);
        EXPECT_STREQ(name, button == PSBTN_OK ? "typed" : "old");
    }
}

TEST(PropertyPageBase, ControlsOfThePageOrOfTheSheetAreFound)
{
    std::string log;
    LOGPAGE page(IDD_PAGE_TEXT, "1", log);
    CPropertySheet sheet("Options");
    sheet.AddPage(&page);
    CWnd* own = nullptr;
    CWnd* sheetsOk = nullptr;
    // Non-null at first, so that the null checked below must come from the lookup.
    CWnd* missing = reinterpret_cast<CWnd*>(1);
    MODALSCRIPT script([&] {
        own = page.GetItemOrSheetItem(IDC_EDIT);
        sheetsOk = page.GetItemOrSheetItem(IDOK);
        // Compared here because the windows are gone after DoModal; later only null is checked.
        EXPECT_EQ(own->m_hWnd, GetDlgItem(page.m_hWnd, IDC_EDIT));
        EXPECT_EQ(sheetsOk->m_hWnd, GetDlgItem(sheet.m_hWnd, IDOK));
        missing = page.GetItemOrSheetItem(4444);
        PropSheet_PressButton(sheet.m_hWnd, PSBTN_CANCEL);
    });
    sheet.DoModal();
    EXPECT_NE(own, nullptr);
    EXPECT_NE(sheetsOk, nullptr);
    EXPECT_EQ(missing, nullptr);
}

TEST(PropertyPageBase, TheHelpCommandAsksForThePagesHelpOnlyWhenItHasOne)
{
    for (int helpId : {700, -1}) {
        HELPAPP app;
        std::string log;
        LOGPAGE page(IDD_PAGE_TEXT, "1", log, helpId);
        CPropertySheet sheet("Options");
        sheet.AddPage(&page);
        DWORD pageId = 0;
        MODALSCRIPT script([&] {
            pageId = GetWindowContextHelpId(page.m_hWnd);
            page.SendMessage(WM_COMMAND, ID_HELP);
            PropSheet_PressButton(sheet.m_hWnd, PSBTN_CANCEL);
        });
        sheet.DoModal();
        // The page carries its help id as window help id, and -1 is no exception: it reads back as
        // 0xFFFFFFFF.
        EXPECT_EQ(pageId, static_cast<DWORD>(helpId));
        // The command leads to one call for 700 and none for -1.
        ASSERT_EQ(app.m_calls.size(), helpId == -1 ? 0u : 1u);
        if (helpId != -1) {
            EXPECT_EQ(app.m_calls[0].data, 700u);
        }
    }
}

} // namespace

/*
 * Runs dialogs through their modal loop and checks what reaches their handlers, the help system,
 * owner-drawn controls and the caller's data. Most tests pass a lambda to RunWithOk or
 * MODALSCRIPT, which works on the live window and copies what it sees into locals captured by
 * reference; the expectations on those locals follow once the dialog has closed. A MODALSCRIPT has
 * to exist before DoModal is called, because DoModal does not return until the dialog ends, and
 * the script must end it. The last two tests create modeless dialogs instead and destroy the
 * windows themselves.
 */
#include "gui/gendlg.h"
#include "gui/iwsdlg.h"
#include "gui/resids.h"
#include "tests/gui/dialogrun.h"
#include "tests/gui/helpapp.h"
#include "tests/support/screenshot.h"
#include "tests/gui/testids.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Logs every handler call as the letter of the step and the control id.
class LOGHANDLER : public DLGHANDLER {
public:
    // Keeps a reference to the log, so the string must outlive the handler; the tests declare it
    // before the dialog for that reason.
    LOGHANDLER(int id, std::string& log, bool accepts = true) : DLGHANDLER(id), m_log(log), m_accepts(accepts) {}
    // The comma expression logs first and then yields true as the result.
    bool Store() override { return Note("S"), true; }
    void Enable(CWnd&, int commandId) override
    {
        // The edit's focus and change notifications are commands too; the log leaves them out.
        if (commandId != IDC_EDIT)
            Note("E" + std::to_string(commandId));
    }
    void Load(CWnd&) override { Note("L"); }
    void Reset() override { Note("R"); }
    // Logs before answering, so a handler that refuses still shows up in the log.
    bool Validate(CWnd&) override { return Note("V"), m_accepts; }

private:
    // Each entry ends with a space, which the expected strings must include: command 1004 reaching
    // handler 2 gives "E1004:2 ".
    void Note(const std::string& what) { m_log += what + ":" + std::to_string(m_controlId) + " "; }

    std::string& m_log;
    bool m_accepts;
};

// Opens the inherited handler list to the tests and lets m_confirm decide the answer to ConfirmOk.
// The default help id of 500 gives the dialog help; -1 means it has none.
class TESTDIALOG : public IWSDLG {
public:
    explicit TESTDIALOG(int helpId = 500) : IWSDLG(nullptr, IDD_HANDLERS, "", helpId) {}
    void Add(DLGHANDLER* handler) { m_handlers.Add(handler); }
    bool ConfirmOk(LPARAM, int) override { return m_confirm; }
    bool m_confirm = true;
};

// The log grows from the start through the click, so afterCommand begins with atStart. It is then
// cleared to leave only what OK causes. The expected strings fix the order: every handler is reset
// before the first one loads, and every handler validates before the first one stores. OK itself
// is not passed to Enable.
TEST(DialogBase, HandlersRunAtStartOnEachCommandAndOnOk)
{
    std::string log;
    TESTDIALOG dialog;
    dialog.Add(new LOGHANDLER(1, log));
    dialog.Add(new LOGHANDLER(2, log));
    std::string atStart, afterCommand;
    const DIALOGRUN run = RunWithOk(dialog, [&] {
        atStart = log;
        Click(dialog, IDC_AUTO_CHECK);
        afterCommand = log;
        log.clear();
    });
    EXPECT_EQ(atStart, "R:1 R:2 L:1 L:2 ");
    EXPECT_EQ(afterCommand, atStart + "E1004:1 E1004:2 ");
    EXPECT_EQ(log, "V:1 V:2 S:1 S:2 ");
    EXPECT_EQ(run.result, IDOK);
}

// Unlike OK, Cancel does reach Enable, which accounts for the single entry: IDCANCEL is 2, so
// handler 1 logs "E2:1 ". Clearing the log just before the click removes the entries from the
// start.
TEST(DialogBase, CancelValidatesAndStoresNothing)
{
    std::string log;
    TESTDIALOG dialog;
    dialog.Add(new LOGHANDLER(1, log));
    MODALSCRIPT script([&] {
        log.clear();
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(log, "E2:1 ");
}

// Handler 2 refuses, so handler 3 is not even asked, and handler 1 does not store although it
// accepted. This depends on validation being a complete pass before any storing.
TEST(DialogBase, ARefusalStoresNothingNotEvenEarlierHandlers)
{
    std::string log;
    TESTDIALOG dialog;
    dialog.Add(new LOGHANDLER(1, log));
    dialog.Add(new LOGHANDLER(2, log, false));
    dialog.Add(new LOGHANDLER(3, log));
    const DIALOGRUN run = RunWithOk(dialog, [&] { log.clear(); });
    EXPECT_TRUE(run.refused);
    EXPECT_EQ(log, "V:1 V:2 ");
}

// The log holds S:1 although OK is refused: a false answer from ConfirmOk keeps the dialog open
// but does not prevent or undo storing.
TEST(DialogBase, ConfirmationCanKeepTheDialogOpen)
{
    std::string log;
    TESTDIALOG dialog;
    dialog.m_confirm = false;
    dialog.Add(new LOGHANDLER(1, log));
    const DIALOGRUN run = RunWithOk(dialog, [&] { log.clear(); });
    EXPECT_TRUE(run.refused);
    EXPECT_EQ(log, "V:1 S:1 ");
}

TEST(DialogBase, OkWithoutHandlersEndsAtOnce)
{
    TESTDIALOG dialog;
    EXPECT_EQ(RunWithOk(dialog, [] {}).result, IDOK);
}

TEST(DialogBase, TitleFontMetricsAndButtons)
{
    IWSDLG dialog(nullptr, IDD_HANDLERS, "New caption", 500);
    std::string caption;
    // The expected sizes start at -1 so that a script that never ran fails the checks below
    // instead of comparing zero with zero.
    int width = 0, height = 0, expectedWidth = -1, expectedHeight = -1;
    MODALSCRIPT script([&] {
        char text[64] = "";
        GetWindowTextA(dialog.m_hWnd, text, sizeof text);
        caption = text;
        HDC dc = GetDC(dialog.m_hWnd);
        // A fresh device context holds the system font, so the dialog's font must be selected
        // before measuring. The previous font goes back in before the context is released.
        HGDIOBJ previous = SelectObject(dc, dialog.GetFont());
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(dialog.m_hWnd, dc);
        expectedWidth = metrics.tmAveCharWidth + metrics.tmOverhang;
        expectedHeight = metrics.tmHeight + metrics.tmExternalLeading;
        // A horizontal dialog unit is a quarter of the character width and a vertical one an
        // eighth of its height, so 8 and 16 units are two characters each way. A font 6 wide and
        // 13 high would give 12 and 26 pixels.
        width = dialog.DialogUnitsToPixels(8, true);
        height = dialog.DialogUnitsToPixels(16, false);
        dialog.CheckButton(IDC_AUTO_CHECK, true);
        EXPECT_TRUE(dialog.IsButtonChecked(IDC_AUTO_CHECK));
        dialog.EnableControl(IDC_EDIT, false);
        // An id without a control must be tolerated; the check that follows concerns only the
        // edit.
        dialog.EnableControl(4444, false);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_EDIT)));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(caption, "New caption");
    // Asked after the modal loop has ended, so the font has to remain available once the window is
    // gone.
    EXPECT_NE(dialog.GetFont(), nullptr);
    EXPECT_GT(expectedWidth, 0);
    EXPECT_EQ(width, expectedWidth * 2);
    EXPECT_EQ(height, expectedHeight * 2);
}

TEST(DialogBase, HelpButtonsShowOnlyForADialogWithHelp)
{
    // With -1 the Help button is hidden and the window's context id is 0xFFFFFFFF, the same value
    // as a DWORD. The OK button keeps its own id in both rounds.
    for (int helpId : {500, -1}) {
        TESTDIALOG dialog(helpId);
        bool helpShown = false;
        DWORD dialogId = 0, okId = 0;
        MODALSCRIPT script([&] {
            helpShown = IsWindowVisible(GetDlgItem(dialog.m_hWnd, IDHELP)) != FALSE;
            dialogId = GetWindowContextHelpId(dialog.m_hWnd);
            okId = GetWindowContextHelpId(GetDlgItem(dialog.m_hWnd, IDOK));
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(helpShown, helpId != -1);
        EXPECT_EQ(dialogId, static_cast<DWORD>(helpId));
        EXPECT_EQ(okId, 2097u);
    }
}

class DialogHelp : public testing::Test {
protected:
    // Collects the help calls. Google Test builds a new fixture for each test, so calls from one
    // test do not show up in another.
    HELPAPP m_app;

    // Runs dialog and calls step inside it; returns the help asked for.
    std::vector<HELPCALL> Run(TESTDIALOG& dialog, const std::function<void()>& step)
    {
        MODALSCRIPT script([&] {
            step();
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        return m_app.m_calls;
    }
};

// Fills HELPINFO by position, so the order of the values must follow the structure. The mouse
// position stays at 0, 0.
HELPINFO HelpFor(HWND item, int controlId, DWORD contextId)
{
    return {sizeof(HELPINFO), HELPINFO_WINDOW, controlId, item, contextId, {0, 0}};
}

TEST_F(DialogHelp, TheHelpButtonAsksForTheDialogsHelp)
{
    TESTDIALOG dialog(500);
    const auto calls = Run(dialog, [&] { Click(dialog, IDHELP); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(calls[0].data, 500u);
}

// WM_HELP arrives here without an F1 key message before it, and that absence is what selects
// pop-up help for the control over help for the dialog.
TEST_F(DialogHelp, ShiftF1OnAControlGivesItsPopUpHelp)
{
    TESTDIALOG dialog(500);
    const auto calls = Run(dialog, [&] {
        HWND ok = GetDlgItem(dialog.m_hWnd, IDOK);
        HELPINFO info = HelpFor(ok, IDOK, 2097);
        EXPECT_TRUE(dialog.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(calls[0].controlId, static_cast<DWORD>(IDOK));
    EXPECT_EQ(calls[0].helpId, 2097u);
}

TEST_F(DialogHelp, F1WithoutShiftAsksForTheDialogsHelp)
{
    TESTDIALOG dialog(500);
    const auto calls = Run(dialog, [&] {
        HWND edit = GetDlgItem(dialog.m_hWnd, IDC_EDIT);
        // Passing the plain F1 key through the message filter first makes the difference from the
        // previous test. The WM_HELP after it again names the OK button and 2097, yet the dialog's
        // own 500 is expected.
        MSG key = {edit, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
        AfxPreTranslateMessage(&key);
        HELPINFO info = HelpFor(GetDlgItem(dialog.m_hWnd, IDOK), IDOK, 2097);
        dialog.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(calls[0].data, 500u);
}

// Both routes are tried, the message and the button. The click is sent although the button is
// hidden in a dialog without help.
TEST_F(DialogHelp, WithoutHelpIdNoHelpIsAskedFor)
{
    TESTDIALOG dialog(-1);
    const auto calls = Run(dialog, [&] {
        HELPINFO info = HelpFor(dialog.m_hWnd, 0, static_cast<DWORD>(-1));
        dialog.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        Click(dialog, IDHELP);
    });
    EXPECT_TRUE(calls.empty());
}

TEST_F(DialogHelp, RightClickGivesTheSmallestControlUnderTheMouseItsPopUpHelp)
{
    TESTDIALOG dialog(500);
    // The two points start out different, so the comparison at the end cannot pass if neither
    // GetCursorPos call fills them in.
    POINT before = {0, 0}, after = {1, 1};
    const auto calls = Run(dialog, [&] {
        CRect rect;
        GetWindowRect(GetDlgItem(dialog.m_hWnd, IDCANCEL), &rect);
        const CPoint centre = rect.CenterPoint();
        // The message names the dialog as its window, so Cancel can only be found from the screen
        // coordinates.
        dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog.m_hWnd), MAKELPARAM(centre.x, centre.y));
        // The corner of the screen lies over no control of the dialog, and no help call is
        // expected from it.
        dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog.m_hWnd), MAKELPARAM(0, 0));
        GetCursorPos(&before);
        // Coordinates of -1, -1 mark a context menu opened from the keyboard, so the control comes
        // from the window handle. The cursor must be in the same place afterwards.
        dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(dialog.m_hWnd, IDOK)),
                           MAKELPARAM(-1, -1));
        GetCursorPos(&after);
        // The edit yields no help call, which leaves two calls from four messages: Cancel and OK.
        dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(dialog.m_hWnd, IDC_EDIT)),
                           MAKELPARAM(-1, -1));
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXTMENU));
    EXPECT_EQ(calls[0].controlId, static_cast<DWORD>(IDCANCEL));
    EXPECT_EQ(calls[0].helpId, 2098u);
    EXPECT_EQ(calls[1].controlId, static_cast<DWORD>(IDOK));
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
}

// Draws itself: answers WM_DRAWITEM that the dialog passes on.
class SELFDRAWN : public CWnd {
public:
    UINT m_drawn = 0;

protected:
    // Returns 7 so that the test can tell the control's own answer from one the dialog gives
    // itself.
    LRESULT OnDrawItem(WPARAM, LPARAM lParam)
    {
        m_drawn = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlID;
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SELFDRAWN, CWnd)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

TEST(DialogBase, OwnerDrawMessagesGoToTheControlConcerned)
{
    TESTDIALOG dialog;
    SELFDRAWN picture;
    LRESULT forwarded = 0, unknown = 0;
    MODALSCRIPT script([&] {
        // The control exists only while the dialog is open, so it is subclassed inside the script.
        picture.SubclassDlgItem(IDC_PICTURE, &dialog);
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_STATIC;
        draw.CtlID = IDC_PICTURE;
        forwarded = dialog.SendMessage(WM_DRAWITEM, IDC_PICTURE, reinterpret_cast<LPARAM>(&draw));
        // No control has this id, so the dialog answers 1 itself and m_drawn keeps the picture's
        // id.
        draw.CtlID = 4444;
        unknown = dialog.SendMessage(WM_DRAWITEM, 4444, reinterpret_cast<LPARAM>(&draw));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(forwarded, 7);
    EXPECT_EQ(picture.m_drawn, static_cast<UINT>(IDC_PICTURE));
    EXPECT_EQ(unknown, 1);
}

// The first run empties the edit and is refused with a message; the second, on a new dialog over
// the same variable, is accepted and writes "Reports" through the pointer.
TEST(GenericDialogs, StringPromptWithTextAsksForOneString)
{
    STR answer = "first";
    STRDLG dialog(nullptr, &answer, 40, "Folder name", "Type the name of the new folder.", 500);
    std::string caption, frame, text, edit;
    bool hasText = false;
    const DIALOGRUN refused = RunWithOk(dialog, [&] {
        char buffer[64] = "";
        GetWindowTextA(dialog.m_hWnd, buffer, sizeof buffer);
        caption = buffer;
        frame = ItemText(dialog, IDC_GENERIC_TITLE);
        text = ItemText(dialog, IDC_GENERIC_TEXT);
        edit = ItemText(dialog, IDC_GENERIC_EDIT);
        hasText = GetDlgItem(dialog.m_hWnd, IDC_GENERIC_TEXT) != nullptr;
        // Painting has to finish before the picture is taken, and the picture comes before the
        // edit is emptied, so it shows the prompt with its text.
        dialog.UpdateWindow();
        PumpMessages();
        SaveWindowPng(dialog.m_hWnd, "output\\genericstring2.png");
        SetItemText(dialog, IDC_GENERIC_EDIT, "");
    });
    EXPECT_EQ(caption, "Folder name");
    EXPECT_EQ(frame, "Folder name");
    EXPECT_EQ(text, "Type the name of the new folder.");
    EXPECT_EQ(edit, "first");
    EXPECT_TRUE(hasText);
    EXPECT_EQ(refused.boxes, std::vector<std::string>{"You must enter at least 1 character."});
    STRDLG again(nullptr, &answer, 40, "Folder name", "Type the name of the new folder.", 500);
    const DIALOGRUN accepted = RunWithOk(again, [&] { SetItemText(again, IDC_GENERIC_EDIT, "Reports"); });
    EXPECT_EQ(accepted.result, IDOK);
    EXPECT_STREQ(answer, "Reports");
}

// A null text selects the template without the text control. An empty title falls back to a
// default, which keeps its ampersand in the frame but loses it in the caption.
TEST(GenericDialogs, PromptWithoutTextUsesTheShortTemplateAndIsPhotographed)
{
    STR answer = "C:\\Program Files\\Collidex";
    STRDLG dialog(nullptr, &answer, 150, "", nullptr, 500);
    // Both flags start at the value that fails, so a script that never ran is noticed.
    bool hasText = true, saved = false;
    std::string caption, frame;
    MODALSCRIPT script([&] {
        hasText = GetDlgItem(dialog.m_hWnd, IDC_GENERIC_TEXT) != nullptr;
        char buffer[64] = "";
        GetWindowTextA(dialog.m_hWnd, buffer, sizeof buffer);
        caption = buffer;
        frame = ItemText(dialog, IDC_GENERIC_TITLE);
        dialog.CenterWindow();
        SetForegroundWindow(dialog.m_hWnd);
        // Repaints the frame and all children at once. The pause and second pump then handle
        // messages that arrive late, before the picture is taken.
        RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        PumpMessages();
        Sleep(200);
        PumpMessages();
        saved = SaveWindowPng(dialog.m_hWnd, "output\\genericstring.png");
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_FALSE(hasText);
    EXPECT_EQ(caption, "Enter a Value");
    EXPECT_EQ(frame, "Enter a &Value");
    EXPECT_TRUE(saved);
}

} // namespace

namespace {

// Exchanges the edit through MFC's data exchange with a minimum length.
class MINIMUMDIALOG : public IWSDLG {
public:
    MINIMUMDIALOG() : IWSDLG(nullptr, IDD_HANDLERS, "", -1) {}
    CString m_text;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // The transfer must come first, because the check looks at m_text. When saving, a text
        // that is then refused has therefore already replaced the old m_text.
        DDX_Text(dx, IDC_EDIT, m_text);
        CheckMinimumLength(dx, IDC_EDIT, STR(m_text), 3);
    }
};

// Loading succeeds although the empty text is shorter than 3, as the check applies only to saving.
// Then "ab" is refused, with a message and the focus on the edit, while "abc" meets the limit
// exactly.
TEST(DialogHelpers, MinimumLengthFailsOnlyAShortTextBeingSaved)
{
    MINIMUMDIALOG dialog;
    ASSERT_TRUE(dialog.Create(IDD_HANDLERS));
    MSGRECORDER boxes;
    EXPECT_TRUE(dialog.UpdateData(FALSE));
    SetItemText(dialog, IDC_EDIT, "ab");
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(boxes.Boxes(), std::vector<std::string>{"You must enter at least 3 characters."});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog.m_hWnd, IDC_EDIT));
    SetItemText(dialog, IDC_EDIT, "abc");
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(dialog.m_text, "abc");
    dialog.DestroyWindow();
}

TEST(DialogHelpers, BitmapsAreStretchedOverTheTargetControl)
{
    IWSDLG dialog(nullptr, IDD_HANDLERS, "", -1);
    ASSERT_TRUE(dialog.Create(IDD_HANDLERS));
    dialog.ShowWindow(SW_SHOWNORMAL);
    // Paints the dialog now, so that no pending paint covers the bitmap drawn directly onto it
    // below.
    dialog.UpdateWindow();
    // In memory 0xFF0000 is the bytes 00 00 FF 00, that is blue 0, green 0, red 255. A COLORREF
    // has the opposite order, hence RGB(255, 0, 0) in the checks.
    const DWORD pixels[4] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};   // 32-bit BGRX: red
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, pixels);
    CWnd* picture = dialog.GetDlgItem(IDC_PICTURE);
    dialog.DrawBitmapStretched(picture, bitmap);
    CRect area;
    picture->GetWindowRect(&area);
    // GetWindowRect gives screen coordinates, but the device context counts from the dialog's
    // client area.
    dialog.ScreenToClient(&area);
    HDC dc = dialog.GetDC();
    const COLORREF centre = GetPixel(dc, area.CenterPoint().x, area.CenterPoint().y);
    // Two pixels past the right edge must not be red, which shows that the stretching stops at the
    // control.
    const COLORREF outside = GetPixel(dc, area.right + 2, area.CenterPoint().y);
    dialog.ReleaseDC(dc);
    DeleteObject(bitmap);
    dialog.DestroyWindow();
    EXPECT_EQ(centre, RGB(255, 0, 0));
    EXPECT_NE(outside, RGB(255, 0, 0));
}

} // namespace

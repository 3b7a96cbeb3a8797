/*
 * Calls the message box functions while a recorder takes down each box and supplies the answer the
 * user would have given. A test sets the answer, asks for a box, and then compares the recorded
 * text, caption, type flags and owner as well as the returned value. The record has to be cleared
 * between boxes, because the helper that reads it insists on exactly one. The application name,
 * which can end up as a caption, is shared by the process and is reset around each test.
 */
#include "foundation/msgbox.h"

#include "mfc/afxapp.h"
#include "tests/foundation/testids.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MessageBoxes : public testing::Test {
protected:
    void SetUp() override { AfxSetAppName(nullptr); }
    void TearDown() override { AfxSetAppName(nullptr); }

    // A failed EXPECT does not leave the function, so an empty record must yield an empty box;
    // calling back() on it would be undefined.
    SHOWNBOX OnlyBox()
    {
        EXPECT_EQ(1u, m_boxes.Count());
        return m_boxes.Shown().empty() ? SHOWNBOX{} : m_boxes.Shown().back();
    }

    MSGRECORDER m_boxes;
};

TEST_F(MessageBoxes, CaptionsAndIcons)
{
    // Without an application name a warning has no caption at all, while an information box falls
    // back to "Information".
    EXPECT_FALSE(WarningBox(nullptr, "careful"));
    EXPECT_FALSE(OnlyBox().hasCaption);
    EXPECT_EQ(UINT(MB_ICONWARNING | MB_SETFOREGROUND), OnlyBox().type);

    m_boxes.Clear();
    EXPECT_TRUE(InfoBox(nullptr, "done"));
    EXPECT_EQ("Information", OnlyBox().caption);
    EXPECT_EQ(UINT(MB_ICONINFORMATION | MB_SETFOREGROUND), OnlyBox().type);

    m_boxes.Clear();
    AfxSetAppName("Checker");
    InfoBox(nullptr, "done");
    EXPECT_EQ("Checker", OnlyBox().caption);

    m_boxes.Clear();
    // The application name is still "Checker" here, yet a question without a title is headed
    // "Verify".
    QuestionBox(nullptr, "sure?", nullptr, MB_OKCANCEL);
    EXPECT_EQ("Verify", OnlyBox().caption);
    EXPECT_EQ(UINT(MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND), OnlyBox().type);
}

TEST_F(MessageBoxes, TextsFromTheStringTable)
{
    EXPECT_FALSE(WarningBoxRes(nullptr, IDS_TEST_MISSING_FILE, "a.txt"));
    EXPECT_EQ("a.txt is missing.", OnlyBox().text);

    m_boxes.Clear();
    // An id that is not in the string table gives a general error text with the number, and the
    // argument is not used.
    WarningBoxRes(nullptr, IDS_TEST_NOT_THERE, "a.txt");
    EXPECT_EQ("Error 64999 occurred.", OnlyBox().text);

    m_boxes.Clear();
    m_boxes.SetAnswer(IDYES);
    // Although the recorder would answer IDYES, a question whose text is missing counts as
    // cancelled, so it cannot be taken as agreed to.
    EXPECT_EQ(IDCANCEL, QuestionBoxRes(nullptr, IDS_TEST_NOT_THERE, MB_YESNO, nullptr));
    EXPECT_EQ("Error 64999 occurred.", OnlyBox().text);

    m_boxes.Clear();
    EXPECT_EQ(IDYES, QuestionBoxRes(nullptr, IDS_TEST_MISSING_FILE, MB_YESNO, "Title", "b.txt"));
    EXPECT_EQ("b.txt is missing.", OnlyBox().text);
    EXPECT_EQ("Title", OnlyBox().caption);
}

TEST_F(MessageBoxes, QuestionsAndDefaultButtons)
{
    struct {
        bool firstDefault;
        int answer;
        bool yes;
        // MB_DEFBUTTON1 is zero, so the first case adds no flag to the expected type.
        UINT defaultButton;
    } const cases[] = {
        {true, IDYES, true, MB_DEFBUTTON1},
        {false, IDYES, true, MB_DEFBUTTON2},
        {false, IDNO, false, MB_DEFBUTTON2},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        m_boxes.SetAnswer(c.answer);
        EXPECT_EQ(c.yes, AskYesNo(nullptr, "go?", c.firstDefault));
        EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) | c.defaultButton, OnlyBox().type);
        EXPECT_EQ("Information", OnlyBox().caption);
    }
    m_boxes.Clear();
    m_boxes.SetAnswer(IDCANCEL);
    EXPECT_EQ(IDCANCEL, AskYesNoCancel(nullptr, "save?"));
    EXPECT_EQ(UINT(MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND), OnlyBox().type);
    // The recorder still answers IDCANCEL. That is not the expected IDRETRY, so the result is
    // false.
    EXPECT_FALSE(AskExpectedAnswer(nullptr, "retry?", MB_RETRYCANCEL, IDRETRY, true));
}

TEST_F(MessageBoxes, OkCancelYesNoAndFixedMessages)
{
    struct {
        // Both functions share this signature, so one loop can check that only the agreeing button
        // gives true.
        bool (*ask)(HWND, LPCSTR);
        int answer;
        bool result;
        UINT buttons;
    } const cases[] = {
        {AskOkCancel, IDOK, true, MB_OKCANCEL},
        {AskOkCancel, IDCANCEL, false, MB_OKCANCEL},
        {AskYesNoText, IDYES, true, MB_YESNO},
        {AskYesNoText, IDNO, false, MB_YESNO},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        m_boxes.SetAnswer(c.answer);
        EXPECT_EQ(c.result, c.ask(nullptr, "go?"));
        EXPECT_EQ(UINT(MB_ICONQUESTION | MB_SETFOREGROUND) | c.buttons, OnlyBox().type);
    }

    m_boxes.Clear();
    EXPECT_FALSE(ShowNotImplemented(nullptr));
    EXPECT_EQ("Not Implemented", OnlyBox().text);
    // The mask leaves just the icon bits, so buttons and other flags do not matter to this check.
    EXPECT_EQ(UINT(MB_ICONINFORMATION), OnlyBox().type & MB_ICONMASK);
    m_boxes.Clear();
    EXPECT_FALSE(ShowNoAction(nullptr));
    EXPECT_EQ("Don't know what action to perform.", OnlyBox().text);
    EXPECT_EQ(UINT(MB_ICONWARNING), OnlyBox().type & MB_ICONMASK);
}

// Uses the system's own STATIC class, so nothing has to be registered. The caller checks for null
// and destroys the window.
HWND MakeWindow(int show)
{
    HWND window = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (window)
        ShowWindow(window, show);
    return window;
}

TEST_F(MessageBoxes, OwnerOnlyWhenVisibleAndNotMinimised)
{
    struct {
        const char* name;
        int show;
        bool owned;
    } const cases[] = {
        {"visible", SW_SHOWNORMAL, true},
        {"minimised", SW_SHOWMINIMIZED, false},
        {"hidden", SW_HIDE, false},
    };
    for (const auto& c : cases) {
        HWND window = MakeWindow(c.show);
        ASSERT_NE(nullptr, window) << "window tests need a display";
        m_boxes.Clear();
        WarningBox(window, c.name);
        // A hidden or minimised window is not used as owner. The box is then brought to the
        // foreground by flag, which an owned box goes without.
        EXPECT_EQ(c.owned ? window : nullptr, OnlyBox().owner) << c.name;
        EXPECT_EQ(!c.owned, (OnlyBox().type & MB_SETFOREGROUND) != 0) << c.name;
        DestroyWindow(window);
    }
    m_boxes.Clear();
    // A made-up handle is treated like no owner.
    WarningBox(reinterpret_cast<HWND>(0x1234), "not a window");
    EXPECT_EQ(nullptr, OnlyBox().owner);
}

} // namespace

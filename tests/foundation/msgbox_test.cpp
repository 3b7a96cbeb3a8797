#include "foundation/msgbox.h"

#include "mfc/afxapp.h"
#include "tests/foundation/testids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BOX {
    HWND owner;
    std::string text;
    std::string caption; // "(none)" for a null caption
    UINT type;
};

std::vector<BOX> g_boxes;
int g_answer = IDOK;

int RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    g_boxes.push_back({owner, text, caption ? caption : "(none)", type});
    return g_answer;
}

class MessageBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        g_boxes.clear();
        g_answer = IDOK;
        m_previous = SetMessageBoxSink(RecordBox);
        AfxSetAppName(nullptr);
    }
    void TearDown() override
    {
        SetMessageBoxSink(m_previous);
        AfxSetAppName(nullptr);
    }

    const BOX& OnlyBox()
    {
        EXPECT_EQ(1u, g_boxes.size());
        if (g_boxes.empty())
            g_boxes.push_back({});
        return g_boxes.back();
    }

private:
    MESSAGEBOXSINK m_previous = nullptr;
};

TEST_F(MessageBoxes, CaptionsAndIcons)
{
    EXPECT_FALSE(WarningBox(nullptr, "careful"));
    EXPECT_EQ("(none)", OnlyBox().caption);
    EXPECT_EQ(UINT(MB_ICONWARNING | MB_SETFOREGROUND), OnlyBox().type);

    g_boxes.clear();
    EXPECT_TRUE(InfoBox(nullptr, "done"));
    EXPECT_EQ("Information", OnlyBox().caption);
    EXPECT_EQ(UINT(MB_ICONINFORMATION | MB_SETFOREGROUND), OnlyBox().type);

    g_boxes.clear();
    AfxSetAppName("Checker");
    InfoBox(nullptr, "done");
    EXPECT_EQ("Checker", OnlyBox().caption);

    g_boxes.clear();
    QuestionBox(nullptr, "sure?", nullptr, MB_OKCANCEL);
    EXPECT_EQ("Verify", OnlyBox().caption);
    EXPECT_EQ(UINT(MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND), OnlyBox().type);
}

TEST_F(MessageBoxes, TextsFromTheStringTable)
{
    EXPECT_FALSE(WarningBoxRes(nullptr, IDS_TEST_MISSING_FILE, "a.txt"));
    EXPECT_EQ("a.txt is missing.", OnlyBox().text);

    g_boxes.clear();
    WarningBoxRes(nullptr, IDS_TEST_NOT_THERE, "a.txt");
    EXPECT_EQ("Error 64999 occurred.", OnlyBox().text);

    g_boxes.clear();
    g_answer = IDYES;
    EXPECT_EQ(IDCANCEL, QuestionBoxRes(nullptr, IDS_TEST_NOT_THERE, MB_YESNO, nullptr));
    EXPECT_EQ("Error 64999 occurred.", OnlyBox().text);

    g_boxes.clear();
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
        UINT defaultButton;
    } const cases[] = {
        {true, IDYES, true, MB_DEFBUTTON1},
        {false, IDYES, true, MB_DEFBUTTON2},
        {false, IDNO, false, MB_DEFBUTTON2},
    };
    for (const auto& c : cases) {
        g_boxes.clear();
        g_answer = c.answer;
        EXPECT_EQ(c.yes, AskYesNo(nullptr, "go?", c.firstDefault));
        EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) | c.defaultButton, OnlyBox().type);
        EXPECT_EQ("Information", OnlyBox().caption);
    }
    g_boxes.clear();
    g_answer = IDCANCEL;
    EXPECT_EQ(IDCANCEL, AskYesNoCancel(nullptr, "save?"));
    EXPECT_EQ(UINT(MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND), OnlyBox().type);
    EXPECT_FALSE(AskExpectedAnswer(nullptr, "retry?", MB_RETRYCANCEL, IDRETRY, true));
}

TEST_F(MessageBoxes, OkCancelYesNoAndFixedMessages)
{
    struct {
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
        g_boxes.clear();
        g_answer = c.answer;
        EXPECT_EQ(c.result, c.ask(nullptr, "go?"));
        EXPECT_EQ(UINT(MB_ICONQUESTION | MB_SETFOREGROUND) | c.buttons, OnlyBox().type);
    }

    g_boxes.clear();
    EXPECT_FALSE(ShowNotImplemented(nullptr));
    EXPECT_EQ("Not Implemented", OnlyBox().text);
    EXPECT_EQ(UINT(MB_ICONINFORMATION), OnlyBox().type & MB_ICONMASK);
    g_boxes.clear();
    EXPECT_FALSE(ShowNoAction(nullptr));
    EXPECT_EQ("Don't know what action to perform.", OnlyBox().text);
    EXPECT_EQ(UINT(MB_ICONWARNING), OnlyBox().type & MB_ICONMASK);
}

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
        g_boxes.clear();
        WarningBox(window, c.name);
        EXPECT_EQ(c.owned ? window : nullptr, OnlyBox().owner) << c.name;
        EXPECT_EQ(!c.owned, (OnlyBox().type & MB_SETFOREGROUND) != 0) << c.name;
        DestroyWindow(window);
    }
    g_boxes.clear();
    WarningBox(reinterpret_cast<HWND>(0x1234), "not a window");
    EXPECT_EQ(nullptr, OnlyBox().owner);
}

} // namespace

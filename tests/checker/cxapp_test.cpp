// The checker's application classes: what each edition answers, and a
// start-up whose main window cannot be made.
#include "checker/cxapp.h"
#include "checker/cxdoc.h"
#include "tests/checker/checkerreg.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CxAppTest, ThePackEditionIsProfessionalWithItsOwnProductName)
{
    CXPQPGUIAPP app;
    EXPECT_STREQ("Quorvan Pack", app.GetName());
    EXPECT_STREQ("Collidex Professional", app.m_pszAppName);
    EXPECT_EQ(11, app.GetProductCode());
    EXPECT_EQ(0x00040002u, app.GetVersion().GetMS());
    EXPECT_EQ(0u, app.GetVersion().GetLS());
    EXPECT_TRUE(IsProfessional());
    EXPECT_STREQ("manual\\QP_User_Guide.htm", GetUserGuidePath());
    EXPECT_TRUE(ProductCodeAllows());
    EXPECT_TRUE(app.AreSoundsEnabled());
    EXPECT_EQ(0u, app.GetClientFileList().size());
    STR base;
    app.GetBaseName(base);
    EXPECT_STREQ("CHECKER_TESTS", base);
}

TEST(CxAppTest, ThePlainCheckerIsNotProfessionalAndHasNoGuide)
{
    CXGUIAPP app;
    EXPECT_STREQ("Collidex", app.GetName());
    EXPECT_FALSE(IsProfessional());
    EXPECT_EQ(nullptr, GetUserGuidePath());
}

struct PRODUCTCASE {
    WORD code;
    bool allows;
};

class ProductCodeTest : public testing::TestWithParam<PRODUCTCASE> {};

TEST_P(ProductCodeTest, OnlyCodesFourAndFiveForbid)
{
    IWAPP app("Test", nullptr, GetParam().code);
    EXPECT_STREQ("Imagewright", app.GetName());
    EXPECT_EQ(GetParam().allows, ProductCodeAllows());
}

INSTANTIATE_TEST_SUITE_P(Codes, ProductCodeTest,
                         testing::Values(PRODUCTCASE{3, true}, PRODUCTCASE{4, false}, PRODUCTCASE{5, false},
                                         PRODUCTCASE{11, true}));

// Refuses, on this thread, every window whose class name starts with a text.
class REFUSEDWINDOWS {
public:
    explicit REFUSEDWINDOWS(const char* classPrefix)
    {
        s_prefix = classPrefix;
        m_hook = SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
    }
    REFUSEDWINDOWS(const REFUSEDWINDOWS&) = delete;
    REFUSEDWINDOWS& operator=(const REFUSEDWINDOWS&) = delete;
    ~REFUSEDWINDOWS() { UnhookWindowsHookEx(m_hook); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[96] = "";
        if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name) &&
            std::strncmp(name, s_prefix, std::strlen(s_prefix)) == 0)
            return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline const char* s_prefix = "";
    HHOOK m_hook;
};

class FailedStartTest : public CheckerRegistryTest, public testing::WithParamInterface<const char*> {};

// The frame itself refused, and its client area failing (no tool bar): the
// frame is let go once, the program ends with 0 and the previous file list
// in the registry stays as it was.
TEST_P(FailedStartTest, EndsWithZeroAndKeepsThePreviousList)
{
    SetRaw("Previous File List Professional", "C:\\kept.pkg", REG_MULTI_SZ, std::string("1\0\0", 3));
    const std::vector<std::string> before = RawValues("Previous File List Professional");
    {
        CXPQPGUIAPP app;
        const REFUSEDWINDOWS refused(GetParam());
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(nullptr, app.m_pMainWnd);
        EXPECT_EQ(0, app.ExitInstance());
    }
    GetCxDoc().SetCommandLineList(nullptr);
    EXPECT_EQ(before, RawValues("Previous File List Professional"));
}

INSTANTIATE_TEST_SUITE_P(Refused, FailedStartTest, testing::Values("Afx:", "ToolbarWindow32"));

}  // namespace

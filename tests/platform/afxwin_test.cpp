/*
 * Runs a CWinApp through AfxWinMain and checks the order of its calls, the exit code, the stored
 * command line and show state, and the global application pointer, which follows the object's
 * lifetime.
 */
#include "mfc/afxapp.h"
#include "mfc/afxwin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RECORDINGAPP : public CWinApp {
public:
    RECORDINGAPP(LPCSTR name, BOOL init) : CWinApp(name), m_init(init) {}

    BOOL InitInstance() override
    {
        m_calls.push_back("init");
        // Posted before the loop starts, so the loop ends at once and AfxWinMain returns 7.
        PostQuitMessage(7);
        return m_init;
    }
    int ExitInstance() override
    {
        m_calls.push_back("exit");
        return CWinApp::ExitInstance();
    }

    std::vector<std::string> m_calls;

private:
    BOOL m_init;
};

TEST(WinApp, RunsTheMessageLoopBetweenInitAndExit)
{
    RECORDINGAPP app("Checker", TRUE);
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_STREQ("Checker", AfxGetAppName());
    EXPECT_EQ(7, AfxWinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>("a b"), SW_HIDE));
    EXPECT_EQ((std::vector<std::string>{"init", "exit"}), app.m_calls);
    EXPECT_STREQ("a b", app.m_lpCmdLine);
    EXPECT_EQ(SW_HIDE, app.m_nCmdShow);
}

TEST(WinApp, FailedInitEndsAtOnce)
{
    MSG drained;
    RECORDINGAPP app(nullptr, FALSE);
    EXPECT_EQ(0, AfxWinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    // After a failed init no loop takes the posted WM_QUIT; left in this thread's queue, it would
    // end a later test's loop early.
    PeekMessageA(&drained, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ((std::vector<std::string>{"init", "exit"}), app.m_calls);
    EXPECT_STREQ("platform_tests", app.m_pszAppName);
}

TEST(WinApp, NoApplicationAfterItsEnd)
{
    {
        CWinApp app("Short");
    }
    EXPECT_EQ(nullptr, AfxGetApp());
    EXPECT_EQ(nullptr, AfxGetAppName());
}

} // namespace

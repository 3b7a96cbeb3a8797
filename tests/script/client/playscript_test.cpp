// Scripts played end to end through the test-only command client, as a
// person would see it: the client started with a command line, its windows,
// its error boxes and its notification-area icon read from outside.
#include "tests/cxpro/cxdriver.h"
#include "tests/support/screenshot.h"
#include "tests/script/client/clientids.h"

#include "script/printids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include <fstream>
#include <string>
#include <vector>

using namespace cxdriver;

namespace {

const DWORD WAIT_MS = 30000;

// The client as the prefix sees it: the build folder is drive Y:.
std::string ClientPath()
{
    std::string path = "Y:" + std::string(CMDCLIENT_EXE).substr(std::string(BUILD_ROOT).size());
    for (char& ch : path)
        if (ch == '/')
            ch = '\\';
    return path;
}

std::string TempFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "cmdclient-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlayScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = TempFolder();
        m_log = m_folder + "\\client.log";
        DeleteFileA(m_log.c_str());
        SetEnvironmentVariableA("CMDCLIENT_LOG", m_log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("CMDCLIENT_LOG", nullptr);
        SetEnvironmentVariableA("CMDCLIENT_ANIMATE_MS", nullptr);
    }

    std::string Script(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder + "\\" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Starts the client on the words of a line; its main window, or null.
    HWND Start(const std::vector<std::string>& words)
    {
        if (!m_client.Start(ClientPath(), words, m_folder))
            return nullptr;
        return m_client.WaitForMainWindow(nullptr, WAIT_MS);
    }
    bool WaitForTitle(HWND window, const std::string& title)
    {
        return WaitFor([&] { return WindowText(window) == title; }, WAIT_MS);
    }
    // Closes the client as a person would; its exit code.
    DWORD Close(HWND window)
    {
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(m_client.WaitForExit(WAIT_MS));
        return m_client.GetExitCode();
    }

    std::string m_folder;
    std::string m_log;
    PROGRAM m_client;
};

TEST_F(PlayScriptTest, AScriptPlaysToItsEnd)
{
    Script("play.txt", "REM the whole script runs\r\nif 1 == 1\r\n/MessageError 5\r\nelse\r\n/PlayScript .\\missing.txt\r\n"
                       "endif\r\n/ExitError 3 /All\r\n");
    const HWND window = Start({"/PlayScript", ".\\play.txt"});
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForTitle(window, CLIENT_TITLE_DONE "0")) << WindowText(window);
    EXPECT_TRUE(Dialogs(m_client.GetId()).empty());
    EXPECT_EQ(0u, Close(window));
    const std::string log = ReadFile(m_log);
    EXPECT_NE(std::string::npos, log.find("  *    2 if 1 == 1\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("  +    3 /MessageError 5\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("  -    5 /PlayScript .\\missing.txt\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("  +    7 /ExitError 3 /All\r\n")) << log;
}

// The client starts at exit level 1 and message level 1: the first failure
// stops the script, its box shows, and the client ends with its result.
TEST_F(PlayScriptTest, TheExitCodeIsTheScriptsResult)
{
    Script("fails.txt", "/PS .\\missing.txt\r\n/MessageError 9\r\n");
    const HWND window = Start({"/PlayScript", ".\\fails.txt"});
    ASSERT_TRUE(window);
    const HWND box = WaitForDialog(m_client.GetId(), nullptr, WAIT_MS);
    ASSERT_TRUE(box);
    EXPECT_EQ("Original line:\n   /PS .\\missing.txt\n\nInterpretation:\n   /PlayScript .\\missing.txt\n\n\n"
              "***The file does not exist",
              MessageText(box));
    SaveWindowPng(box, "output/cmdclient-errorbox.png");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitForGone(box, WAIT_MS));
    // The client's own line, PlayScript, failed with the script's result.
    const HWND outer = WaitForDialog(m_client.GetId(), nullptr, WAIT_MS);
    ASSERT_TRUE(outer);
    EXPECT_EQ("Line:\n   /PlayScript .\\fails.txt\n\n\n***The file does not exist", MessageText(outer));
    PressButton(outer, IDOK);
    ASSERT_TRUE(WaitForTitle(window, CLIENT_TITLE_DONE "10")) << WindowText(window);
    EXPECT_EQ(10u, Close(window));
    EXPECT_EQ(std::string::npos, ReadFile(m_log).find("/MessageError 9"));
}

// While a long command polls its yielder the icon steps through its frames;
// the notification area is Wine's own window here, with no taskbar.
TEST_F(PlayScriptTest, TheTrayIconAnimatesWhileACommandWorks)
{
    SetEnvironmentVariableA("CMDCLIENT_ANIMATE_MS", "3000");
    const HWND window = Start({});
    ASSERT_TRUE(window);
    HWND tray = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tray = FindWindowA(nullptr, "Wine System Tray")) != nullptr; }, WAIT_MS));
    std::vector<std::string> shots;
    for (int shot = 0; shot < 12 && WindowText(window) == CLIENT_TITLE_RUNNING; ++shot) {
        const std::string path = "output/cmdclient-tray-" + std::to_string(shot % 2) + ".png";
        if (SaveWindowPng(tray, path.c_str()))
            shots.push_back(ReadFile(path));
        Sleep(170);
    }
    EXPECT_GE(std::set<std::string>(shots.begin(), shots.end()).size(), 3u) << "frames seen";
    ASSERT_TRUE(WaitForTitle(window, CLIENT_TITLE_DONE "0"));
    ASSERT_TRUE(SaveWindowPng(tray, "output/cmdclient-tray-rest.png"));
    // The first and last shots may show the rest icon: the title says
    // "running" a moment before the first frame and after the last. Between
    // the frames it never shows.
    const std::string rest = ReadFile("output/cmdclient-tray-rest.png");
    while (!shots.empty() && shots.back() == rest)
        shots.pop_back();
    const auto firstFrame =
        std::find_if(shots.begin(), shots.end(), [&](const std::string& shot) { return shot != rest; });
    EXPECT_EQ(0, std::count(firstFrame, shots.end(), rest)) << "the rest icon is back";
    EXPECT_EQ(0u, Close(window));
}

TEST_F(PlayScriptTest, ADroppedFileIsRefused)
{
    const std::string dropped = Script("dropped.txt", "/MessageError 4\r\n");
    const HWND window = Start({});
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForTitle(window, CLIENT_TITLE_DONE "0"));
    const HWND drop = ChildByIdPath(window, {IDC_CLIENT_DROP});
    ASSERT_TRUE(drop);
    EXPECT_TRUE(GetWindowLongA(drop, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    PostMessageA(drop, WM_DROPFILES, 0, 0);
    // The drop is handled: a message sent after it comes back.
    EXPECT_EQ(FALSE, SendMessageA(drop, WM_NULL, 0, 0));
    EXPECT_TRUE(m_client.IsRunning());
    EXPECT_EQ(CLIENT_TITLE_DONE "0", WindowText(window));
    EXPECT_TRUE(Dialogs(m_client.GetId()).empty());
    EXPECT_EQ(std::string::npos, ReadFile(m_log).find("dropped")) << "nothing of the file ran";
    EXPECT_EQ(0u, Close(window));
}

// PrintFile with Prompt asks for the contents in a dialog that the client's
// window owns, on that window's thread; cancelled, it prints nothing, shows
// no error box and its result says so.
TEST_F(PlayScriptTest, PrintFileWithPromptAsksOverTheClientsWindow)
{
    const HWND window = Start({"/PrintFile", m_folder + "\\sample.exe", "/Prompt"});
    ASSERT_TRUE(window);
    const HWND dialog = WaitForDialog(m_client.GetId(), "Print", WAIT_MS);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(window, GetWindow(dialog, GW_OWNER));
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetWindowThreadProcessId(dialog, nullptr));
    // No branch to choose: only the two contents, both ticked.
    EXPECT_EQ("Print the entire file", WindowText(GetDlgItem(dialog, IDC_PRINT_ENTIRE_FILE)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_BRANCH)));
    EXPECT_EQ(BST_CHECKED, SendMessageA(GetDlgItem(dialog, IDC_PRINT_FILE_INFO), BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(GetDlgItem(dialog, IDC_PRINT_REGISTRY_INFO), BM_GETCHECK, 0, 0));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_PRINT_RECURSIVE)));
    EXPECT_TRUE(SaveWindowPng(dialog, "output/cmdclient-preprint.png"));
    PressButton(dialog, IDCANCEL);
    ASSERT_TRUE(WaitForGone(dialog, WAIT_MS));
    ASSERT_TRUE(WaitForTitle(window, CLIENT_TITLE_DONE "22")) << WindowText(window);
    EXPECT_TRUE(Dialogs(m_client.GetId()).empty());
    EXPECT_EQ(22u, Close(window));
}

} // namespace

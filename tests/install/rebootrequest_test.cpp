/*
 * Checks how the restart wishes of several packages become one request, and how that request is
 * carried out. Requirements builds one package's wish, REBOOTREQUEST::Merge folds it in, and
 * Reboot asks the user if needed and calls the restarter. RebootTest swaps that restarter for
 * RESTARTS, which notes the flags and restarts nothing, while SCRIPTEDPROMPTS answers the message
 * boxes. The privilege tests work on a copied token or in a child process, because a removed
 * privilege cannot be given back to a token.
 */
#include "foundation/logfile.h"
#include "foundation/restart.h"
#include "foundation/settings.h"
#include "install/rebootrequest.h"
#include "packagefiles/wkstnrq.h"
#include "scriptedprompts.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes the place of ExitWindowsEx: keeps the flags it was asked with and
// answers as told.
struct RESTARTS {
    // Static because the restarter is a plain function without an object to keep state in. The
    // values therefore outlive a test, and RebootTest::SetUp resets them.
    static std::vector<UINT> asked;
    static DWORD failWith;   // 0: the restart is taken

    static BOOL Restart(UINT flags)
    {
        asked.push_back(flags);
        if (failWith == 0)
            return TRUE;
        // Set directly before returning, as ExitWindowsEx would leave it, so the caller's
        // GetLastError reads this code.
        SetLastError(failWith);
        return FALSE;
    }
};
std::vector<UINT> RESTARTS::asked;
DWORD RESTARTS::failWith = 0;

using RESTARTERSWAP = SEAMSWAP<RESTARTER, RESTARTER, &SetRestarter>;

WKSTNRQ Requirements(WORD mode, bool prompt, LPCSTR message = "")
{
    WKSTNRQ rq;
    rq.SetRebootMode(mode);
    rq.SetRebootPrompt(prompt);
    rq.SetRebootMessage(message);
    return rq;
}

const int LOCATION_GENERAL = 2;

// Deletes the value so that it is truly absent, as on a fresh machine. A key that is not there yet
// is fine, since then there is no value either.
void ClearRebootPromptSetting()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(GetRegLocationRoot(LOCATION_GENERAL), GetRegLocationPath(LOCATION_GENERAL), 0, KEY_SET_VALUE,
                      &key)
        == ERROR_SUCCESS) {
        RegDeleteValueA(key, "Reboot Prompt");
        RegCloseKey(key);
    }
}

// The part of the style that all boxes share; the expected buttons are added to it with a bitwise
// or.
const UINT BOX_STYLE = MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND;
const char DEFAULT_TEXT[] = "Changes have been made to your computer.\n\nPlease save all your work and then press the "
                            "\"OK\" button to restart your computer.";

class RebootTest : public testing::Test {
protected:
    void SetUp() override
    {
        RESTARTS::asked.clear();
        RESTARTS::failWith = 0;
        ClearRebootPromptSetting();
    }

    RESTARTERSWAP m_restarter{&RESTARTS::Restart};
};

} // namespace

TEST(RebootMerge, TakesTheHighestModeAndTheLastQuestionOfIt)
{
    struct PACKAGE {
        WORD mode;
        bool prompt;
        const char* message;
    };
    // A higher mode replaces mode and question, and a message is taken only along with a question.
    // So {1, true, "One"} followed by {2, false, "Two"} gives mode 2 without a question, and the
    // text is still "One". At equal modes a package that asks wins over one that does not, and an
    // empty text does not erase an earlier one.
    const struct {
        const char* name;
        std::vector<PACKAGE> packages;
        bool quiet;
        WORD mode;
        bool prompt;
        const char* message;
    } cases[] = {
        {"none", {}, false, 0, false, ""},
        {"restart with question", {{1, true, "One"}}, false, 1, true, "One"},
        {"forced without question wins over a question", {{1, true, "One"}, {2, false, "Two"}}, false, 2, false,
         "One"},
        {"a lower mode changes nothing", {{2, false, ""}, {1, true, "One"}}, false, 2, false, ""},
        {"an equal mode with a question takes it", {{1, false, "A"}, {1, true, "B"}}, false, 1, true, "B"},
        {"an equal mode without one keeps the first", {{1, true, "A"}, {1, false, "B"}}, false, 1, true, "A"},
        {"an empty message keeps the one before", {{1, true, "A"}, {1, true, ""}}, false, 1, true, "A"},
        {"a quiet run never asks", {{1, true, "A"}, {2, true, "B"}}, true, 2, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case, as Merge adds to what is already there and the order of
        // the packages matters.
        REBOOTREQUEST request;
        for (const PACKAGE& package : c.packages)
            request.Merge(Requirements(package.mode, package.prompt, package.message), c.quiet);
        EXPECT_EQ(request.GetMode(), c.mode);
        EXPECT_EQ(request.GetPrompt(), c.prompt);
        EXPECT_STREQ(request.GetMessage(), c.message);
    }
}

TEST_F(RebootTest, AsksAndRestartsAsTheRequestSays)
{
    const struct {
        const char* name;
        WORD mode;
        bool prompt;
        const char* message;
        int answer;
        REBOOTRESULT result;
        // Zero could not mean "no box" here, because MB_OK is itself 0.
        UINT buttons;        // of the box; -1 for no box
        UINT restartFlags;   // 0 for no restart
    } cases[] = {
        {"nothing asked", 0, true, "", IDOK, REBOOT_NOT_ASKED, UINT(-1), 0},
        {"OK restarts", 1, true, "Now?", IDOK, REBOOT_STARTED, MB_OKCANCEL, EWX_REBOOT},
        {"Cancel keeps running", 1, true, "Now?", IDCANCEL, REBOOT_DECLINED, MB_OKCANCEL, 0},
        {"forced offers OK alone", 2, true, "Now!", IDCANCEL, REBOOT_STARTED, MB_OK, EWX_REBOOT | EWX_FORCE},
        {"no question restarts at once", 1, false, "", IDCANCEL, REBOOT_STARTED, UINT(-1), EWX_REBOOT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RESTARTS::asked.clear();
        SCRIPTEDPROMPTS prompts(c.answer);
        REBOOTREQUEST request;
        request.Merge(Requirements(c.mode, c.prompt, c.message), false);
        EXPECT_EQ(request.Reboot(nullptr), c.result);
        if (c.buttons == UINT(-1)) {
            EXPECT_TRUE(prompts.boxes.empty());
        } else {
            // An assertion and not an expectation, since the checks below read the first box and
            // would go out of bounds on an empty list.
            ASSERT_EQ(prompts.boxes.size(), 1u);
            EXPECT_EQ(prompts.boxes[0].text, c.message);
            EXPECT_EQ(prompts.boxes[0].caption, "Restart Computer");
            EXPECT_EQ(prompts.boxes[0].type, c.buttons | BOX_STYLE);
        }
        EXPECT_EQ(RESTARTS::asked, c.restartFlags ? std::vector<UINT>{c.restartFlags} : std::vector<UINT>{});
    }
}

// Without a message of its own the question reads the "Reboot Prompt"
// setting, else the built-in text.
TEST_F(RebootTest, QuestionWithoutMessageReadsTheSettingOrTheDefault)
{
    // The pass without a setting has to come first: SetUp removes the value only once per test,
    // and the second pass writes it.
    for (const char* setting : {"", "Restart for the new drivers."}) {
        SCOPED_TRACE(setting);
        if (*setting)
            SetSettingString(LOCATION_GENERAL, "Reboot Prompt", setting);
        SCRIPTEDPROMPTS prompts(IDCANCEL);
        REBOOTREQUEST request;
        request.Merge(Requirements(1, true), false);
        EXPECT_EQ(request.Reboot(nullptr), REBOOT_DECLINED);
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].text, *setting ? setting : DEFAULT_TEXT);
    }
}

// A restart the system refuses is no quiet success: the result says so and
// the log has a line.
TEST_F(RebootTest, RefusedRestartIsReportedAndLogged)
{
    TEMPFOLDER folder;
    const std::string log = folder.Path("install.log");
    SetLogFile(log.c_str(), 100, false);
    // ERROR_ACCESS_DENIED is 5, the number the log line is searched for below.
    RESTARTS::failWith = ERROR_ACCESS_DENIED;
    SCRIPTEDPROMPTS prompts(IDOK);
    REBOOTREQUEST request;
    request.Merge(Requirements(1, false), false);
    EXPECT_EQ(request.Reboot(nullptr), REBOOT_FAILED);
    EXPECT_EQ(RESTARTS::asked.size(), 1u);
    // The log is closed before it is read back, so that all of its text is in the file.
    CloseLogFile();
    const std::string text = TEMPFOLDER::Read(log);
    EXPECT_NE(text.find("*** The computer could not be restarted (error 5)"), std::string::npos) << text;
}

TEST(ShutdownPrivilege, HeldPrivilegeIsEnabled)
{
    // Passes only under an account that holds the shutdown privilege, which may be disabled at
    // first but must be in the token.
    EXPECT_TRUE(EnableShutdownPrivilege());
}

// Takes the shutdown privilege out of token for good.
void RemoveShutdownPrivilege(HANDLE token)
{
    // SE_PRIVILEGE_REMOVED takes the privilege out entirely. Merely disabling it would not do,
    // since EnableTokenPrivilege could switch it on again.
    TOKEN_PRIVILEGES removed = {};
    removed.PrivilegeCount = 1;
    removed.Privileges[0].Attributes = SE_PRIVILEGE_REMOVED;
    ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &removed.Privileges[0].Luid));
    ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &removed, 0, nullptr, nullptr));
}

// The adjustment succeeds on a token without the privilege, assigning
// nothing: that is a refusal.
TEST(ShutdownPrivilege, PrivilegeNotHeldIsRefused)
{
    HANDLE process = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE, &process));
    HANDLE copy = nullptr;
    // Works on a copy, so the test process keeps its own privilege for the tests that follow.
    ASSERT_TRUE(DuplicateTokenEx(process, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary, &copy));
    CloseHandle(process);
    RemoveShutdownPrivilege(copy);
    EXPECT_FALSE(EnableTokenPrivilege(copy, SE_SHUTDOWN_NAME));
    // AdjustTokenPrivileges returns TRUE here and tells of the shortfall only through this error
    // code, so EnableTokenPrivilege has to leave it in place for its caller.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ALL_ASSIGNED));
    CloseHandle(copy);
}

// Takes the shutdown privilege out of this process's token, then asks for a
// forced restart with a question; exits with 0 when the restart failed
// without a question and without reaching the restarter.
void RebootWithoutThePrivilege()
{
    // This time it is the process's own token, as that is the one Reboot works with.
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token);
    RemoveShutdownPrivilege(token);
    SCRIPTEDPROMPTS prompts(IDOK);
    REBOOTREQUEST request;
    request.Merge(Requirements(2, true), false);
    const bool failed = request.Reboot(nullptr) == REBOOT_FAILED;
    std::exit(failed && prompts.boxes.empty() && RESTARTS::asked.empty() ? 0 : 1);
}

// In a process whose token lost the privilege, the restart is neither asked
// for nor started, and the run learns that it failed.
TEST_F(RebootTest, RestartWithoutThePrivilegeFails)
{
    // EXPECT_EXIT runs the function in a child process. The privilege is lost there alone, and the
    // child's exit code carries the result back.
    EXPECT_EXIT(RebootWithoutThePrivilege(), testing::ExitedWithCode(0), "");
}

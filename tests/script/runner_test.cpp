// Lines and scripts run through the runner: flow control, levels,
// "LASTERROR", the recursion guard, the log and the error box. Scripts are
// files in a temporary folder, which is the current folder meanwhile.
#include "script/runner.h"

#include "foundation/app.h"
#include "foundation/logfile.h"
#include "script/cmdline.h"
#include "script/results.h"
#include "script/scriptctx.h"

#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A variable that is not set leaves the buffer as it is, so the result is an empty string and not
// "0".
std::string LastError()
{
    char value[32] = "";
    GetEnvironmentVariableA("LASTERROR", value, sizeof(value));
    return value;
}

class RunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the change, so that TearDown can go back. Scripts are named as ".\name" in
        // the tests and depend on this folder being current.
        GetCurrentDirectoryA(MAX_PATH, m_previousFolder);
        SetCurrentDirectoryA(m_folder.Path("").c_str());
        SetLogFile(m_folder.Path("run.log").c_str(), LOGFILE::NO_LIMIT, true);
        // Removes what an earlier test or the environment left, so a value seen later was set by
        // this test's own lines.
        SetEnvironmentVariableA("LASTERROR", nullptr);
        // Levels of 100 are above the results used here, so scripts run on past errors and no box
        // is shown until a test lowers a level.
        m_context.SetExitLevel(100);
        m_context.SetMessageLevel(100);
    }
    void TearDown() override
    {
        // Runs while m_folder still exists. The log is closed and the folder left first, because
        // Windows does not remove a folder that is current or holds an open file.
        CloseLogFile();
        SetCurrentDirectoryA(m_previousFolder);
        SetEnvironmentVariableA("LASTERROR", nullptr);
    }

    // Writes the script's lines as name; returns its path.
    std::string Script(const std::string& name, std::initializer_list<std::string> lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return m_folder.Write(name, text);
    }
    // All runs of a test share m_context, and a level set inside a script outlasts it. The tests
    // use this as a trace: the number given to the last "/ME" that ran is the message level
    // afterwards, and 100 means that none ran.
    int Run(LPCSTR line) { return RunScriptLine(nullptr, line, m_context); }
    std::string Log()
    {
        // Closed first so that all lines are in the file when it is read; call this after the last
        // run of interest.
        CloseLogFile();
        return TEMPFOLDER::Read(m_folder.Path("run.log"));
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    TEMPFOLDER m_folder;
    char m_previousFolder[MAX_PATH] = "";
    SCRIPTCONTEXT m_context;
    MSGRECORDER m_boxes;
};

TEST_F(RunnerTest, NestedBlocksInsideASkippedBranchNeverRun)
{
    Script("nested.txt", {"if 0", "  if 1", "    /PlayScript .\\missing.txt", "  endif", "else",
                          "  /MessageError 3", "endif"});
    // With the exit level at 1 any failing line ends the script, so success shows that missing.txt
    // was not even tried.
    m_context.SetExitLevel(1);
    EXPECT_EQ(RESULT_SUCCESS, Run("/PlayScript .\\nested.txt"));
    EXPECT_EQ(3, m_context.GetMessageLevel());
    const std::string log = Log();
    // The marks tell what became of a line: "-" for a command passed over, "*" for the nested if
    // in the skipped branch and "+" for a command that ran. Lines are numbered from 1 and keep
    // their indent.
    EXPECT_TRUE(Has(log, "  -    3     /PlayScript .\\missing.txt\r\n")) << log;
    EXPECT_TRUE(Has(log, "  *    2   if 1\r\n")) << log;
    EXPECT_TRUE(Has(log, "  +    6   /MessageError 3\r\n")) << log;
    EXPECT_FALSE(Has(log, "does not exist")) << log;
}

TEST_F(RunnerTest, ElseIfAndEndIfInTwoWords)
{
    // The comparisons are numeric: as text "2" would be greater than "10" and "10" less than "9".
    // So "2 > 10" fails, "10 > 9" holds and sets 3, and the later "else if 1" is passed over
    // because a branch has already run.
    Script("branches.txt", {"if a == b", "/ME 1", "else if 2 > 10", "/ME 2", "elseif 10 > 9", "/ME 3",
                            "else if 1", "/ME 4", "else", "/ME 5", "end if"});
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\branches.txt"));
    EXPECT_EQ(3, m_context.GetMessageLevel());
}

TEST_F(RunnerTest, AScriptEndingInsideAnIfFails)
{
    Script("open.txt", {"if 1", "/ME 7"});
    m_context.SetExitLevel(1);
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/PS .\\open.txt"));
    // The missing endif is noticed at the end of the script, so the command inside the block has
    // already run.
    EXPECT_EQ(7, m_context.GetMessageLevel());
    // A script that fails must still be taken off the count of scripts being played.
    EXPECT_EQ(0, m_context.GetScriptDepth());
}

TEST_F(RunnerTest, FlowLinesOutsideAScriptOrBlockFail)
{
    Script("stray.txt", {"endif"});
    m_context.SetExitLevel(1);
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/PS .\\stray.txt"));
    Script("lone-end.txt", {"end", "/ME 9"});
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/PS .\\lone-end.txt"));
    // The script stopped at the lone "end", so the "/ME 9" after it did not run.
    EXPECT_EQ(100, m_context.GetMessageLevel());
}

// The guard compares full paths: another spelling or a variable of the same
// file is still the same script.
TEST_F(RunnerTest, AScriptPlayedWhileItIsBeingPlayedReturns13)
{
    const std::string path = Script("self.txt", {"/PlayScript .\\SELF.TXT"});
    m_context.SetExitLevel(1);
    // The script names itself in capitals, which must not hide that it is the same file.
    EXPECT_EQ(RESULT_SCRIPT_TWICE, Run("/PlayScript .\\self.txt"));

    SetEnvironmentVariableA("RUNNERTEST_SCRIPT", path.c_str());
    Script("outer.txt", {"/PS .\\inner.txt"});
    Script("inner.txt", {"/PS %RUNNERTEST_SCRIPT%"});
    EXPECT_EQ(RESULT_SCRIPT_TWICE, Run("/PS \"%RUNNERTEST_SCRIPT%\"")) << "self through a variable";
    Script("loop.txt", {"/PS .\\outer.txt"});
    // Now the two scripts play each other, so the one found twice is not the innermost but the one
    // it started from.
    Script("outer.txt", {"/PS .\\loop.txt"});
    EXPECT_EQ(RESULT_SCRIPT_TWICE, Run("/PS .\\outer.txt"));
    SetEnvironmentVariableA("RUNNERTEST_SCRIPT", nullptr);
    EXPECT_EQ(0, m_context.GetScriptDepth());
}

TEST_F(RunnerTest, AScriptThatCannotBeReadReturns8Or10)
{
    EXPECT_EQ(RESULT_NO_FILE, Run("/PS .\\missing.txt"));
    const std::string path = Script("locked.txt", {"/ME 5"});
    // A share mode of 0 makes other attempts to open the file fail until the handle is closed. The
    // file exists but cannot be read, which has to give another result than a missing one.
    const HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(RESULT_ACCESS_ERROR, Run("/PS .\\locked.txt"));
    CloseHandle(lock);
    EXPECT_EQ(100, m_context.GetMessageLevel());
}

// A line at or above the exit level ends the script with its own result;
// below it the script succeeds unless ExitError's All keeps the result.
TEST_F(RunnerTest, ExitErrorSetsWhereScriptsStop)
{
    // The missing file gives 10, which is at or above 8, so the script ends there and "/ME 5" does
    // not run.
    Script("stop.txt", {"/ExitError 8", "/PS .\\missing.txt", "/ME 5"});
    EXPECT_EQ(RESULT_NO_FILE, Run("/PS .\\stop.txt"));
    EXPECT_EQ(100, m_context.GetMessageLevel());

    // "/All" by itself is an invalid command, code 15. That is below 20, so the script goes on,
    // sets 6 and succeeds.
    Script("below.txt", {"/ExitError 20", "/All", "/ME 6"});
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\below.txt"));
    EXPECT_EQ(6, m_context.GetMessageLevel());

    // The same failure below the level, but with "/All" on the ExitError line its result comes
    // back from the script.
    Script("keep.txt", {"/ExitError 20 /All", "/ME 5", "/All"});
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/PS .\\keep.txt"));
    EXPECT_EQ(5, m_context.GetMessageLevel());
}

TEST_F(RunnerTest, LevelsCompareMappedResults)
{
    // A result is mapped before it is compared with the level of 8: 25 becomes 8 and reaches it,
    // while 22 becomes 2 and does not, although 22 is the greater number.
    m_context.SetExitLevel(8);
    EXPECT_TRUE(m_context.AtExitLevel(25));
    EXPECT_TRUE(m_context.AtExitLevel(10));
    EXPECT_FALSE(m_context.AtExitLevel(22));
    EXPECT_FALSE(m_context.AtExitLevel(7));
    // Each pair is a result and its mapped value. The last three show results that stay as they
    // are.
    const int mapped[][2] = {{19, 7}, {20, 7}, {21, 7}, {22, 2}, {23, 2}, {34, 2}, {24, 9}, {26, 9},
                             {25, 8}, {27, 8}, {28, 8}, {29, 8}, {31, 8}, {32, 8}, {33, 17}, {30, 30},
                             {0, 0},  {15, 15}};
    for (const auto& pair : mapped)
        EXPECT_EQ(pair[1], MapResultForLevel(pair[0])) << pair[0];
}

TEST_F(RunnerTest, ALevelBelowOneIsRefused)
{
    EXPECT_FALSE(m_context.SetExitLevel(0));
    EXPECT_FALSE(m_context.SetExitLevel(-3));
    // A refused level leaves the one set before.
    EXPECT_EQ(100, m_context.GetExitLevel());
    Script("runs.txt", {"/ME 4"});
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\runs.txt"));
    EXPECT_EQ(4, m_context.GetMessageLevel());
}

TEST_F(RunnerTest, ExitScriptStopsOneOrAllScripts)
{
    // Without "/All" just inner.txt ends, and outer.txt goes on to set 2. With it, outer.txt ends
    // as well and the level stays at 100.
    Script("inner.txt", {"/ExitScript", "/ME 1"});
    Script("outer.txt", {"/PS .\\inner.txt", "/ME 2"});
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\outer.txt"));
    EXPECT_EQ(2, m_context.GetMessageLevel());

    Script("inner.txt", {"/ES /All", "/ME 3"});
    m_context.SetMessageLevel(100);
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\outer.txt"));
    EXPECT_EQ(100, m_context.GetMessageLevel());
    // Outside a script there is nothing to leave, so the command is invalid.
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/ES"));
}

// "LASTERROR" holds the last command's mapped result; flow lines and skipped
// commands leave it, so that an elseif sees what its if saw.
TEST_F(RunnerTest, LastErrorReachesIfAndElseIf)
{
    // The missing file sets the variable to 10. The first test against 7 fails but leaves the
    // variable alone, so the elseif still sees 10 and "/ME 10" runs.
    Script("lasterror.txt", {"/PS .\\missing.txt", "if %LASTERROR% == 7", "/ME 7", "elseif %LASTERROR% == 10",
                             "/ME 10", "endif"});
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\lasterror.txt"));
    EXPECT_EQ(10, m_context.GetMessageLevel());
    // The outer PlayScript line finished last and succeeded, which overwrites what its inner lines
    // left.
    EXPECT_EQ("0", LastError());

    Script("skipped.txt", {"/PS .\\missing.txt", "if 0", "/ME 3", "endif"});
    Run("/PS .\\skipped.txt");
    EXPECT_EQ("0", LastError()) << "the PlayScript line itself succeeded";
    EXPECT_EQ(RESULT_NO_FILE, Run("/PS .\\missing.txt"));
    EXPECT_EQ("10", LastError());
    Run("/ME 100");
    EXPECT_EQ("0", LastError());
}

TEST_F(RunnerTest, TheErrorBoxShowsTheLineAndItsInterpretation)
{
    m_context.SetMessageLevel(1);
    // "/all" differs from its interpretation "/All" in case alone, so the box shows one line.
    // "-All" has another switch character, so the box shows the original and the interpretation.
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/all"));
    EXPECT_EQ("Line:\n   /all\n\n\n***Invalid command", m_boxes.LastText());
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("-All"));
    EXPECT_EQ("Original line:\n   -All\n\nInterpretation:\n   /All\n\n\n***Invalid command", m_boxes.LastText());
    m_boxes.Clear();
    // The "/Prompt" switch keeps the box away. In the next line "-prompt" is part of a file name,
    // so that box appears and the count is 1.
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/All /Prompt"));
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/All x-prompt.qzc")) << "no switch: the box shows";
    EXPECT_EQ(1u, m_boxes.Count());
}

TEST_F(RunnerTest, MessageLevelsChooseTheBoxes)
{
    // At level 0 even success reaches the level, yet it must not bring up a box.
    m_context.SetMessageLevel(0);
    EXPECT_EQ(RESULT_SUCCESS, Run("/ME 0"));
    EXPECT_EQ(0u, m_boxes.Count()) << "success shows nothing at level 0";
    // The level set in the script holds after it has ended, so the missing file stays quiet when
    // it is played directly as well.
    Script("quiet.txt", {"/MessageError 100", "/PS .\\missing.txt"});
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\quiet.txt"));
    EXPECT_EQ(0u, m_boxes.Count());
    EXPECT_EQ(RESULT_NO_FILE, Run("/PS .\\missing.txt"));
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(RunnerTest, TheLogNumbersEveryLineOfAScript)
{
    Script("logged.txt", {"REM a comment", "", "/ME  4", "bogus line \"open", "/PS .\\missing.txt"});
    m_context.SetMessageLevel(100);
    Run("/PS .\\logged.txt");
    const std::string log = Log();
    // A line that differs from its interpretation is logged twice, first as typed in braces and
    // then as understood. This one was not read from a script and so has no number.
    EXPECT_TRUE(Has(log, "\r\n{/PS .\\logged.txt}\r\n/PlayScript .\\logged.txt\r\n")) << log;
    EXPECT_TRUE(Has(log, "\r\n       1 REM a comment\r\n")) << log;
    EXPECT_TRUE(Has(log, "  +    3 {/ME  4}\r\n  +    3 /MessageError 4\r\n")) << log;
    // The open quote keeps the line from being understood, so it gets the mark "?".
    EXPECT_TRUE(Has(log, "  ?    4 {bogus line \"open}")) << log;
    EXPECT_TRUE(Has(log, "***Invalid command")) << log;
    EXPECT_TRUE(Has(log, "***The file does not exist")) << log;
}

class NOCOMMANDLINEAPP : public APP {
public:
    NOCOMMANDLINEAPP() : APP("Client", "Client") {}
    bool AllowsCommandLine() const override { return false; }
};

TEST_F(RunnerTest, PolicyRefusesTheOwnCommandLineOnly)
{
    // Nothing hands this app to Run; that it exists is enough for the runner to ask it.
    NOCOMMANDLINEAPP app;
    Script("policy.txt", {"/ME 6"});
    EXPECT_EQ(RESULT_POLICY, Run("/PS .\\policy.txt"));
    // "LASTERROR" is set even though the run was refused before a line of the script was played.
    EXPECT_EQ("17", LastError());
    EXPECT_EQ(100, m_context.GetMessageLevel());
}

int g_restarts = 0;
void CountRestart(HWND) { ++g_restarts; }

TEST_F(RunnerTest, ARestartAskedForIsCarriedOutWhenTheRunEnds)
{
    // The counter is global, so it is cleared in case the test runs more than once.
    g_restarts = 0;
    m_context.SetRestartHandler(&CountRestart);
    Script("restart.txt", {"/ME 4", "/ME 5"});
    // Asked for before the run, so it is pending through both commands and must still be carried
    // out just once, at the end.
    m_context.RequestRestart();
    EXPECT_EQ(RESULT_SUCCESS, Run("/PS .\\restart.txt"));
    EXPECT_EQ(1, g_restarts);
    // Carrying out the restart clears the request, which is why the next run leaves the count at
    // 1.
    EXPECT_FALSE(m_context.IsRestartRequested());
    Run("/ME 6");
    EXPECT_EQ(1, g_restarts);
}

} // namespace

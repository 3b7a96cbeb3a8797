// The small commands and the options: their argument checks as the parser
// meets them, and what each does when run against a recording owner.
#include "tests/script/cmdfixture.h"

#include "foundation/app.h"
#include "foundation/logfile.h"
#include "script/cmdoptions.h"
#include "script/cmdyield.h"
#include "script/frames.h"
#include "script/runcmds.h"

#include <string>
#include <vector>

namespace {

// GetEnvironmentVariableA returns 0 for a missing variable and also for an empty one, so both read
// as "<unset>". The buffer suits the short values used here, up to 63 characters.
std::string Variable(LPCSTR name)
{
    char value[64] = "";
    if (!GetEnvironmentVariableA(name, value, sizeof(value)))
        return "<unset>";
    return value;
}

// The fixture program beside this test program.
std::string ExitWithProgram()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Adding 1 to the position of the last backslash keeps the backslash itself: "C:\t\tests.exe"
    // gives "C:\t\" and then "C:\t\script_exitwith.exe".
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\') + 1) + "script_exitwith.exe";
}

// A test that pauses the layer must not leave it paused for the next one, so the flag is cleared
// before the base fixture is torn down.
class CommandsTest : public COMMANDTEST {
protected:
    void TearDown() override
    {
        SetCommandLayerPaused(false);
        COMMANDTEST::TearDown();
    }
};

// The lines are only parsed here, never run. A line can therefore pass although running it would
// fail, as with "/TP $pic $missing.qzi", which parses and reports RESULT_NO_FILE only when
// executed.
TEST_F(CommandsTest, ArgumentChecks)
{
    // The application that allows ApplyFile's schedules.
    const APP app("Client", "Client");
    // Each row pairs a line with whether it must parse, and the limits are tested on both sides:
    // /Size takes -1 and 1 to 6000000, but refuses -2, 0 and 6000001. A "$" marks a name inside
    // the temporary folder.
    const struct {
        LPCSTR line;
        bool parsed;
    } cases[] = {
        {"/Priority high", true},
        {"/Priority PREEMPT", true},
        {"/Priority Max", false},
        {"/Priority", false},
        {"/Priority Low Normal", false},
        {"/Size -1", true},
        {"/Size 1", true},
        {"/Size 6000000", true},
        {"/Size 0", false},
        {"/Size -2", false},
        {"/Size 6000001", false},
        {"/Size", false},
        {"/OverwriteFiles", false},
        {"/OverwriteFiles no", true},
        {"/OverwriteFiles Yes", true},
        {"/OverwriteFiles 1 0", false},
        {"/OverwriteFiles maybe", false},
        {"/ExitWhenDone TRUE", true},
        {"/Schedule 1/2/2027", true},
        {"/Schedule 1/2/2027 10:30", true},
        {"/Schedule 22:30 1/2/2027", true},
        {"/Schedule 10:30", false},
        {"/Schedule 1/2/2027 noon", false},
        {"/Schedule 1/2/2027 10:30 x", false},
        {"/Identification bob", true},
        {"/Identification \"\"", false},
        {"/Identification", false},
        {"/Dump", false},
        {"/Service", true},
        {"/Service a b", true},
        {"/Set NAME", true},
        {"/Set NAME value", true},
        {"/Set \"\" value", false},
        {"/Set", false},
        {"/Set a b c", false},
        {"/Run /Wait prog /x", true},
        {"/Run prog /Wait", true},
        {"/Run /Wait a /Continue b", true},
        {"/Run /Continue", true},
        {"/Wait anything /at all", true},
        {"/DefineLogFile", true},
        {"/DefineLogFile x.log /Diagnostic /Size 10", true},
        {"/DefineLogFile x.log y.log", false},
        {"/DefineLogFile x.log /Prompt", false},
        {"/DefineRulesFile", true},
        {"/DefineRulesFile c:\\rules.ini", true},
        {"/DefineRulesFile a.ini b.ini", false},
        {"/QuitClient", true},
        {"/QuitClient now", false},
        {"/Subscriber", false},
        {"/SubscribeFile c:\\no\\such\\file.sub", false},
        {"/CreateMsi c:\\a.qzc", false},
        {"/CreateMsi c:\\a.qzc c:\\a.msi c:\\no\\such\\file", true},
        {"/EditFile", false},
        {"/EditFile c:\\folder\\missing", true},
        {"/EditFile $missing", true},
        {"/EditFile missing", false},
        {"/TakePicture $pic", true},
        {"/TakePicture", false},
        {"/TP $pic $opts.qzi", true},
        {"/TP $pic $missing.qzi", true},
        {"/TP $a $b $c", false},
        {"/TP $pic /Before", true},
        {"/TP $pic /NoHardware /Before", true},
        {"/TP $pic /Hardware /NoHardware", false},
        {"/TP $pic /Before /Hardware", false},
        {"/TP $pic $opts.qzi /Before", false},
        {"/TP $pic /Priority High", true},
        {"/TP $pic /Prompt", false},
        {"/FindChanges $a.qzf $pkg", true},
        {"/FC $a.qzf $pkg $b.qzf /Switch /Additions /Deletions /Protect /Prompt", true},
        {"/FC $a.qzf $pkg /Switch", false},
        {"/FC $a.qzf", false},
        {"/FC $a.qzf \"\" $b.qzf", false},
        {"/FC $a.qzf $pkg $b.qzf $a.qzf", false},
        {"/CreatePackage", false},
        {"/CreatePackage $new.qzc $other.qzc", true},
        {"/CreateSIF $a.qzf", true},
        {"/CreateSIF $a.qzf /Priority Low", false},
        {"/SplitFile $a.qzf $user", true},
        {"/SplitFile $a.qzf", false},
        {"/SplitFile $missing.qzc $user $machine", true},
        {"/SplitFile $a.qzf $user $machine /Priority Preempt", true},
        {"/ApplyFile $a", true},
        {"/ApplyFile missing", false},
        {"/ApplyFile", false},
        {"/ApplyFile $a.qzf $undo", true},
        {"/ApplyFile $a.qzf $undo.qzr $b.qzf", false},
        {"/AF $a.qzf /Once /NoRollback /Prompt /NoDuringPrompt /AllUsers /UserInfo /Identification bob", true},
        {"/AF $a.qzf /Schedule 1/2/2027 10:30 /CommonInfo /ShowErrors /Priority High", true},
        {"/AF $a.qzf /All", false},
        {"/AF $a.qzf /Switch", false},
        {"/UnapplyFile 01234567-89AB-CDEF-0123-456789ABCDEF", true},
        {"/UnapplyFile {01234567-89AB-CDEF-0123-456789ABCDEF}", false},
        {"/UnapplyFile missing", false},
        {"/UnapplyFile $b", true},
        {"/UnapplyFile $a.qzf $b.qzf", false},
        {"/UF $a.qzf /All /Prompt /CurrentUser /NoShowErrors", true},
        {"/UF $a.qzf /Once", false},
        {"/UF $a.qzf /NoRollback", false},
        {"/ApplyPending", true},
        {"/ApplyPending now", false},
    };
    // These files must exist before the loop, because some checks look at the disk while parsing:
    // "/ApplyFile $a" passes by finding a.qzf, while "/ApplyFile missing" is refused. One byte of
    // content is enough, as parsing does not need a real picture.
    m_folder.Write("a.qzf", "x");
    m_folder.Write("b.qzf", "x");
    m_folder.Write("opts.qzi", "x");
    for (const auto& c : cases) {
        // The failure message prints the row as written, with its "$", so that it can be found in
        // the table.
        CMDLINE line(InFolder(c.line).c_str(), true, true);
        EXPECT_EQ(c.parsed, line.IsParsed()) << c.line;
    }
}

TEST_F(CommandsTest, OptionsHoldTheirValues)
{
    CMDLINE priority("/Priority hIgH", true, true);
    // The casts in this test rely on the first word of the line having chosen the class of the
    // main command.
    EXPECT_EQ(CX_PRIORITY::HIGH, static_cast<CX_PRIORITY*>(priority.GetMain())->GetLevel());
    CMDLINE size("/Size -1", true, true);
    EXPECT_EQ(-1, static_cast<CX_MAXLOG*>(size.GetMain())->GetLimit());
    // The words are a local date and time in either order.
    for (LPCSTR text : {"/Schedule 1/2/2027 22:30", "/Schedule 22:30:00 1/2/2027"}) {
        CMDLINE schedule(text, true, true);
        // This has to be fatal, since the cast below needs a command that was really parsed.
        ASSERT_TRUE(schedule.IsParsed()) << text;
        SYSTEMTIME time;
        // FileTimeToSystemTime does no time zone conversion, so reading back 22:30 shows that the
        // option stores the local time as typed. The date is read month first: 1/2/2027 is the
        // second of January.
        FileTimeToSystemTime(&static_cast<CX_SCHEDULE*>(schedule.GetMain())->GetTime(), &time);
        EXPECT_EQ(2027, time.wYear);
        EXPECT_EQ(1, time.wMonth);
        EXPECT_EQ(2, time.wDay);
        EXPECT_EQ(22, time.wHour);
        EXPECT_EQ(30, time.wMinute);
    }
}

TEST_F(CommandsTest, AnOptionAloneCannotRun)
{
    // "/Priority Low" parses, as the table above shows, so the refusal comes from running it with
    // no command to belong to. /Service and /Wait, in contrast, succeed on their own.
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/Priority Low"));
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/Reboot"));
    EXPECT_EQ(RESULT_SUCCESS, Run("/Service a"));
    EXPECT_EQ(RESULT_SUCCESS, Run("/Wait a"));
}

TEST_F(CommandsTest, YesNoWordsSetTheContext)
{
    // Starting from true makes the "no" visible as a change; the "1" then has to turn it back on.
    m_context.SetOverwriteFiles(true);
    EXPECT_EQ(RESULT_SUCCESS, Run("/OverwriteFiles no"));
    EXPECT_FALSE(m_context.IsOverwriteFiles());
    EXPECT_EQ(RESULT_SUCCESS, Run("/OverwriteFiles 1"));
    EXPECT_TRUE(m_context.IsOverwriteFiles());
    EXPECT_EQ(RESULT_SUCCESS, Run("/ExitWhenDone yes"));
    EXPECT_TRUE(m_context.IsExitWhenDone());
}

TEST_F(CommandsTest, SetSetsAndDeletesVariables)
{
    EXPECT_EQ(RESULT_SUCCESS, Run("/Set CMDTEST_VALUE \"two words\""));
    EXPECT_EQ("two words", Variable("CMDTEST_VALUE"));
    // An empty value deletes the variable, just as leaving the value out does.
    EXPECT_EQ(RESULT_SUCCESS, Run("/Set CMDTEST_VALUE \"\""));
    EXPECT_EQ("<unset>", Variable("CMDTEST_VALUE"));
    // Deleting a variable that does not exist counts as success, not as an error.
    EXPECT_EQ(RESULT_SUCCESS, Run("/Set CMDTEST_NEVER_SET"));
    EXPECT_EQ("<unset>", Variable("CMDTEST_NEVER_SET"));
}

TEST_F(CommandsTest, RunHandsTheExitCodeBackThroughErrorlevel)
{
    const std::string program = "\"" + ExitWithProgram() + "\"";
    // The exit code reaches ERRORLEVEL with /Wait and also without it. With /Continue the variable
    // is "0" although the program is given 3, and a program that cannot start, or is not named,
    // also leaves "0" beside its error result.
    const struct {
        std::string line;
        int result;
        LPCSTR errorLevel;
    } cases[] = {
        {"/Run /Wait " + program + " 3", RESULT_SUCCESS, "3"},
        {"/Run " + program + " 4", RESULT_SUCCESS, "4"},
        {"/Run /Continue " + program + " 3 2000", RESULT_SUCCESS, "0"},
        {"/Run c:\\no\\such\\program.exe", RESULT_NO_FILE, "0"},
        {"/Run /Wait", RESULT_INVALID_COMMAND, "0"},
    };
    for (const auto& c : cases) {
        // Several rows expect "0", so a value left by the row before could hide a command that
        // never writes the variable. The marker matches no expected value.
        SetEnvironmentVariableA("ERRORLEVEL", "unchanged");
        EXPECT_EQ(c.result, Run(c.line)) << c.line;
        EXPECT_EQ(c.errorLevel, Variable("ERRORLEVEL")) << c.line;
    }
}

TEST_F(CommandsTest, APauseDuringRunStopsTheWait)
{
    // The pause is set before the start and nothing lifts it. Run must give up with
    // RESULT_CANCELLED instead of waiting for the pause to end, and ERRORLEVEL is "0", not the 3
    // passed to the program.
    SetCommandLayerPaused(true);
    const std::string line = "/Run /Wait \"" + ExitWithProgram() + "\" 3 1000";
    EXPECT_EQ(RESULT_CANCELLED, Run(line));
    EXPECT_EQ("0", Variable("ERRORLEVEL"));
}

TEST_F(CommandsTest, TheProcessObjectStartsWithItsStartupSize)
{
    // The quotes keep a path with spaces together as one program name.
    IWSPROCESS process(("\"" + ExitWithProgram() + "\" 5").c_str(), THREAD_PRIORITY_NORMAL);
    ASSERT_TRUE(process.IsValid());
    // The wait has to succeed before the exit code is read, because Windows reports STILL_ACTIVE
    // for a process that has not ended. The limit of 20 seconds keeps a hung program from blocking
    // the test run.
    EXPECT_EQ(WAIT_OBJECT_0, process.Wait(20000));
    EXPECT_EQ(5u, process.GetExitCode());
    // A failed start is reported through IsValid, and the object can still be destroyed normally.
    EXPECT_FALSE(IWSPROCESS("c:\\no\\such\\program.exe", 0).IsValid());
}

TEST_F(CommandsTest, EditFileCompletesTheExtensionAndAsksTheOwner)
{
    m_folder.Write("pkg.qzf", "x");
    // The three arguments take different paths: $pkg is completed because pkg.QZF matches the file
    // just written, the empty one is dropped, and the missing file is passed on unchanged because
    // it names a folder.
    EXPECT_EQ(RESULT_SUCCESS, Run("/EditFile $pkg \"\" c:\\folder\\missing"));
    // The order matters: the window is shown first, then both files arrive in one edit call.
    const std::vector<std::string> expected = {"show", "edit " + m_folder.Path("pkg.QZF") + " c:\\folder\\missing"};
    EXPECT_EQ(expected, m_owner.calls);
}

TEST_F(CommandsTest, QuitClientPostsTheQuitCommandToTheOwner)
{
    EXPECT_EQ(RESULT_SUCCESS, Run("/QuitClient"));
    MSG message;
    // The command is posted, not sent, so it waits in this thread's queue until it is fetched.
    // PM_REMOVE takes it out, and the filter skips other messages for the owner's window.
    ASSERT_TRUE(PeekMessageA(&message, m_owner.GetOwnerWindow(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(WPARAM(ID_QUIT_CLIENT), message.wParam);
}

// Differs from the plain APP only in answering that it is a subscriber client, which is the answer
// /Subscriber depends on.
class SUBSCRIBERAPP : public APP {
public:
    SUBSCRIBERAPP() : APP("Client", "Client") {}
    bool IsSubscriberClient() const override { return true; }
};

TEST_F(CommandsTest, SubscriberRunsTheOwnersActionInASubscriberClientOnly)
{
    // No application object exists yet, so the command is refused. Constructing one is enough for
    // the next runs to find it; it is never passed to Run.
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/Subscriber"));
    SUBSCRIBERAPP app;
    EXPECT_EQ(RESULT_SUCCESS, Run("/Subscriber /System"));
    // /System is stored in the application object, not in the command or the context.
    EXPECT_EQ(1, app.GetSystemInstall());
    EXPECT_EQ(std::vector<std::string>{"subscriber"}, m_owner.calls);
    // /Prompt is no option of /Subscriber, so this is refused although the application now allows
    // the command.
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/Subscriber /Prompt"));
}

TEST_F(CommandsTest, TheApplicationsHooksAnswerAsTheCheckersDo)
{
    APP app("Client", "Client");
    // Both source files exist, so the two refusals come from the plain APP's answers and not from
    // a missing file.
    m_folder.Write("list.sub", "x");
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/SubscribeFile $list.sub /DeleteSource"));
    m_folder.Write("pkg.qzc", "x");
    EXPECT_EQ(RESULT_INVALID_COMMAND, Run("/CreateMsi $pkg $out"));
    // This answer is the reason ArgumentChecks builds an APP before it parses the /Schedule
    // options of /ApplyFile.
    EXPECT_TRUE(app.AllowsApplySchedule());
}

TEST_F(CommandsTest, DefineLogFileNeverCutsAFileThatIsNotALog)
{
    // At 4096 bytes the file is four times the 1 KB limit given below, so trimming it as a log
    // would change its content.
    const std::string foreign = m_folder.Write("notes.txt", std::string(4096, 'n'));
    EXPECT_EQ(RESULT_OVERWRITE, Run("/DefineLogFile " + foreign + " /Size 1"));
    EXPECT_EQ(std::string(4096, 'n'), TEMPFOLDER::Read(foreign));

    // A log this program wrote is taken, with its options.
    const std::string log = m_folder.Path("run.log");
    // Opening and closing the log writes a file the command can recognise as its own. It is closed
    // first so that /DefineLogFile has to take it up from disk.
    SetLogFile(log.c_str(), LOGFILE::NO_LIMIT, false);
    CloseLogFile();
    EXPECT_EQ(RESULT_SUCCESS, Run("/DefineLogFile $run.log /Diagnostic /Size 20"));
    ASSERT_TRUE(GetLogFile());
    EXPECT_STREQ(log.c_str(), GetLogFile()->GetName());
    EXPECT_EQ(20u, GetLogFile()->GetLimitKb());
    EXPECT_TRUE(GetLogFile()->IsVerbose());
    // Without a name the command ends logging, which also leaves no open log behind for later
    // tests.
    EXPECT_EQ(RESULT_SUCCESS, Run("/DefineLogFile"));
    EXPECT_FALSE(GetLogFile());
}

} // namespace

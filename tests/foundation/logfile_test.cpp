// The log file in a temporary folder, with a fixed clock and a known
// application version, so that whole files can be compared.
#include "foundation/logfile.h"

#include "foundation/app.h"
#include "foundation/clock.h"
#include "foundation/sysfolders.h"
#include "foundation/valuestr.h"

#include "tests/foundation/diskfixture.h"
#include "tests/support/seamswap.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The argument is ignored and the same moment comes back on each call, so the start and end lines
// of a session carry the same time.
SYSTEMTIME FixedClock(bool)
{
    return SystemTimeOf(2026, 3, 4, 5, 6, 7);
}

// The moment of FixedClock as the log writes it, month first and with a two-digit year: 2026, 3, 4
// becomes 03/04/26. The two must be changed together.
const std::string NOW = "03/04/26 05:06:07";

class LOGAPP : public APP {
public:
    LOGAPP() : APP("Writer", "Collidex") {}
};

// Ends each line with CR LF, the last one too, so results can be joined with + to build a whole
// file. An empty string in the list gives a blank line.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// n bytes of numbered lines of 100 bytes each (the last one cut).
std::string NumberedLines(size_t n)
{
    // The six digits and a blank take 7 bytes, the x's 91 and the line end 2. For 2048 bytes the
    // loop makes 21 lines, and the resize leaves 48 bytes of the last one, without a line feed.
    std::string text;
    for (int line = 0; text.size() < n; ++line) {
        char head[16];
        wsprintfA(head, "%06d ", line);
        text += std::string(head) + std::string(91, 'x') + "\r\n";
    }
    text.resize(n);
    return text;
}

class LogFileTest : public testing::Test {
protected:
    // The chosen log and the indentation are shared by the whole process, so each test starts by
    // dropping whatever an earlier one left.
    void SetUp() override
    {
        setlocale(LC_ALL, "C");
        CloseLogFile();
        SetLogIndent(0);
    }
    void TearDown() override
    {
        // Closing writes the trailer, so it has to happen here, while the members are still alive:
        // the clock that stamps the trailer and the folder that holds the file go away only after
        // TearDown.
        CloseLogFile();
        SetLogIndent(0);
    }

    std::string Header() const
    {
        std::string text = Lines({"", "", "Writer 1.0.", "Session log started at " + NOW + "."});
        text += Lines({"User: " + std::string(USERNAME(true)) + "."});
        // The workstation line is expected only where the computer has a name, so the comparison
        // also holds on a machine without one.
        const COMPUTERNAME computer;
        if (!computer.IsEmpty())
            text += Lines({"Workstation: " + std::string(computer) + "."});
        return text;
    }
    static std::string Trailer() { return Lines({"Writer 1.0.", "Session log ended at " + NOW + "."}); }

    // A log of the path with its header dropped, so that only what a test
    // puts in is written; it writes no trailer.
    static void WriteThrough(const std::string& path, DWORD limitKb, const std::string& pending, bool expected)
    {
        LOGFILE log(path.c_str(), limitKb, false);
        // Replaces the pending text, which in a new log is the session header.
        log.SetPending(pending.c_str());
        EXPECT_EQ(expected, log.Flush(true));
        // Holds after a failed flush as well: the lines are given up and not kept for another try.
        EXPECT_TRUE(log.GetPending().IsEmpty());
        // Has to come before the log goes out of scope, because a log that still has its header
        // ends its file with a trailer.
        log.ClearHeader();
    }

    LOGAPP m_app;
    TEMPFOLDER m_folder;
    const CLOCKSWAP m_clock{FixedClock};
};

// Runs first: once a log was chosen the process never makes the default log
// again, so a filtered run that chose one before skips it.
TEST_F(LogFileTest, FirstMessageMakesTheDefaultLogWhichHandsItsSessionOn)
{
    const STR defaultPath = GetDefaultLogPath();
    EXPECT_STREQ((std::string(GetWindowsFolder()) + "\\IMGWRITE.LOG").c_str(), defaultPath);
    // A file left by an earlier run would make the last check fail, which expects no default log
    // on the disk.
    DeleteFileA(defaultPath);
    // No log has been chosen here, so it is this message that makes the default log.
    LogMessage(9005, false, "first");
    if (!GetLogFile())
        GTEST_SKIP() << "a log was chosen before in this process";
    EXPECT_STREQ(defaultPath, GetLogFile()->GetName());
    EXPECT_EQ(LOGFILE::DEFAULT_LIMIT_KB, GetLogFile()->GetLimitKb());
    EXPECT_FALSE(GetLogFile()->IsVerbose());

    const std::string path = m_folder.Path("chosen.log");
    // The pending text of the default log, header and first message, moves to the chosen log. That
    // is why "first" is expected in a file that was chosen only after it was logged.
    SetLogFile(path.c_str(), 10, false);
    LogMessage(9005, false, "second");
    CloseLogFile();
    EXPECT_EQ(Header() + Lines({"  first.", "  second."}) + Trailer(), TEMPFOLDER::Read(path))
        << "one session: the default log's header, no second header";
    EXPECT_EQ("<missing>", TEMPFOLDER::Read(std::string(defaultPath)))
        << "the handed-over default log writes nothing";
}

TEST_F(LogFileTest, AFreshSessionIsFramedByHeaderAndTrailer)
{
    // The inner block ends the log's life before the file is read, because the trailer is written
    // only then.
    const std::string path = m_folder.Path("session.log");
    { LOGFILE log(path.c_str(), 150, false); }
    EXPECT_EQ(Header() + Trailer(), TEMPFOLDER::Read(path));
    EXPECT_EQ(0u, Header().find("\r\n\r\nWriter 1.0.\r\n"));
}

TEST_F(LogFileTest, MessagesAreIndentedAndTheirArgumentsAreNeverFormats)
{
    const std::string path = m_folder.Path("messages.log");
    SetLogFile(path.c_str(), 150, false);
    // Level 2 shows only in the verbose log: the first message keeps the plain two blanks, while
    // the verbose one gets two more for each level, six in all.
    SetLogIndent(2);
    LogMessage(9002, false, "100%s %d done");
    LogMessage(9003, true, "verbose only");
    // Choosing the same path again changes only the settings, so a single header is expected. The
    // verbose message before this line is dropped, the same one after it is written.
    SetLogFile(path.c_str(), 150, true);
    LogMessage(9003, true, "verbose only");
    SetLogIndent(0);
    LogMessage(9004, false, "flat");
    CloseLogFile();
    EXPECT_EQ(Header() + Lines({"  User: 100%s %d done.", "      Workstation: verbose only.",
                                "  Session log ended at flat."}) + Trailer(),
              TEMPFOLDER::Read(path));
}

TEST_F(LogFileTest, ScriptLinesByVerbosityNumberAndExpansion)
{
    struct CASE {
        bool verbose;
        LPCSTR text;
        // A verbose log adds the expansion as a second line only if it says something new: "SAME"
        // for " same " differs just in case and outer blanks and is left out. Otherwise a log that
        // is not verbose writes the expansion in place of the text.
        LPCSTR expanded;
        // Counted from zero and written from one, so 4 appears as 5. With -1 the line gets neither
        // a number nor a kind mark.
        int number;
        // Selects the mark before the number; the unlisted kind 9 gets a blank. A log that is not
        // verbose leaves comments out altogether.
        int kind;
        std::string lines;
    } cases[] = {
        {true, "run %X%", "run 1", 4, LOGKIND_COMMENT, Lines({"* " "   5 {run %X%}", "*    5 run 1"})},
        {true, " same ", "SAME", 0, LOGKIND_RUN, Lines({"+    1  same "})},
        {true, "plain", nullptr, 9999, LOGKIND_SKIPPED, Lines({"- 10000 plain"})},
        {true, "odd", nullptr, 2, 9, Lines({"     3 odd"})},
        {true, "q", nullptr, 0, LOGKIND_UNKNOWN, Lines({"?    1 q"})},
        {true, " a %s ", "b", -1, LOGKIND_COMMENT, Lines({"{a %s}", "b"})},
        {true, "a", "A", -1, LOGKIND_COMMENT, Lines({"a"})},
        {false, "a", "b", 3, LOGKIND_RUN, Lines({"b"})},
        {false, "a", nullptr, 3, LOGKIND_RUN, Lines({"a"})},
        {false, "a", "b", 3, LOGKIND_COMMENT, ""},
    };
    for (const CASE& c : cases) {
        const std::string path = m_folder.Path("lines.log");
        // The cases share one path, so the file must go first for "<missing>" to show that this
        // case wrote nothing.
        DeleteFileA(path.c_str());
        SetLogFile(path.c_str(), 150, c.verbose);
        GetLogFile()->ClearHeader();
        GetLogFile()->SetPending("");
        LogLineAndExpansion(c.text, c.expanded, c.number, c.kind);
        // A few short lines stay below a batch, so they reach the disk only when forced.
        GetLogFile()->Flush(true);
        EXPECT_EQ(c.lines.empty() ? "<missing>" : c.lines, TEMPFOLDER::Read(path)) << c.text << " " << c.number;
        CloseLogFile();
    }
}

TEST_F(LogFileTest, NumberedLinesTakeTheIndentation)
{
    const std::string path = m_folder.Path("indent.log");
    LOGFILE log(path.c_str(), 150, true);
    log.SetPending("");
    // One level puts two blanks before the kind mark, and the number 4 is again written as 5.
    SetLogIndent(1);
    log.LogNumberedLine("x", false, 4, LOGKIND_COMMENT);
    EXPECT_STREQ("  *    5 x\r\n", log.GetPending());
    log.ClearHeader();
}

TEST_F(LogFileTest, LinesAreWrittenInBatches)
{
    const std::string path = m_folder.Path("batch.log");
    SetLogFile(path.c_str(), 150, false);
    const std::string line(1000, 'b');
    // The header and three lines of 1002 bytes each, line end included, are still held back. The
    // fourth line sends out everything pending in one go.
    for (int i = 0; i < 3; ++i)
        GetLogFile()->WriteLine(line.c_str(), 0);
    EXPECT_EQ("<missing>", TEMPFOLDER::Read(path)) << "under a batch nothing is written";
    GetLogFile()->WriteLine(line.c_str(), 0);
    EXPECT_EQ(Header() + Lines({line, line, line, line}), TEMPFOLDER::Read(path));
    EXPECT_TRUE(GetLogFile()->GetPending().IsEmpty());
}

TEST_F(LogFileTest, TrimmingAtTheLimit)
{
    // These are 204800 bytes, exactly 2048 whole lines. Half of that, 102400, is itself a line
    // start, but the search for a line feed begins there and finds the one at 102499, so the kept
    // part starts at 102500.
    const std::string old200 = NumberedLines(200 * 1024);
    // The first line start after 100 KB.
    const size_t half = old200.find('\n', 100 * 1024) + 1;
    const std::string news = NumberedLines(2048);
    const std::string big = std::string(200 * 1024, 'n');
    struct CASE {
        LPCSTR what;
        std::string old;
        std::string pending;
        // Counted in units of 1024 bytes and compared with old and new text together: 1019 + 5 =
        // 1024 still fits a limit of 1, while 4000 + 3 is past the 3072 of a limit of 3. Only old
        // content is ever cut; new lines longer than the limit are written whole.
        DWORD limitKb;
        std::string result;
    } cases[] = {
        {"under the limit: appended", "old\r\n", news, 150, "old\r\n" + news},
        {"exactly at the limit: appended", std::string(1019, 'o'), "new\r\n", 1, std::string(1019, 'o') + "new\r\n"},
        {"past the limit: the second half from a line start", old200, news, 150, old200.substr(half) + news},
        {"more new lines than the limit: the old content goes", "old\r\n", big, 150, big},
        {"no limit never trims", old200, big, LOGFILE::NO_LIMIT, old200 + big},
        {"an old log without line feeds is cut at its half", std::string(4000, 'a'), "new", 3,
         std::string(2000, 'a') + "new"},
    };
    for (const CASE& c : cases) {
        const std::string path = m_folder.Write("trim.log", c.old);
        WriteThrough(path, c.limitKb, c.pending, true);
        const std::string written = TEMPFOLDER::Read(path);
        // The sizes come first because the next check only says true or false, which keeps up to
        // 400 KB of text out of a failure message.
        EXPECT_EQ(c.result.size(), written.size()) << c.what;
        EXPECT_TRUE(c.result == written) << c.what;
        EXPECT_EQ(1u, m_folder.Names().size()) << c.what;
    }
}

BOOL WINAPI FailingMove(LPCSTR, LPCSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL WINAPI FailingReplace(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

TEST_F(LogFileTest, AFailedTrimLeavesTheOldLogAndDropsItsLines)
{
    // With the 1000 new bytes this makes 5000, past the limit of 3072, so the flush has to trim.
    const std::string old = NumberedLines(4000);
    const std::string path = m_folder.Write("kept.log", old);
    // A copy of the current calls in which only moving and replacing fail; reading and writing
    // files still work, so the trim gets as far as putting its result in place.
    IMPCALLS failing = GetImpCalls();
    failing.MoveFileExA = FailingMove;
    failing.ReplaceFileA = FailingReplace;
    {
        // The block ends the swap before the second WriteThrough, which needs the real calls.
        IMPCALLSWAP swap(failing);
        WriteThrough(path, 3, NumberedLines(1000), false);
    }
    EXPECT_TRUE(old == TEMPFOLDER::Read(path));
    EXPECT_EQ(std::vector<std::string>{"kept.log"}, m_folder.Names()) << "no half-made copy stays behind";

    // The larger limit makes this a plain append. Only "next" is added, so the 1000 bytes of the
    // failed flush do not come back.
    WriteThrough(path, 150, "next\r\n", true);
    EXPECT_EQ(old + "next\r\n", TEMPFOLDER::Read(path)) << "the next flush starts afresh";
}

TEST_F(LogFileTest, AnUnopenableLogLosesOnlyThatFlush)
{
    // The subfolder does not exist, so the file cannot be created. WriteThrough checks that the
    // flush reports failure and still empties the pending text.
    const std::string path = m_folder.Path("missing\\no.log");
    WriteThrough(path, 150, "lost\r\n", false);
}

TEST_F(LogFileTest, ChoosingTheSameFileInOtherLettersKeepsTheLog)
{
    const std::string path = m_folder.Path("same.log");
    SetLogFile(path.c_str(), 150, false);
    LOGFILE* log = GetLogFile();
    LogMessage(9005, false, "kept");
    std::string upper = path;
    CharUpperA(&upper[0]);
    // The new limit and verbosity are taken over by the log object already open, and what was
    // pending is written out.
    SetLogFile(upper.c_str(), 20, true);
    EXPECT_EQ(log, GetLogFile());
    EXPECT_EQ(20u, log->GetLimitKb());
    EXPECT_TRUE(log->IsVerbose());
    EXPECT_TRUE(log->GetPending().IsEmpty()) << "flushed";
    // There is no trailer yet, because the session is still running until TearDown closes it.
    EXPECT_EQ(Header() + Lines({"  kept."}), TEMPFOLDER::Read(path));
}

TEST_F(LogFileTest, AnEmptyPathSwitchesLoggingOff)
{
    const std::string path = m_folder.Path("off.log");
    SetLogFile(path.c_str(), 150, false);
    SetLogFile("", 150, false);
    EXPECT_EQ(nullptr, GetLogFile());
    // Switched off is not the same as never chosen: a message must not bring up the default log
    // now.
    LogMessage(9005, false, "dropped");
    LogLineAndExpansion("dropped", nullptr, 1, LOGKIND_RUN);
    EXPECT_EQ(nullptr, GetLogFile()) << "no default log is made";
    EXPECT_EQ(Header() + Trailer(), TEMPFOLDER::Read(path)) << "the old log was closed";
}

}  // namespace

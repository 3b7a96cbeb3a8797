// The check loop over real package files: what is read, restarts, stops,
// failures, and the summary.
#include "checker/cxyield.h"
#include "tests/checker/checkfixture.h"
#include "tests/support/testvalues.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using fixtures::FILEDESC;
using fixtures::InRoot;
using fixtures::PACKAGEBUILDER;
using fixtures::ROOT_SYSTEM;
using fixtures::ROOT_WINDOWS;

// The calls that tell what the loop did: texts and files read.
std::vector<std::string> Steps(const STATUSLOG& status)
{
    // Progress shows and hides, redraws of all files and the hook's steps are left out, so an
    // expected list stays the same when only the progress display changes. The prefixes are kept
    // in the result.
    std::vector<std::string> steps;
    for (const std::string& call : status.calls) {
        if (call.compare(0, 5, "text ") == 0 || call.compare(0, 5, "read ") == 0)
            steps.push_back(call);
    }
    return steps;
}

void SetLastWriteTime(const std::string& path, WORD year)
{
    const SYSTEMTIME system = SystemTimeOf(year, 6, 1);
    FILETIME time;
    ASSERT_TRUE(SystemTimeToFileTime(&system, &time));
    // Opening with FILE_WRITE_ATTRIBUTES is enough to set times. The two null arguments of
    // SetFileTime leave the creation and access times as they are.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

using CheckLoopTest = CheckTest;

TEST(SummaryTest, Texts)
{
    // The rows cover the wording for zero, one and several: with both counts zero the number of
    // files is not mentioned, while one count of zero still gives the two-part text, with "No" or
    // "no" by its place in the sentence.
    const struct {
        unsigned files, registry, checked;
        LPCSTR text;
    } cases[] = {
        {0, 0, 5, "No conflicts found"},
        {1, 3, 2, "1 potential file conflict and\n3 potential registry conflicts found\nin 2 files."},
        {0, 1, 1, "No file conflicts and\n1 potential registry conflict found\nin 1 file."},
        {4, 0, 0, "4 potential file conflicts and\nno registry conflicts found\nin 0 files."},
    };
    for (const auto& c : cases) {
        STR text;
        BuildSummary(text, c.files, c.registry, c.checked);
        EXPECT_STREQ(c.text, text) << c.files << " " << c.registry << " " << c.checked;
    }
}

TEST_F(CheckLoopTest, FilesUpToDateAreNotReadAgain)
{
    Load({BuildSimple("a"), BuildSimple("b")});
    Start();
    EXPECT_EQ("a1 b1", States());
    // Drops the first run's calls, so the list below holds the second run alone. There each file
    // still gets its "Checking file" text, but no "read" follows, which is how a skipped file
    // shows.
    status.calls.clear();
    const size_t boxesBefore = boxes.Boxes().size();

    Start();

    EXPECT_EQ((std::vector<std::string>{"show", "text Checking file 1 of 2", "text Checking file 2 of 2", "hide",
                                        "text Conflict checking complete", "hide", "redraw all"}),
              status.calls);
    ASSERT_EQ(boxesBefore + 1, boxes.Boxes().size());
    EXPECT_EQ("No conflicts found", boxes.Boxes().back());
    EXPECT_FALSE(Doc().IsChecking());
}

TEST_F(CheckLoopTest, TouchedPackageIsReadAgainWithoutItsOldRecords)
{
    const std::string a = BuildSimple("a");
    const std::string b = BuildSimple("b");
    Load({a, b});
    Start();
    // The new package takes b's path but holds new.exe in place of b.exe, so a b.exe left among
    // the entries would be a record from the first check.
    PACKAGEBUILDER changed;
    changed.AddFile(InRoot(ROOT_WINDOWS, "App\\new.exe"), FILEDESC().Size(1));
    ASSERT_TRUE(changed.Build(b));
    // Two builds in quick succession could carry nearly the same time; a date in 2030 sets the
    // rebuilt file clearly apart from the one checked first.
    SetLastWriteTime(b, 2030);
    status.calls.clear();

    Start();

    EXPECT_EQ((std::vector<std::string>{"text Checking file 1 of 2", "text Checking file 2 of 2", "read b",
                                        "text Conflict checking complete"}),
              Steps(status));
    EXPECT_EQ((std::vector<std::string>{"a.exe  a:Windows\\App", "new.exe  b:Windows\\App"}),
              Entries(Doc().GetProgramEntries()));
    EXPECT_EQ("a1 b1", States());
}

TEST_F(CheckLoopTest, StopDuringTheSecondFile)
{
    Load({BuildSimple("a"), BuildSimple("b"), BuildSimple("c")});
    // The hook is called from within the check, at the moment b goes into the checking state, so
    // Finish arrives while the loop is still on the stack.
    status.hook = [&](const std::string& call) {
        if (call == "read b")
            Doc().Finish(nullptr, &status, CXEND_QUIET);
    };

    Start();

    // The interrupted b falls back to state 0, the same as c, which was never reached; a keeps its
    // state and its records.
    EXPECT_EQ("a1 b0 c0", States());
    EXPECT_EQ("text Conflict checking cancelled", Steps(status).back());
    EXPECT_TRUE(boxes.Boxes().empty()) << "no summary";
    EXPECT_EQ(std::vector<std::string>{"a.exe  a:Windows\\App"}, Entries(Doc().GetProgramEntries()));
    EXPECT_FALSE(Doc().IsChecking());
}

TEST_F(CheckLoopTest, AddingAFileRestartsAndSkipsFilesDone)
{
    Load({BuildSimple("a"), BuildSimple("b")});
    // Built now but not loaded, so that the document first hears of c when the hook adds it.
    const std::string c = BuildSimple("c");
    status.hook = [&](const std::string& call) {
        TMPFILES added;
        if (call == "read b")
            Doc().AddNames(NAMELIST({c.c_str()}), added);
    };

    Start();

    // The texts start again with the new total of 3, yet a and b appear as read once each: b's
    // reading is completed before the restart, and the second pass skips both.
    EXPECT_EQ((std::vector<std::string>{"text Checking file 1 of 2", "read a", "text Checking file 2 of 2", "read b",
                                        "text Checking file 1 of 3", "text Checking file 2 of 3",
                                        "text Checking file 3 of 3", "read c", "text Conflict checking complete"}),
              Steps(status));
    EXPECT_EQ("a1 b1 c1", States());
}

TEST_F(CheckLoopTest, OptionsChangedInTheRegistryRestartTheLoopWithThem)
{
    PACKAGEBUILDER c;
    c.AddFile(InRoot(ROOT_WINDOWS, "App\\c.dat"), FILEDESC().Size(1));
    Load({BuildSimple("a"), BuildSimple("b"), Build("c", c)});
    status.hook = [&](const std::string& call) {
        // The value is written straight to the registry and the document is not told. The length 9
        // is needed because a string built from the literal alone would end at the first NUL,
        // after EXE.
        if (call == "read b")
            SetRaw("Settings\\Options", "Program File Extensions", REG_MULTI_SZ, std::string("EXE\0DAT\0\0", 9));
    };

    Start();

    EXPECT_EQ((std::vector<std::string>{"text Checking file 1 of 3", "read a", "text Checking file 2 of 3", "read b",
                                        "text Checking file 1 of 3", "text Checking file 2 of 3",
                                        "text Checking file 3 of 3", "read c", "text Conflict checking complete"}),
              Steps(status));
    EXPECT_EQ("a1 b1 c1", States());
    // c's file counts as a program file only by the options read at the restart.
    EXPECT_EQ((std::vector<std::string>{"a.exe  a:Windows\\App", "b.exe  b:Windows\\App", "c.dat  c:Windows\\App"}),
              Entries(Doc().GetProgramEntries()));
}

// a and b install x in one folder at different times, which the default
// "Ignore Timestamp Conflicts" lets pass. Switched off during b, the option
// counts for that pair too once c adds x elsewhere: for a program file and
// for a system file alike.
TEST_F(CheckLoopTest, OptionsChangedInTheRegistryCountForRecordsRuledOnBefore)
{
    struct CASE {
        const char* name;
        bool systemFile;
    };
    for (const CASE& c : {CASE{"x.exe", false}, CASE{"x.dll", true}}) {
        SCOPED_TRACE(c.name);
        Doc().Clear();
        // The hook of the round before has left this option at 0, so each round has to switch it
        // on again before loading.
        SetDword("Settings\\Options", "Ignore Timestamp Conflicts", 1);
        std::vector<std::string> paths;
        const LPCSTR folders[] = {"App", "App", "Other"};
        // Gives packages x.exea, x.exeb and x.exec (or the x.dll ones) with x dated 2001, 2002 and
        // 2003. The size is 5 throughout, so a and b, which share the folder App, differ in time
        // alone.
        for (int i = 0; i < 3; ++i) {
            PACKAGEBUILDER package;
            package.AddFile(InRoot(ROOT_WINDOWS, std::string(folders[i]) + "\\" + c.name),
                            FILEDESC().Size(5).Time(WORD(2001 + i), 1, 1));
            paths.push_back(Build(std::string(c.name) + char('a' + i), package));
        }
        Load(paths);
        // The option changes once b is being read, after a has been done with the old setting; the
        // pair of a and b must still be judged by the new one.
        status.hook = [&](const std::string& call) {
            if (call == std::string("read ") + c.name + "b")
                SetDword("Settings\\Options", "Ignore Timestamp Conflicts", 0);
        };

        Start();

        const CXENTRY* entry =
            c.systemFile ? Doc().GetSystemEntries().Find(c.name) : Doc().GetProgramEntries().Find(c.name);
        ASSERT_NE(nullptr, entry);
        EXPECT_TRUE(entry->versionConflict);
    }
}

TEST_F(CheckLoopTest, PackageThatCannotBeReadFailsAndTheOthersAreChecked)
{
    // 3000 bytes of "x" make a file that exists and opens but is no package, so the failure comes
    // from reading its contents.
    const std::string bad = folder.Write("bad.pkg", std::string(3000, 'x'));
    Load({BuildSimple("a"), bad, BuildSimple("c")});

    Start();

    EXPECT_EQ("a1 bad3 c1", States());
    // One box names the unreadable file, the other is the summary for the two that were checked.
    // The failed file ends in state 3 and adds no entries.
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_NE(std::string::npos, boxes.Boxes()[0].find("bad.pkg")) << boxes.Boxes()[0];
    EXPECT_EQ("No conflicts found", boxes.Boxes()[1]);
    EXPECT_EQ((std::vector<std::string>{"a.exe  a:Windows\\App", "c.exe  c:Windows\\App"}),
              Entries(Doc().GetProgramEntries()));

    // With the bad file alone the count of boxes rises from 2 to 3: its message is added, but no
    // summary.
    Doc().Clear();
    Load({bad});
    Start();
    EXPECT_EQ("bad3", States());
    EXPECT_EQ(3u, boxes.Boxes().size()) << "every file failed: its message and no summary";
}

// While b is read, after its second record, the merged data are redone
// under it: b must not end checked with part of its records.
TEST_F(CheckLoopTest, MergeRedoneDuringAReadReadsTheFileAgain)
{
    // The reads column tells how far each redo reaches back: a reset makes a be read again too,
    // while the other two keep a and repeat b only.
    const struct {
        LPCSTR name;
        std::function<void()> redo;
        LPCSTR reads;
    } cases[] = {
        {"reset", [] { Doc().AfterOptionsChange(nullptr, true); }, "a b a b"},
        {"rules run again", [] { Doc().AfterOptionsChange(nullptr, false); }, "a b b"},
        {"another file removed",
         [] {
             // x is not loaded yet when this table is built, so it is looked up when the redo runs
             // inside the check.
             TMPFILES chosen;
             chosen.Insert(&File("x"));
             Doc().RemoveFiles(chosen);
         },
         "a b b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().Clear();
        PACKAGEBUILDER b;
        for (LPCSTR name : {"b1.exe", "b2.exe", "b3.exe", "b4.exe"})
            b.AddFile(InRoot(ROOT_WINDOWS, std::string("App\\") + name), FILEDESC().Size(1));
        Load({BuildSimple("a"), Build("b", b), BuildSimple("x")});
        int stepsInB = 0;
        status.calls.clear();
        status.hook = [&](const std::string& call) {
            // The counter goes on rising while b is read again, so it equals 3 once per round and
            // the redo cannot trigger itself a second time.
            if (call == "step" && File("b").GetState() == CXFILE_CHECKING && ++stepsInB == 3)
                c.redo();
        };

        // Calls Check directly because Start would ask for the summary.
        Doc().SetChecking(true);
        Doc().Check(nullptr, &status, false, CXEND_QUIET);

        std::string reads;
        for (const std::string& step : Steps(status)) {
            // x is left out because one case removes it before it is read, which would make its
            // reads differ between the cases for no reason of interest here.
            if (step.compare(0, 5, "read ") == 0 && step != "read x")
                reads += (reads.empty() ? "" : " ") + step.substr(5);
        }
        EXPECT_EQ(c.reads, reads);
        EXPECT_EQ(CXFILE_CHECKED, File("b").GetState());
        std::vector<std::string> entries = Entries(Doc().GetProgramEntries());
        // Takes x's entry out where it exists, so one expected list serves all the cases.
        // std::remove just moves the kept elements forward; erase then cuts off the rest.
        entries.erase(std::remove(entries.begin(), entries.end(), "x.exe  x:Windows\\App"), entries.end());
        EXPECT_EQ((std::vector<std::string>{"a.exe  a:Windows\\App", "b1.exe  b:Windows\\App",
                                            "b2.exe  b:Windows\\App", "b3.exe  b:Windows\\App",
                                            "b4.exe  b:Windows\\App"}),
                  entries);
        // The hook holds references to this round's counter and case, so it is dropped before they
        // go out of scope.
        status.hook = nullptr;
    }
}

TEST_F(CheckLoopTest, ExtractFileWritesTheStoredCopy)
{
    PACKAGEBUILDER built;
    built.AddFile(InRoot(ROOT_SYSTEM, "kept.dll"), FILEDESC().Stored("kept copy"));
    // The same path is both installed and deleted, with different stored copies, so only the
    // deleted flag can tell which one is wanted.
    built.AddDeletedFile(InRoot(ROOT_SYSTEM, "kept.dll"), FILEDESC().Stored("deleted copy"));
    built.AddFile(InRoot(ROOT_SYSTEM, "bare.dll"), FILEDESC().Size(4));
    CXFILE package(Build("p", built).c_str());
    const std::string target = folder.Path("copy.bin");

    // bare.dll is in the package without a stored copy and none.dll is not in it at all; both must
    // give false.
    const struct {
        LPCSTR path;
        bool deleted;
        LPCSTR copy;  // null: nothing extracted
    } cases[] = {
        {"System\\kept.dll", false, "kept copy"},
        {"System\\kept.dll", true, "deleted copy"},
        {"System\\bare.dll", false, nullptr},
        {"System\\none.dll", false, nullptr},
    };
    for (const auto& c : cases) {
        // Removes the copy written by the case before, so that old contents cannot satisfy the
        // comparison.
        DeleteFileA(target.c_str());
        EXPECT_EQ(c.copy != nullptr, package.ExtractFile(nullptr, c.path, target.c_str(), c.deleted)) << c.path;
        if (c.copy) {
            EXPECT_EQ(c.copy, TEMPFOLDER::Read(target)) << c.path;
        }
        // Checked in every case, since the package has to be closed after a failed extraction as
        // well.
        EXPECT_EQ(nullptr, package.GetFile()) << "closed again";
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(CheckYieldTest, PumpsAtMostAHundredMessagesAndAnswersTheFlag)
{
    bool checking = true;
    CXYIELD yielder(nullptr, &checking);
    for (int i = 0; i < 150; ++i)
        PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);

    // One call handles 100 of the 150 posted messages and leaves 50 in the queue, so a flood of
    // messages cannot hold up the check for good.
    EXPECT_TRUE(yielder.Continue());

    int left = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE))
        ++left;
    EXPECT_EQ(50, left);
    // The yielder was given the flag's address, so a change made outside shows in its next answer,
    // and Cancel clears the caller's own variable.
    checking = false;
    EXPECT_FALSE(yielder.Continue());
    checking = true;
    yielder.Cancel();
    EXPECT_FALSE(checking);
}

}  // namespace

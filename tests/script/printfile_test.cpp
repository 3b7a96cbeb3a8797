// PrintFile: the order of the print-out's lines, dumps of a package read
// back as text, and print-outs on the fake printer of the print-job tests.
#include "script/printfiles.h"

#include "foundation/app.h"
#include "packagefiles/iwfile.h"
#include "script/printids.h"
#include "script/printlines.h"
#include "script/results.h"
#include "script/runner.h"
#include "script/scriptctx.h"

#include "packagebuilder.h"
#include "tests/foundation/diskfixture.h"
#include "tests/gui/dialogdriver.h"
#include "tests/gui/fakeprinter.h"
#include "tests/script/cmdfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

// The lines of the list in its order, each as its kind and full path.
std::vector<std::string> Listed(const IPRNSTRS& lines)
{
    // The kind is printed as its number: 0 for a value, 1 for a key, 2 for a path and 3 for the
    // heading of the deleted items.
    std::vector<std::string> listed;
    for (unsigned i = 0; i < lines.size(); ++i)
        listed.push_back(std::to_string(lines.GetAt(i)->GetKind()) + " " +
                         static_cast<LPCSTR>(lines.GetAt(i)->GetFullPath()));
    return listed;
}

// Paths come first, then registry lines, then the deleted items, and the same order holds again
// under that heading: "Windows" stands before "HKEY_LOCAL_MACHINE" there although H sorts before
// W. Keys and values form one class, so key "a" and value "b = 1" are ordered by their text. Case
// is ignored: by character codes "Zeta.dll" would come before "alpha.exe". A parent stands
// directly before its children.
TEST(PrintLines, TheListOrdersGroupsThenClassesThenPaths)
{
    struct ROW {
        int parent;   // index into the rows added before, -1 for none
        int kind;
        const char* text;
    };
    // Added in an order the list must not keep.
    const ROW rows[] = {
        {-1, PRINTLINE_DELETED_ITEMS, "Deleted Items"},     // 0
        {0, PRINTLINE_KEY, "HKEY_LOCAL_MACHINE"},          // 1
        {1, PRINTLINE_VALUE, "Gone = \"x\""},              // 2
        {0, PRINTLINE_PATH, "Windows"},                    // 3
        {3, PRINTLINE_PATH, "old.ini"},                    // 4
        {-1, PRINTLINE_KEY, "HKEY_CURRENT_USER"},          // 5
        {5, PRINTLINE_VALUE, "b = 1"},                     // 6
        {5, PRINTLINE_KEY, "a"},                           // 7
        {-1, PRINTLINE_PATH, "windows"},                   // 8
        {8, PRINTLINE_PATH, "Zeta.dll"},                   // 9
        {8, PRINTLINE_PATH, "alpha.exe"},                  // 10
        {-1, PRINTLINE_PATH, "System"},                    // 11
    };
    IPRNSTRS lines(-1);
    // Kept in the order of adding, not of the list, so that a row's parent index finds its line. A
    // parent must therefore stand above its children in rows: row 4 takes added[3], the "Windows"
    // under the deleted items.
    std::vector<IPRNSTR*> added;
    for (const ROW& row : rows)
        added.push_back(lines.AddLine(
            std::make_unique<IPRNSTR>(nullptr, row.parent < 0 ? nullptr : added[row.parent], row.kind, row.text)));
    const std::vector<std::string> expected = {
        "2 System",
        "2 windows",
        "2 windows\\alpha.exe",
        "2 windows\\Zeta.dll",
        "1 HKEY_CURRENT_USER",
        "1 HKEY_CURRENT_USER\\a",
        "0 HKEY_CURRENT_USER\\b = 1",
        "3 Deleted Items",
        "2 Deleted Items\\Windows",
        "2 Deleted Items\\Windows\\old.ini",
        "1 Deleted Items\\HKEY_LOCAL_MACHINE",
        "0 Deleted Items\\HKEY_LOCAL_MACHINE\\Gone = \"x\"",
    };
    EXPECT_EQ(expected, Listed(lines));
}

TEST(PrintLines, ADoubleIsDiscardedForTheLineInTheList)
{
    // AddLine takes ownership of the new line and returns the line that is in the list, which may
    // be an older one. Callers must go on with the returned pointer, since the line they passed
    // may be gone.
    IPRNSTRS lines(60);
    IPRNSTR* heading = lines.AddLine(std::make_unique<IPRNSTR>(nullptr, nullptr, PRINTLINE_DELETED_ITEMS, "Deleted Items"));
    IPRNSTR* folder = lines.AddLine(std::make_unique<IPRNSTR>(nullptr, nullptr, PRINTLINE_PATH, "Windows"));
    // Another heading equals the first whatever its text; a path equals one
    // of the same full path in any case.
    EXPECT_EQ(heading, lines.AddLine(std::make_unique<IPRNSTR>(nullptr, nullptr, PRINTLINE_DELETED_ITEMS, "Other")));
    EXPECT_EQ(folder, lines.AddLine(std::make_unique<IPRNSTR>(nullptr, nullptr, PRINTLINE_PATH, "WINDOWS")));
    // A key of the same text is another line: registry lines are a class of their own.
    EXPECT_NE(folder, lines.AddLine(std::make_unique<IPRNSTR>(nullptr, nullptr, PRINTLINE_KEY, "Windows")));
    // Five lines were added and two of them were doubles.
    EXPECT_EQ(3u, lines.size());
}

// A package with files, a folder, a deleted file and registry values of two
// roots, one of them deleted.
std::string BuildSample(const TEMPFOLDER& folder, const std::string& name)
{
    // The sizes are chosen to show how a dump rounds, up to the next whole KB: 2048 bytes stay
    // 2KB, 1200 become 2KB, and 100 and 10 each become 1KB.
    PACKAGEBUILDER package;
    package.AddFile(InRoot(ROOT_WINDOWS, "App\\tool.exe"), FILEDESC().Size(2048));
    package.AddFile(InRoot(ROOT_WINDOWS, "App\\Readme.txt"), FILEDESC().Size(100));
    package.AddFolder(InRoot(ROOT_WINDOWS, "App\\Data"));
    package.AddFile(InRoot(ROOT_SYSTEM, "shared.dll"), FILEDESC().Size(1200));
    package.AddDeletedFile(InRoot(ROOT_WINDOWS, "old.ini"), FILEDESC().Size(10));
    package.AddRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker\\Tool", "Path", REG_SZ, TextData("C:\\App"));
    package.AddRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker\\Tool", "Count", REG_DWORD, DwordData(3));
    package.AddRegistryValue(HKEY_CURRENT_USER, "Software\\Maker", "", REG_SZ,
                             TextData("A text of more than sixty characters, which a dump keeps whole"));
    package.AddDeletedRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker\\Old", "Gone", REG_SZ, TextData("was here"));
    std::string path = folder.Path(name);
    // Expected, not asserted, because an ASSERT can only be used in a function that returns void.
    // After a failed build the path is returned all the same, and the test fails on this line.
    EXPECT_TRUE(package.Build(path));
    return path;
}

// The dump with what depends on the PC (the shell's type names, the date and
// time forms) put as "<type>" and "<time>", and the line ends as "\n".
std::string Normalised(const std::string& dump)
{
    std::istringstream in(dump);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        // getline splits at the line feed and leaves the carriage return of a Windows line end
        // behind.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A file line is name, size, type and time with tabs between. Everything up to the second
        // tab is kept and the rest replaced, so " shared.dll", "2KB" and whatever the PC calls the
        // type and time become " shared.dll\t2KB\t<type>\t<time>". With a single tab the second
        // search finds nothing and the whole line is kept before the placeholders. Lines without a
        // tab, such as folders and registry values, pass unchanged.
        size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            size_t second = line.find('\t', tab + 1);
            line = line.substr(0, second) + "\t<type>\t<time>";
        }
        // The last line gets its line end too, whether or not the dump had one there.
        out += line + "\n";
    }
    return out;
}

// Tests reach the code in two ways: Run passes a command line through the runner, as a user's line
// would go, while Names and Open supply what a direct call to PrintFiles or PrintWorker needs.
class PrintFileTest : public testing::Test {
protected:
    // Returns the fixture's one array, emptied and filled anew, so the reference holds these names
    // just until the next call.
    const STRARRAY& Names(std::initializer_list<std::string> names)
    {
        m_names.RemoveAll(DELETE_IF_OWNED);
        for (const std::string& name : names)
            m_names.Add(STR(name.c_str()));
        return m_names;
    }
    // Each call has a context of its own, so no level carries over from one line to the next. At
    // 100 both levels lie above the results these tests provoke, which keeps the runner's error
    // box out of the count in m_boxes.
    int Run(const std::string& line, CMDOWNER* owner = nullptr)
    {
        SCRIPTCONTEXT context;
        context.SetExitLevel(100);
        context.SetMessageLevel(100);
        return RunScriptLine(owner, line.c_str(), context);
    }
    // The caller owns the file. The result code is dropped here; a failure shows as a null
    // pointer, which the caller has to check.
    std::unique_ptr<IWFILE> Open(const std::string& path)
    {
        int result = RESULT_SUCCESS;
        return std::unique_ptr<IWFILE>(
            OpenIWFile(nullptr, path.c_str(), IWMODE_READ, REPORT_SHOW, result, nullptr, false, IWKIND_PACKAGE));
    }

    // The StartDoc calls of the log, each as the document's title.
    static std::vector<std::string> Documents(const FAKEPRINTLOG& log)
    {
        std::vector<std::string> titles;
        // rfind with position 0 can match only at the start, so it asks whether the call begins
        // with "StartDoc ". That prefix is 9 characters with its space: "StartDoc CommandTests:
        // sample" yields "CommandTests: sample".
        for (const std::string& call : log.calls)
            if (call.rfind("StartDoc ", 0) == 0)
                titles.push_back(call.substr(9));
        return titles;
    }

    // The name turns up in the title of each print-out, where the tests look for "CommandTests: "
    // before the package's name.
    APP m_app{"CommandTests", "CommandTests"};
    STRARRAY m_names;
    TEMPFOLDER m_folder;
    MSGRECORDER m_boxes;
};

// The sample's dump after its heading and name.
const char SAMPLE_LINES[] =
    "\n"
    "\n"
    "\n"
    "\n"
    "System\n"
    " shared.dll\t2KB\t<type>\t<time>\n"
    "\n"
    "Windows\n"
    " App\n"
    "  Data\n"
    "  Readme.txt\t1KB\t<type>\t<time>\n"
    "  tool.exe\t2KB\t<type>\t<time>\n"
    "\n"
    "HKEY_CURRENT_USER\n"
    " Software\n"
    "  Maker\n"
    "   (Default) = \"A text of more than sixty characters, which a dump keeps whole\"\n"
    "\n"
    "HKEY_LOCAL_MACHINE\n"
    " Software\n"
    "  Maker\n"
    "   Old\n"
    "    Gone = \"was here\"\n"
    "   Tool\n"
    "    Count = 03 00 00 00 \n"
    "    Path = \"C:\\App\"\n"
    "\n"
    "Deleted Items\n"
    "\n"
    " Windows\n"
    "  old.ini\t1KB\t<type>\t<time>\n";

// Dumps of the sample differ in the name line alone, so the dump of several packages can be
// expected as these texts joined.
std::string SampleDump(const std::string& name) { return "CONTENTS\n" + name + "\n" + SAMPLE_LINES; }

TEST_F(PrintFileTest, ADumpListsFilesThenRegistryThenDeletedItems)
{
    std::string package = BuildSample(m_folder, "sample.exe");
    std::string dump = m_folder.Path("sample.txt");
    // The paths are quoted because the temporary folder's path may hold spaces.
    EXPECT_EQ(RESULT_SUCCESS, Run("/PrintFile \"" + package + "\" /Dump \"" + dump + "\""));
    EXPECT_EQ(SampleDump("sample.exe"), Normalised(TEMPFOLDER::Read(dump)));
    EXPECT_EQ(0u, m_boxes.Count()) << m_boxes.LastText();
}

TEST_F(PrintFileTest, FilesDumpOneAfterTheOtherIntoTheOneFile)
{
    std::string first = BuildSample(m_folder, "first.exe");
    std::string second = BuildSample(m_folder, "second.exe");
    // The file exists beforehand to tell the two cases apart: the first package has to replace the
    // old text, the second has to be added after the first.
    std::string dump = m_folder.Write("both.txt", "old contents");
    EXPECT_EQ(RESULT_SUCCESS, Run("/PrintFile \"" + first + "\" \"" + second + "\" /Dump \"" + dump + "\""));
    EXPECT_EQ(SampleDump("first.exe") + SampleDump("second.exe"), Normalised(TEMPFOLDER::Read(dump)));
}

TEST_F(PrintFileTest, RegistryOnlyDumpsNoFileLines)
{
    std::string package = BuildSample(m_folder, "sample.exe");
    std::string dump = m_folder.Path("registry.txt");
    EXPECT_EQ(RESULT_SUCCESS, Run("/PrintFile \"" + package + "\" /Registry /Dump \"" + dump + "\""));
    std::string text = Normalised(TEMPFOLDER::Read(dump));
    EXPECT_EQ(std::string::npos, text.find("tool.exe"));
    // "Windows" is also the folder above the deleted old.ini, so its absence shows that deleted
    // files are left out as well. The deleted registry value "Gone" must still be listed.
    EXPECT_EQ(std::string::npos, text.find("Windows"));
    EXPECT_NE(std::string::npos, text.find("    Path = \"C:\\App\"\n"));
    EXPECT_NE(std::string::npos, text.find("    Gone = \"was here\"\n"));
}

TEST_F(PrintFileTest, ADumpNeedsNoPrinterAndLeavesAnOldFileWhenItFails)
{
    FAKEPRINTLOG log;
    FAKEPRINTERDOOR door(log);
    // Were the print dialog asked for, it would be cancelled and the call could not succeed.
    door.cancel = true;
    std::string package = BuildSample(m_folder, "sample.exe");
    std::string dump = m_folder.Write("kept.txt", "old contents");
    EXPECT_EQ(RESULT_SUCCESS, PrintFiles(nullptr, Names({package}), true, false, true, dump.c_str(), -1));
    EXPECT_TRUE(log.calls.empty()) << "the printer was asked for";
    EXPECT_NE(std::string::npos, TEMPFOLDER::Read(dump).find("tool.exe"));

    // A file that cannot be opened leaves the dump as it was.
    m_folder.Write("kept.txt", "old contents");
    // Called directly, without the runner and its levels, so the one message box counted below
    // comes from PrintFiles itself. The successful call before it showed none.
    EXPECT_EQ(RESULT_NO_FILE, PrintFiles(nullptr, Names({m_folder.Path("missing.exe")}), true, true, true,
                                         dump.c_str(), -1));
    // The old text survives, so the target must not be emptied before the package is known to
    // open.
    EXPECT_EQ("old contents", TEMPFOLDER::Read(dump));
    EXPECT_EQ(1u, m_boxes.Count());
}

TEST_F(PrintFileTest, APrintOutStartsOnceWithFontsAndTabsOfItsKind)
{
    FAKEPRINTLOG log;
    FAKEPRINTERDOOR door(log);
    std::string package = BuildSample(m_folder, "sample.exe");
    EXPECT_EQ(RESULT_SUCCESS, PrintFiles(nullptr, Names({package}), true, true, true, nullptr, PRINT_WIDTH_LIMIT));
    std::vector<std::string> documents = Documents(log);
    ASSERT_EQ(1u, documents.size());
    // The title has to begin with this text; what follows it is left open.
    EXPECT_EQ(0u, documents[0].rfind("CommandTests: sample", 0)) << documents[0];
    EXPECT_EQ(1, log.Count("EndDoc"));
    EXPECT_EQ(0, log.Count("AbortDoc"));

    // The face and size of every font, and the three tab stops of file lines:
    // margin unit 25 and left margin 25 on the fake page.
    for (const auto& [font, logFont] : log.fonts) {
        EXPECT_STREQ("Arial", logFont.lfFaceName);
        // A negative height asks for the height of the characters without the leading. Eleven
        // points are 11 * DPI / 72 device units, which at 600 dots per inch would be 92.
        EXPECT_EQ(-MulDiv(11, FAKEPRINTDC::DPI, 72), logFont.lfHeight);
    }
    const FAKEOUTPUT* file = nullptr;
    const FAKEOUTPUT* heading = nullptr;
    const FAKEOUTPUT* key = nullptr;
    // The pointers lead into log.lines and stay good because nothing is printed after this.
    // Comparing the whole text with "Tool" keeps the key apart from "tool.exe", and it matches
    // because the indent is not part of a printed line's text.
    for (const FAKEOUTPUT& line : log.lines) {
        if (line.text.find("tool.exe") != std::string::npos)
            file = &line;
        if (line.text == "CONTENTS")
            heading = &line;
        if (line.text == "Tool")
            key = &line;
    }
    // Stops here if a line was not printed, before the null pointer would be used.
    ASSERT_TRUE(file && heading && key);
    // The stops are -425, 450 and 625. In tabbed text output a negative stop aligns to the right,
    // so the sizes end at 425 and the two columns after them begin at 450 and 625.
    EXPECT_EQ((std::vector<int>{-(16 * 25 + 25), 17 * 25 + 25, 24 * 25 + 25}), file->tabs);
    // Three looks are told apart: the heading is underlined, a key is bold without an underline,
    // and a file line is of normal weight.
    EXPECT_TRUE(log.fonts.at(heading->font).lfUnderline);
    EXPECT_EQ(FW_BOLD, log.fonts.at(key->font).lfWeight);
    EXPECT_FALSE(log.fonts.at(key->font).lfUnderline);
    EXPECT_EQ(FW_NORMAL, log.fonts.at(file->font).lfWeight);
}

TEST_F(PrintFileTest, AFileThatCannotBeOpenedStopsTheFilesAfterIt)
{
    FAKEPRINTLOG log;
    FAKEPRINTERDOOR door(log);
    std::string first = BuildSample(m_folder, "first.exe");
    std::string third = BuildSample(m_folder, "third.exe");
    // The second name was never built. The first package is printed before the failure is met, and
    // the third must not be reached although it exists.
    EXPECT_EQ(RESULT_NO_FILE, Run("/PrintFile \"" + first + "\" \"" + m_folder.Path("second.exe") + "\" \"" +
                                  third + "\""));
    std::vector<std::string> documents = Documents(log);
    ASSERT_EQ(1u, documents.size());
    EXPECT_EQ(0u, documents[0].rfind("CommandTests: first", 0)) << documents[0];
}

TEST_F(PrintFileTest, ACancelledPrintDialogPrintsNothingAndSaysSo)
{
    FAKEPRINTLOG log;
    FAKEPRINTERDOOR door(log);
    // The package itself is fine, so the result comes from the dialog alone, and no document may
    // have been started by then.
    door.cancel = true;
    std::string package = BuildSample(m_folder, "sample.exe");
    EXPECT_EQ(RESULT_CANCELLED, Run("/PrintFile \"" + package + "\""));
    EXPECT_TRUE(log.calls.empty());
}

// The fake printer, noting the thread that shows its print dialog.
class THREADNOTINGDOOR : public FAKEPRINTERDOOR {
public:
    using FAKEPRINTERDOOR::FAKEPRINTERDOOR;
    std::unique_ptr<PRINTDC> ShowPrintDialog(PRINTDLGA& record) override
    {
        // Noted before the base class answers, so the thread is known even if the dialog is
        // cancelled. The rest behaves as the plain fake printer does.
        thread = GetCurrentThreadId();
        return FAKEPRINTERDOOR::ShowPrintDialog(record);
    }
    // No thread has the id 0, so a dialog that was never shown cannot pass for the right thread.
    DWORD thread = 0;
};

TEST_F(PrintFileTest, WithPromptTheOptionsDialogChoosesTheContentsAndATaskPrints)
{
    FAKEPRINTLOG log;
    THREADNOTINGDOOR door(log);
    RECORDINGOWNER owner;
    HWND ownerWindow = owner.GetOwnerWindow();
    std::string package = BuildSample(m_folder, "sample.exe");
    // The options dialog: registry information off, then OK. The progress
    // dialog that follows closes by itself.
    HWND optionsOwner = nullptr;
    // Made before Run, which does not return until the options dialog has been answered.
    DIALOGDRIVER driver("Print", [&](HWND dialog) {
        Sleep(200);
        // Read now, because the dialog and its link to the owner are gone once OK is pressed.
        optionsOwner = GetWindow(dialog, GW_OWNER);
        // The click toggles the box, so it turns the registry off because the box starts out
        // checked.
        PostMessageA(GetDlgItem(dialog, IDC_PRINT_REGISTRY_INFO), BM_CLICK, 0, 0);
        Sleep(100);
        DIALOGDRIVER::Press(dialog, IDOK);
    });
    EXPECT_EQ(RESULT_SUCCESS, Run("/PrintFile \"" + package + "\" /Prompt", &owner));
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(ownerWindow, optionsOwner);
    // The print dialog belongs to the command's window, on that window's
    // thread, not to the task that prints.
    EXPECT_EQ(ownerWindow, door.shown.hwndOwner);
    // Run may hand the printing to another thread, but the dialog has to be shown on the thread
    // that owns the owner's window.
    EXPECT_EQ(GetWindowThreadProcessId(ownerWindow, nullptr), door.thread);
    ASSERT_EQ(1u, Documents(log).size());
    bool files = false;
    bool registry = false;
    for (const FAKEOUTPUT& line : log.lines) {
        // The text has to begin with the name, and once found it stays found whatever lines
        // follow.
        files = files || line.text.find("tool.exe") == 0;
        registry = registry || line.text.find("Path = ") == 0;
    }
    EXPECT_TRUE(files);
    EXPECT_FALSE(registry);
}

TEST_F(PrintFileTest, ARegistryRootOfTheDeletionSetIsListedUnderDeletedItems)
{
    PACKAGEBUILDER builder;
    builder.AddRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker\\Tool", "Path", REG_SZ, TextData("C:\\App"));
    builder.AddRegistryValue(HKEY_CURRENT_USER, "Software\\Maker", "Level", REG_SZ, TextData("high"));
    // Marking the root moves all that lies below it: "Level" was added as an ordinary value, yet
    // the dump has to list it under the deleted items. The other root stays in the normal part.
    builder.MarkRegistryRoot(HKEY_CURRENT_USER);
    std::string package = m_folder.Path("marked.exe");
    ASSERT_TRUE(builder.Build(package));
    std::string dump = m_folder.Path("marked.txt");
    EXPECT_EQ(RESULT_SUCCESS, Run("/PrintFile \"" + package + "\" /Registry /Dump \"" + dump + "\""));
    EXPECT_EQ("CONTENTS\n"
              "marked.exe\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "HKEY_LOCAL_MACHINE\n"
              " Software\n"
              "  Maker\n"
              "   Tool\n"
              "    Path = \"C:\\App\"\n"
              "\n"
              "Deleted Items\n"
              "\n"
              " HKEY_CURRENT_USER\n"
              "  Software\n"
              "   Maker\n"
              "    Level = \"high\"\n",
              Normalised(TEMPFOLDER::Read(dump)));
}

// A task that lets its job poll it a number of times, then says stop; a
// negative number never stops. It counts the polls.
class STOPPINGTASK : public TASK {
public:
    explicit STOPPINGTASK(int allowed) : TASK(nullptr, nullptr, nullptr, false, false), m_allowed(allowed) {}
    // With 3 allowed, polls 1 to 3 return true, and the fourth and all later ones return false.
    // The poll that is refused is counted too.
    bool Continue() override
    {
        ++polls;
        return m_allowed < 0 || polls <= m_allowed;
    }
    int polls = 0;

private:
    int m_allowed;
};

TEST_F(PrintFileTest, AStopHalfwayEndsThePrintOutAndTheDumpAndSaysSo)
{
    // The stop is placed by counting. A full run first shows how often the worker polls its task,
    // then a second run is stopped after half as many polls.
    std::string package = BuildSample(m_folder, "sample.exe");
    std::unique_ptr<IWFILE> file = Open(package);
    ASSERT_TRUE(file);
    FAKEPRINTLOG log;
    FAKEPRINTERDOOR door(log);
    FAKEJOBOWNER setupOwner;
    // The worker on a new job of the kind, set up, under a task that stops
    // after the polls allowed; its result and the polls it made.
    auto runWorker = [&](bool dump, const std::string& target, int allowed, int& polls) {
        // A null target makes the job a print-out, a path makes it a dump. Each run needs a job of
        // its own, since the job is set up and used up by one run.
        std::unique_ptr<IWPRNTJOB> job = MakePrintJob(dump ? target.c_str() : nullptr, false);
        EXPECT_TRUE(job->Setup(&setupOwner));
        STOPPINGTASK task(allowed);
        // A new list each time, so that a run does not begin with the lines of the one before.
        IPRNSTRS lines(-1);
        // The record holds bare pointers to locals and owns nothing. That works because
        // PrintWorker is called directly on this thread and returns before they go out of scope.
        PRINTWORK work = {job.get(), file.get(), &lines, "Sample", "sample.exe", true, true, true, RESULT_SUCCESS};
        int result = PrintWorker(nullptr, &task, &work);
        polls = task.polls;
        return result;
    };
    for (bool dump : {false, true}) {
        SCOPED_TRACE(dump ? "dump" : "print");
        int whole = 0;
        ASSERT_EQ(RESULT_SUCCESS, runWorker(dump, m_folder.Path("whole.txt"), -1, whole));
        // Makes sure that half the polls falls well inside the work. If a full run polls 10 times,
        // the second run is allowed 5 and stopped at the sixth.
        ASSERT_GT(whole, 4);
        // Clears the EndDoc of the full run, which would spoil the counts below. The door still
        // writes to the same object.
        log = FAKEPRINTLOG();
        std::string target = m_folder.Write("stopped.txt", "old contents");
        int polls = 0;
        EXPECT_EQ(RESULT_CANCELLED, runWorker(dump, target, whole / 2, polls));
        EXPECT_EQ("old contents", TEMPFOLDER::Read(target));
        // A print-out that has begun must be aborted, not ended. A dump does not touch the
        // printer, so it has no AbortDoc; it has to leave the old target file instead.
        EXPECT_EQ(dump ? 0 : 1, log.Count("AbortDoc"));
        EXPECT_EQ(0, log.Count("EndDoc"));
    }
    EXPECT_EQ(0u, m_boxes.Count()) << m_boxes.LastText();
}

}  // namespace

// cxpro.exe as a person uses it: started with and without packages, checking,
// its summary and report, saving and opening a configuration, the commands it
// refuses while a check runs, its options, a file's properties and the
// about box.
#include "tests/cxpro/cxprofixture.h"

#include "checker/cmdids.h"
#include "checker/dlgids.h"
#include "packagebuilder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "tests/gui/dialogdriver.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <shlwapi.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using cxdriver::ListCount;
using cxdriver::ListStateImage;
using Names = std::vector<std::string>;

const char NOT_ALL_CHECKED[] = "Warning:  Not all the files have been checked for conflicts.";
const char CHECK_COMPLETE[] = "Conflict checking complete";
const char CHECK_CANCELLED[] = "Conflict checking cancelled";
const char CANNOT_EXIT[] =
    "You cannot exit Collidex while conflict checking is in progress.  Select the Stop Conflict Checking command or "
    "wait for the conflict checking to complete before exiting.";
const char SAVE_UNTITLED[] = "You modified the file list in \"Untitled\".\n\nDo you want to save the changes?";

// The report of small1 and small2: one system file that the two install in
// different sizes.
const char SIZE_CONFLICT_REPORT[] = "System File Conflicts\r\n"
                                    "---------------------\r\n"
                                    "shared.dll\r\n"
                                    " 100,3/1/2001 12:00:00 PM,,\"System\",\"<folder>\\small1.qzc\"\r\n"
                                    " 200,3/1/2001 12:00:00 PM,,\"System\",\"<folder>\\small2.qzc\"\r\n"
                                    "\r\n"
                                    "Program File Conflicts\r\n"
                                    "----------------------\r\n"
                                    "No conflicts found\r\n"
                                    "\r\n"
                                    "Registry Setting Conflicts\r\n"
                                    "--------------------------\r\n"
                                    "No conflicts found\r\n"
                                    "\r\n";

// The report of an old-format and a current package that install one system
// file in two versions.
const char VERSION_CONFLICT_REPORT[] = "System File Conflicts\r\n"
                                       "---------------------\r\n"
                                       "common.dll\r\n"
                                       " 300,3/1/2001 12:00:00 PM,2.0.0.3,\"System\",\"<folder>\\newformat.qzc\"\r\n"
                                       " 300,3/1/2001 12:00:00 PM,1.0.0.1,\"System\",\"<folder>\\oldformat.qzc\"\r\n"
                                       "\r\n"
                                       "Program File Conflicts\r\n"
                                       "----------------------\r\n"
                                       "No conflicts found\r\n"
                                       "\r\n"
                                       "Registry Setting Conflicts\r\n"
                                       "--------------------------\r\n"
                                       "No conflicts found\r\n"
                                       "\r\n";

// The report of a package made from two pictures and one that sets its
// registry value otherwise.
const char MADE_PACKAGE_REPORT[] = "System File Conflicts\r\n"
                                   "---------------------\r\n"
                                   "No conflicts found\r\n"
                                   "\r\n"
                                   "Program File Conflicts\r\n"
                                   "----------------------\r\n"
                                   "No conflicts found\r\n"
                                   "\r\n"
                                   "Registry Setting Conflicts\r\n"
                                   "--------------------------\r\n"
                                   "\\HKEY_CURRENT_USER\\Software\\CollidexMadePackage\r\n"
                                   " Path\r\n"
                                   "  REG_SZ,\"C:\\Made\",\"<folder>\\made.qzc\"\r\n"
                                   "  REG_SZ,\"C:\\Other\",\"<folder>\\othervalue.qzc\"\r\n"
                                   "\r\n";

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// The window's centre lies within a few pixels of the owner's.
bool IsCentredOn(HWND window, HWND owner)
{
    RECT own, other;
    GetWindowRect(window, &own);
    GetWindowRect(owner, &other);
    const int dx = (own.left + own.right) / 2 - (other.left + other.right) / 2;
    const int dy = (own.top + own.bottom) / 2 - (other.top + other.bottom) / 2;
    return std::abs(dx) <= 2 && std::abs(dy) <= 2;
}

// The window as the screen shows it, in output\<name>.png, once it has
// painted what the test did to it.
void SavePicture(HWND window, const std::string& name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(500); // painting comes when the program's queue is empty
    CreateDirectoryA("output", nullptr);
    EXPECT_TRUE(SaveWindowPng(window, ("output\\" + name + ".png").c_str()));
}

// No arguments: the previous file list of the registry is loaded and no
// check starts.
struct STARTCASE {
    const char* name;
    Names toCheck; // in the previous file list, to check
    Names previouslyChecked; // in it as previously checked files
    Names listed; // what the files-to-check view shows
    bool startEnabled;
};

const STARTCASE START_CASES[] = {
    {"empty", {}, {}, {}, false},
    {"previous_list", {"small2", "other"}, {"small1"}, {"other", "small2"}, true},
};

class StartTest : public CxproTest, public testing::WithParamInterface<STARTCASE> { };

TEST_P(StartTest, LoadsThePreviousListWithoutChecking)
{
    const STARTCASE& c = GetParam();
    std::vector<std::string> toCheck, previous;
    for (const std::string& name : c.toCheck)
        toCheck.push_back(Package(name));
    for (const std::string& name : c.previouslyChecked)
        previous.push_back(Package(name));
    SetPreviousFiles(toCheck);
    SetPreviousFiles(previous, true);
    Launch({});

    EXPECT_EQ(cxpro::UNTITLED_CAPTION, cxdriver::WindowText(frame));
    EXPECT_TRUE(cxdriver::WaitFor([&] { return IsStartEnabled() == c.startEnabled; }, STEP_MS));
    EXPECT_EQ(c.listed, ListedFiles());
    EXPECT_EQ(c.previouslyChecked.size(), size_t(ListCount(cxpro::PreviouslyChecked(frame))));

    // F5 with nothing to check does nothing; otherwise it checks with a summary.
    cxdriver::PressKey(frame, VK_F5);
    if (!c.startEnabled) {
        EXPECT_EQ("(none)", Answer(IDOK, 2000));
    } else {
        EXPECT_NE("(none)", Answer(IDOK, CHECK_MS));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartTest, testing::ValuesIn(START_CASES),
                         [](const testing::TestParamInfo<STARTCASE>& info) { return info.param.name; });

// Packages on the command line: checked at once, the full report opened at
// the end in place of the summary, the previous file list left alone.
struct COMMANDLINECASE {
    const char* name;
    Names arguments; // package names, each with the prefix it is given with
    Names listed;
    Names messages; // parts of the message boxes shown during the check
    const char* report; // the whole report, or null
    const char* reportStart; // its first line, or null
};

const COMMANDLINECASE COMMAND_LINE_CASES[] = {
    {"size_conflict", {"small1", "small2"}, {"small1", "small2"}, {}, SIZE_CONFLICT_REPORT, nullptr},
    {"switch_characters_dropped",
     {"/small1", "-small2", "other"},
     {"other", "small1", "small2"},
     {},
     nullptr,
     "System File Conflicts"},
    {"duplicate_listed_once", {"small1", "small2", "small1"}, {"small1", "small2"}, {}, SIZE_CONFLICT_REPORT, nullptr},
    {"unreadable_package",
     {"small1", "damaged", "small2"},
     {"damaged", "small1", "small2"},
     {"damaged.qzc"},
     nullptr,
     NOT_ALL_CHECKED},
};

class CommandLineTest : public CxproTest, public testing::WithParamInterface<COMMANDLINECASE> { };

TEST_P(CommandLineTest, ChecksAtOnceAndOpensTheReport)
{
    const COMMANDLINECASE& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        const bool prefixed = argument[0] == '/' || argument[0] == '-';
        arguments.push_back(prefixed ? argument[0] + Package(argument.substr(1)) : Package(argument));
    }
    Launch(arguments);

    std::vector<std::string> messages;
    const std::string report = WaitForFullReport(&messages);
    if (c.report) {
        EXPECT_EQ(c.report, report);
    }
    if (c.reportStart) {
        EXPECT_EQ(c.reportStart, FirstLine(report));
    }
    ASSERT_EQ(c.messages.size(), messages.size());
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_NE(std::string::npos, messages[i].find(c.messages[i])) << messages[i];
    EXPECT_EQ(c.listed, ListedFiles());
    EXPECT_TRUE(WaitForStatus(CHECK_COMPLETE));

    Quit();
    EXPECT_EQ(Names(), PreviousFiles());
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, testing::ValuesIn(COMMAND_LINE_CASES),
                         [](const testing::TestParamInfo<COMMANDLINECASE>& info) { return info.param.name; });

// A package that cannot be read is marked failed; the others are checked.
TEST_F(CxproTest, UnreadablePackageIsMarkedFailed)
{
    Launch({Package("small1"), Package("damaged")});
    WaitForFullReport();
    HWND list = cxpro::FilesToCheck(frame);
    ASSERT_EQ(Names({"damaged", "small1"}), ListedFiles());
    const int failed = ListStateImage(list, 0);
    const int checked = ListStateImage(list, 1);
    EXPECT_NE(0, failed);
    EXPECT_NE(failed, checked);
}

// F5 over the previous file list: the summary box's text.
struct SUMMARYCASE {
    const char* name;
    Names packages;
    const char* summary;
};

const SUMMARYCASE SUMMARY_CASES[] = {
    {"no_conflict", {"other"}, "No conflicts found"},
    {"one_file_conflict",
     {"small1", "small2"},
     "1 potential file conflict and\nno registry conflicts found\nin 2 files."},
    {"samples",
     {"alpha", "beta", "gamma"},
     "4 potential file conflicts and\n2 potential registry conflicts found\nin 3 files."},
    {"failed_file_not_counted",
     {"small1", "small2", "damaged"},
     "1 potential file conflict and\nno registry conflicts found\nin 2 files."},
};

class SummaryTest : public CxproTest, public testing::WithParamInterface<SUMMARYCASE> { };

TEST_P(SummaryTest, F5ShowsTheSummary)
{
    std::vector<std::string> paths;
    for (const std::string& name : GetParam().packages)
        paths.push_back(Package(name));
    SetPreviousFiles(paths);
    Launch({});
    ASSERT_TRUE(cxdriver::WaitFor([&] { return IsStartEnabled(); }, STEP_MS));

    cxdriver::PressKey(frame, VK_F5);
    std::string summary = Answer(IDOK, CHECK_MS);
    if (summary.find("damaged.qzc") != std::string::npos) // the unreadable file's message first
        summary = Answer(IDOK, CHECK_MS);
    EXPECT_EQ(GetParam().summary, summary);
    EXPECT_TRUE(WaitForStatus(CHECK_COMPLETE));
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryTest, testing::ValuesIn(SUMMARY_CASES),
                         [](const testing::TestParamInfo<SUMMARYCASE>& info) { return info.param.name; });

// Save As writes a configuration; Open reads it back into an empty program.
TEST_F(CxproTest, SavesAndReopensAConfiguration)
{
    const std::string config = Folder() + "\\saved.cxc";
    DeleteFileA(config.c_str());
    SetPreviousFiles({Package("small1"), Package("other")});
    Launch({});

    cxdriver::PostCommand(frame, ID_FILE_SAVE_CONFIG_AS);
    HWND save = cxdriver::WaitForDialog(program.GetId(), "Enter a name for the configuration file", STEP_MS);
    ASSERT_NE(nullptr, save);
    SetWindowTextA(DIALOGDRIVER::FileNameBox(save), config.c_str());
    cxdriver::PressButton(save, IDOK);
    const std::string titled = "Collidex Professional - [" + config + "]";
    EXPECT_TRUE(cxdriver::WaitFor([&] { return cxdriver::WindowText(frame) == titled; }, STEP_MS))
        << cxdriver::WindowText(frame);
    Quit();
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(config.c_str()));

    ClearSettings();
    Launch({});
    ASSERT_EQ(Names(), ListedFiles());
    cxdriver::PostCommand(frame, ID_FILE_OPEN_CONFIG);
    HWND open = cxdriver::WaitForDialog(program.GetId(), "Select a configuration file", STEP_MS);
    ASSERT_NE(nullptr, open);
    SetWindowTextA(DIALOGDRIVER::FileNameBox(open), config.c_str());
    cxdriver::PressButton(open, IDOK);
    EXPECT_TRUE(cxdriver::WaitFor([&] { return cxdriver::WindowText(frame) == titled; }, STEP_MS))
        << cxdriver::WindowText(frame);
    EXPECT_EQ(Names({"other", "small1"}), ListedFiles());
}

// Options after a check: a changed switch runs the rules again over what was
// read; a changed extension list reads every package again. One package is
// damaged after the check with its time kept, so that only a new reading
// notices it.
HWND ShowPage(HWND sheet, int index)
{
    SendMessageA(sheet, PSM_SETCURSEL, WPARAM(index), 0);
    return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void ToggleTimestampSwitch(HWND sheet)
{
    HWND page = ShowPage(sheet, 0);
    HWND box = GetDlgItem(page, IDC_IGNORE_TIMESTAMPS);
    const LRESULT before = SendMessageA(box, BM_GETCHECK, 0, 0);
    cxdriver::ClickButton(box);
    EXPECT_TRUE(cxdriver::WaitFor([&] { return SendMessageA(box, BM_GETCHECK, 0, 0) != before; }, STEP_MS));
}

void DropComFromProgramFiles(HWND sheet)
{
    HWND page = ShowPage(sheet, 2);
    HWND list = GetDlgItem(page, IDC_ITEM_LIST);
    const Names before = cxdriver::ListBoxTexts(list);
    const auto com = std::find(before.begin(), before.end(), "COM");
    ASSERT_NE(before.end(), com) << testing::PrintToString(before);
    cxdriver::SelectListBoxItem(list, int(com - before.begin()));
    cxdriver::ClickButton(GetDlgItem(page, IDC_REMOVE));
    EXPECT_TRUE(cxdriver::WaitFor([&] { return cxdriver::ListBoxTexts(list) == Names({"EXE"}); }, STEP_MS));
}

// Overwrites the file and gives it back its last-write time.
void DamageKeepingTime(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    FILETIME written = {};
    GetFileTime(file, nullptr, nullptr, &written);
    const char garbage[] = "no longer a package";
    DWORD count = 0;
    WriteFile(file, garbage, sizeof garbage, &count, nullptr);
    SetEndOfFile(file);
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
}

struct OPTIONSCASE {
    const char* name;
    void (*change)(HWND sheet);
    Names boxes; // a part of each message box that follows, in order
};

const OPTIONSCASE OPTIONS_CASES[] = {
    {"switch_reruns_rules",
     ToggleTimestampSwitch,
     {"1 potential file conflict and\nno registry conflicts found\nin 2 files."}},
    {"extension_list_reads_again", DropComFromProgramFiles, {"opt2.qzc", "No conflicts found"}},
};

class OptionsTest : public CxproTest, public testing::WithParamInterface<OPTIONSCASE> { };

TEST_P(OptionsTest, ChecksAgainAsTheChangeRequires)
{
    const std::string first = Folder() + "\\opt1.qzc";
    const std::string second = Folder() + "\\opt2.qzc";
    ASSERT_TRUE(CopyFileA(Package("small1").c_str(), first.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(Package("small2").c_str(), second.c_str(), FALSE));
    SetPreviousFiles({first, second});
    Launch({});
    ASSERT_TRUE(cxdriver::WaitFor([&] { return IsStartEnabled(); }, STEP_MS));
    cxdriver::PostCommand(frame, ID_CHECK_START);
    ASSERT_EQ("1 potential file conflict and\nno registry conflicts found\nin 2 files.", Answer(IDOK, CHECK_MS));
    DamageKeepingTime(second);

    cxdriver::PostCommand(frame, ID_CHECK_OPTIONS);
    HWND sheet = cxdriver::WaitForDialog(program.GetId(), "Options", STEP_MS);
    ASSERT_NE(nullptr, sheet);
    GetParam().change(sheet);
    if (HasFatalFailure())
        return;
    SavePicture(sheet, "cxpro-options-" + std::string(GetParam().name));
    cxdriver::PressButton(sheet, IDOK);
    ASSERT_TRUE(cxdriver::WaitForGone(sheet, STEP_MS));
    for (const std::string& part : GetParam().boxes) {
        const std::string box = Answer(IDOK, CHECK_MS);
        EXPECT_NE(std::string::npos, box.find(part)) << box;
    }
    EXPECT_EQ("(none)", Answer(IDOK, 1000));
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsTest, testing::ValuesIn(OPTIONS_CASES),
                         [](const testing::TestParamInfo<OPTIONSCASE>& info) { return info.param.name; });

// Closing is refused while a check runs; Stop ends the check.
TEST_F(CxproTest, CloseIsRefusedWhileChecking)
{
    SetPreviousFiles(SlowPackages());
    Launch({});
    ASSERT_TRUE(cxdriver::WaitFor([&] { return IsStartEnabled(); }, STEP_MS));
    cxdriver::PostCommand(frame, ID_CHECK_START);
    ASSERT_TRUE(WaitForStatus("Checking file", true, STEP_MS));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(CANNOT_EXIT, Answer(IDOK));
    EXPECT_TRUE(program.IsRunning());
    EXPECT_NE(std::string::npos, cxdriver::StatusText(cxpro::StatusBar(frame)).find("Checking file"));

    cxdriver::PostCommand(frame, ID_CHECK_STOP);
    EXPECT_TRUE(WaitForStatus(CHECK_CANCELLED, false, STEP_MS));
    EXPECT_EQ("(none)", Answer(IDOK, 1000)); // a stopped check shows no summary
}

class ModifiedListTest : public CxproTest {
protected:
    // Starts cxpro on two files and removes the first with Delete, which
    // leaves the list modified; the files-to-check view, null on failure.
    HWND LaunchWithModifiedList()
    {
        SetPreviousFiles({Package("small1"), Package("small2")});
        Launch({});
        HWND list = cxpro::FilesToCheck(frame);
        if (!cxdriver::ClickListItem(list, 0))
            return nullptr;
        cxdriver::PressKey(frame, VK_DELETE);
        return cxdriver::WaitFor([&] { return ListCount(list) == 1; }, STEP_MS) ? list : nullptr;
    }
};

// Closing a modified list asks to save: Cancel keeps the program, No ends it.
TEST_F(ModifiedListTest, ClosingAsksToSave)
{
    HWND list = LaunchWithModifiedList();
    ASSERT_NE(nullptr, list);

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(SAVE_UNTITLED, Answer(IDCANCEL));
    EXPECT_FALSE(program.WaitForExit(500));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(SAVE_UNTITLED, Answer(IDNO));
    EXPECT_TRUE(program.WaitForExit(STEP_MS));
    // The list is kept for the next start all the same.
    EXPECT_EQ(Names({Package("small2")}), PreviousFiles());
}

// Yes to the save question and then Cancel in the save dialog keeps the
// program and the changed list: nothing is lost by a cancelled save.
TEST_F(ModifiedListTest, CancellingTheSaveAfterYesKeepsTheProgramOpen)
{
    HWND list = LaunchWithModifiedList();
    ASSERT_NE(nullptr, list);

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(SAVE_UNTITLED, Answer(IDYES));
    HWND save = cxdriver::WaitForDialog(program.GetId(), "Enter a name for the configuration file", STEP_MS);
    ASSERT_NE(nullptr, save);
    cxdriver::PressButton(save, IDCANCEL);
    EXPECT_FALSE(program.WaitForExit(1000));
    EXPECT_EQ(1, ListCount(list));

    // The question comes again, and No ends the program.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(SAVE_UNTITLED, Answer(IDNO));
    EXPECT_TRUE(program.WaitForExit(STEP_MS));
}

// Delete on the file being checked removes nothing, also from the keyboard.
TEST_F(CxproTest, DeleteRemovesNoFileBeingChecked)
{
    const std::vector<std::string> slow = SlowPackages();
    SetPreviousFiles(slow);
    Launch({});
    HWND list = cxpro::FilesToCheck(frame);
    ASSERT_TRUE(cxdriver::WaitFor([&] { return ListCount(list) == int(slow.size()); }, STEP_MS));
    ASSERT_TRUE(cxdriver::ClickListItem(list, 0));
    const int unchecked = ListStateImage(list, 0);

    cxdriver::PressKey(frame, VK_F5);
    ASSERT_TRUE(WaitForStatus("Checking file 1 of", true, STEP_MS));
    ASSERT_TRUE(cxdriver::WaitFor([&] { return ListStateImage(list, 0) != unchecked; }, STEP_MS));
    cxdriver::PressKey(frame, VK_DELETE);
    cxdriver::PostCommand(frame, ID_FILE_REMOVE);
    // Both arrive while the first file is still read.
    EXPECT_TRUE(WaitForStatus("Checking file", true, 0));

    Answer(IDOK, CHECK_MS); // the summary
    EXPECT_EQ(int(slow.size()), ListCount(list));
}

// The main window after a check, its tree expanded and the detail list
// filled, as a picture in the output folder.
TEST_F(CxproTest, ShowsTheConflictsOfTheSamples)
{
    Launch({Package("alpha"), Package("beta"), Package("gamma")});
    WaitForFullReport();
    HWND tree = cxpro::ConflictTree(frame);
    Names roots;
    for (HTREEITEM root : cxdriver::TreeChildren(tree, nullptr))
        roots.push_back(cxdriver::TreeText(tree, root));
    EXPECT_EQ(Names({"System File Conflicts (3)", "Program File Conflicts (1)", "Registry Setting Conflicts (2)"}),
              roots);

    ASSERT_TRUE(cxpro::ShowFirstConflict(frame));
    HWND detail = cxpro::ConflictDetail(frame);
    EXPECT_TRUE(cxdriver::WaitFor([&] { return ListCount(detail) >= 2; }, STEP_MS));

    SavePicture(frame, "cxpro-conflicts");
}

// The about box opens from the Help menu, names the program and closes.
TEST_F(CxproTest, AboutBoxOpensAndCloses)
{
    Launch({});
    cxdriver::PostCommand(frame, ID_APP_ABOUT);
    HWND about = nullptr;
    ASSERT_TRUE(cxdriver::WaitFor(
        [&] {
            const std::vector<HWND> dialogs = cxdriver::Dialogs(program.GetId());
            about = dialogs.empty() ? nullptr : dialogs.front();
            return about != nullptr;
        },
        STEP_MS));
    EXPECT_NE(std::string::npos, cxdriver::WindowText(GetDlgItem(about, IDC_ABOUT_TITLE)).find("Collidex"));
    SavePicture(about, "cxpro-about");
    cxdriver::PressButton(about, IDOK);
    EXPECT_TRUE(cxdriver::WaitForGone(about, STEP_MS));
    EXPECT_TRUE(program.IsRunning());
}

// The properties sheet of a stored file that two packages install in
// different sizes: the version fields of its stored copy and the copy's CRC.
TEST_F(CxproTest, PropertiesShowTheStoredCopysVersionAndCrc)
{
    std::ifstream dll(WindowsPath(VERSIONED_DLL), std::ios::binary);
    const fixtures::BYTEVEC bytes{std::istreambuf_iterator<char>(dll), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    fixtures::PACKAGEBUILDER stored, other;
    stored.AddFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "testctl.dll"),
                   fixtures::FILEDESC().Stored(bytes).Version(0x00020005, 0x00000011));
    other.AddFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "testctl.dll"),
                  fixtures::FILEDESC().Size(1).Version(0x00020005, 0x00000011));
    const std::string storedPath = Folder() + "\\prop1.qzc";
    ASSERT_TRUE(stored.Build(storedPath));
    ASSERT_TRUE(other.Build(Folder() + "\\prop2.qzc"));
    Launch({storedPath, Folder() + "\\prop2.qzc"});
    WaitForFullReport();

    HWND tree = cxpro::ConflictTree(frame);
    HTREEITEM root = cxdriver::FindTreeChild(tree, nullptr, "System File Conflicts (1)");
    ASSERT_NE(nullptr, root);
    cxdriver::ExpandTreeItem(tree, root);
    HTREEITEM entry = cxdriver::FindTreeChild(tree, root, "testctl.dll");
    ASSERT_NE(nullptr, entry);
    cxdriver::SelectTreeItem(tree, entry);
    HWND detail = cxpro::ConflictDetail(frame);
    ASSERT_TRUE(cxdriver::WaitFor([&] { return ListCount(detail) == 2; }, STEP_MS));
    ASSERT_TRUE(cxdriver::ClickListItem(detail, cxdriver::FindListItem(detail, storedPath)));

    cxdriver::PostCommand(frame, ID_DETAIL_PROPERTIES);
    HWND sheet = nullptr;
    ASSERT_TRUE(cxdriver::WaitFor(
        [&] {
            const std::vector<HWND> dialogs = cxdriver::Dialogs(program.GetId());
            sheet = dialogs.empty() ? nullptr : dialogs.front();
            return sheet != nullptr;
        },
        STEP_MS));
    EXPECT_NE(std::string::npos, cxdriver::WindowText(sheet).find("Properties")) << cxdriver::WindowText(sheet);
    HWND page = HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    char crc[16];
    std::snprintf(crc, sizeof crc, "%8lX", crc32(0, bytes.data(), uInt(bytes.size())));
    EXPECT_EQ("2.5.0.17", cxdriver::WindowText(GetDlgItem(page, IDC_FILE_VERSION)));
    EXPECT_EQ("Test Controls", cxdriver::WindowText(GetDlgItem(page, IDC_DESCRIPTION)));
    EXPECT_EQ(crc, cxdriver::WindowText(GetDlgItem(page, IDC_VERSION_VALUE)));
    EXPECT_TRUE(IsCentredOn(sheet, frame)) << "the sheet opens over cxpro's window";
    SavePicture(sheet, "cxpro-properties");
    cxdriver::PressButton(sheet, IDOK);
    EXPECT_TRUE(cxdriver::WaitForGone(sheet, STEP_MS));

    // Reading the copy's strings leaves the version words in the row, and
    // the keyboard comes back to cxpro.
    const int row = cxdriver::FindListItem(detail, storedPath);
    EXPECT_EQ("2.5.0.17", cxdriver::ListText(detail, row, 4));
    EXPECT_TRUE(cxdriver::WaitFor([&] { return IsChild(frame, cxdriver::FocusOf(frame)) != FALSE; }, STEP_MS));
}

// The Menu key opens the context menu of the focused pane at its selection,
// in every pane that has one; Escape closes it.
TEST_F(CxproTest, TheMenuKeyOpensThePanesContextMenu)
{
    Launch({Package("alpha"), Package("beta"), Package("gamma")});
    WaitForFullReport();
    ASSERT_TRUE(cxpro::ShowFirstConflict(frame));
    HWND detail = cxpro::ConflictDetail(frame);
    ASSERT_TRUE(cxdriver::WaitFor([&] { return ListCount(detail) >= 2; }, STEP_MS));
    ASSERT_TRUE(cxdriver::ClickListItem(detail, 0));
    HWND files = cxpro::FilesToCheck(frame);
    ASSERT_TRUE(cxdriver::ClickListItem(files, 0));
    for (HWND pane : {cxpro::ConflictTree(frame), detail, files}) {
        SCOPED_TRACE(cxdriver::WindowClass(pane));
        ASSERT_TRUE(cxdriver::TakeFocus(pane));
        cxdriver::PressKey(pane, VK_APPS);
        HWND menu = cxdriver::WaitForTopWindow(program.GetId(), "#32768", nullptr, STEP_MS);
        ASSERT_NE(nullptr, menu) << "no context menu";
        RECT menuRect, paneRect;
        GetWindowRect(menu, &menuRect);
        GetWindowRect(pane, &paneRect);
        EXPECT_TRUE(menuRect.left >= paneRect.left && menuRect.left < paneRect.right) << "opens at the selection";
        cxdriver::PressKey(pane, VK_ESCAPE);
        EXPECT_TRUE(cxdriver::WaitForGone(menu, STEP_MS));
    }
    EXPECT_TRUE(program.IsRunning());
}

// An old-format package and a current one that install the same system file
// in two versions: cxpro reads both and reports the conflict.
TEST_F(CxproTest, ChecksAnOldFormatPackageWithACurrentOne)
{
    fixtures::PACKAGEBUILDER older, newer;
    older.AddFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "common.dll"),
                  fixtures::FILEDESC().Size(300).Version(0x00010000, 0x00000001));
    newer.AddFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "common.dll"),
                  fixtures::FILEDESC().Size(300).Version(0x00020000, 0x00000003));
    ASSERT_TRUE(older.BuildOld(Package("oldformat")));
    ASSERT_TRUE(newer.Build(Package("newformat")));
    Launch({Package("oldformat"), Package("newformat")});

    std::vector<std::string> messages;
    EXPECT_EQ(VERSION_CONFLICT_REPORT, WaitForFullReport(&messages));
    EXPECT_EQ(Names(), messages);
    EXPECT_EQ(Names({"newformat", "oldformat"}), ListedFiles());
}

// A package made by comparing two pictures - of a folder tree and of
// HKEY_CURRENT_USER, around a scratch key set up by hand - checked against
// a package that sets the same value otherwise.
TEST_F(CxproTest, ChecksAPackageMadeFromTwoPictures)
{
    const char key[] = "Software\\CollidexMadePackage";
    const std::string tree = Folder() + "\\madetree";
    CreateDirectoryA(tree.c_str(), nullptr);
    std::ofstream(tree + "\\kept.txt") << "kept";
    SHDeleteKeyA(HKEY_CURRENT_USER, key);
    CMPDESCS options;
    options.InsertSorted(
        std::unique_ptr<LEITEM>(new CMPDESC(tree.c_str(), "", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
    options.InsertSorted(std::unique_ptr<LEITEM>(new CMPDESC(GetRootName(ROOT_REGISTRY_CURRENT_USER), "", false,
                                                             false, CMPDESC_ALL_SYSTEMS, false, true)));
    const auto create = [](const std::string& path) {
        int result = -1;
        return std::unique_ptr<IWFILE>(
            OpenIWFile(nullptr, path.c_str(), IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    };
    std::unique_ptr<IWFILE> before = create(Folder() + "\\before.pic");
    ASSERT_TRUE(before && before->TakePicture(nullptr, options, nullptr, nullptr));
    std::ofstream(tree + "\\tool.exe") << std::string(3000, 't');
    HKEY made = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr));
    RegSetValueExA(made, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\Made"), 8);
    RegCloseKey(made);
    std::unique_ptr<IWFILE> after = create(Folder() + "\\after.pic");
    ASSERT_TRUE(after && after->TakePicture(nullptr, options, nullptr, nullptr));
    SHDeleteKeyA(HKEY_CURRENT_USER, key);
    std::unique_ptr<IWFILE> package = create(Package("made"));
    ASSERT_TRUE(package && package->FindChanges(nullptr, *before, after.get(), nullptr, nullptr, true, true, false));
    package.reset();
    before.reset();
    after.reset();
    for (const std::string& path : {Folder() + "\\before.pic", Folder() + "\\after.pic", tree + "\\kept.txt",
                                    tree + "\\tool.exe"})
        DeleteFileA(path.c_str());
    RemoveDirectoryA(tree.c_str());
    fixtures::PACKAGEBUILDER other;
    other.AddRegistryValue(HKEY_CURRENT_USER, key, "Path", REG_SZ, fixtures::TextData("C:\\Other"));
    ASSERT_TRUE(other.Build(Package("othervalue")));

    Launch({Package("made"), Package("othervalue")});
    std::vector<std::string> messages;
    EXPECT_EQ(MADE_PACKAGE_REPORT, WaitForFullReport(&messages));
    EXPECT_EQ(Names(), messages);
}

} // namespace

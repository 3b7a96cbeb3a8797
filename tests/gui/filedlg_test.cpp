// The file dialog wrapper against a dialog that answers at once: the record
// it fills, the folder it starts in, the file field, and what it makes of
// the answer.
#include "gui/filedlg.h"

#include "foundation/strarray.h"
#include "gui/browsemasks.h"
#include "tests/support/msgrecorder.h"
#include "tests/foundation/diskfixture.h"
#include "tests/gui/helpapp.h"

#include <gtest/gtest.h>
#include <cderr.h>

#include <cstring>
#include <string>

namespace {

// The filter list up to and with its final NUL.
std::string FilterText(LPCSTR filter)
{
    // Stops at a NUL followed by another, so the list must end in two. For "All Files" with "*.*"
    // the length stops at 13 and 15 bytes are copied, both closing NULs included.
    size_t length = 0;
    while (filter[length] || filter[length + 1])
        ++length;
    return std::string(filter, length + 2);
}

// Taking the array instead of a pointer keeps the NULs inside the literal; N - 1 leaves out the
// closing one that a literal has anyway.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// Keeps what the dialog was shown and answers with a chosen buffer.
class FAKEFILEDIALOG : public FILEDIALOGDOOR {
public:
    FAKEFILEDIALOG() : m_previous(SetFileDialogDoor(this)) {}
    ~FAKEFILEDIALOG() override { SetFileDialogDoor(m_previous); }

    bool Run(OPENFILENAMEA& record, bool open, DWORD& error) override
    {
        // Copies the record with its pointers, not the strings behind them, so a test may read the
        // title only while those strings live. The folder, file field and filter are copied as
        // text below, before the answer overwrites the buffer.
        shown = record;
        wasOpen = open;
        initialDir = record.lpstrInitialDir ? record.lpstrInitialDir : "<none>";
        fileField = record.lpstrFile;
        filter = FilterText(record.lpstrFilter);
        error = answerError;
        if (!confirm)
            return false;
        // The answer is copied as it is, with no NUL added, so a test has to supply the closing
        // NULs itself and stay within nMaxFile.
        std::memcpy(record.lpstrFile, answer.data(), answer.size());
        record.nFilterIndex = answerFilterIndex;
        return true;
    }

    OPENFILENAMEA shown = {};
    bool wasOpen = false;
    std::string initialDir;
    std::string fileField;
    std::string filter;

    bool confirm = true;
    // With confirm false, zero means the user cancelled and another value is the dialog's error
    // code.
    DWORD answerError = 0;
    std::string answer;
    DWORD answerFilterIndex = 1;

private:
    FILEDIALOGDOOR* m_previous;
};

class FileDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("a.txt", "a");
        folder.Write("b.txt", "b");
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        currentFolder = current;
    }

    TEMPFOLDER folder;
    TEMPFOLDER other;
    FAKEFILEDIALOG dialog;
    MSGRECORDER boxes;
    std::string currentFolder;
};

TEST_F(FileDlgTest, RecordFlagsAndSize)
{
    STR remembered;
    FILEDLG open(nullptr, "Add", &remembered, nullptr, nullptr, "exe", -1, true);
    STR file;
    dialog.answer = folder.Path("a.txt") + std::string(2, '\0');
    ASSERT_TRUE(open.OpenFile(file, false));
    EXPECT_EQ(76u, dialog.shown.lStructSize);
    EXPECT_EQ(0x95804u, dialog.shown.Flags);
    EXPECT_EQ(8192u, dialog.shown.nMaxFile);
    EXPECT_STREQ("Add", dialog.shown.lpstrTitle);
    EXPECT_STREQ("exe", dialog.shown.lpstrDefExt);
    EXPECT_EQ(nullptr, dialog.shown.lpfnHook);
    EXPECT_TRUE(dialog.wasOpen);
    EXPECT_EQ(Bytes("All Files\0*.*\0\0"), dialog.filter);

    // The other settings: help id 55 brings the help button, the hook and the custom data, an
    // empty title and extension are passed as null, and the flags also gain 0x100000.
    FILEDLG links(nullptr, "", nullptr, nullptr, nullptr, "", 55, false);
    ASSERT_TRUE(links.OpenFile(file, false));
    EXPECT_EQ(static_cast<DWORD>(0x195804 | OFN_SHOWHELP | OFN_ENABLEHOOK), dialog.shown.Flags);
    EXPECT_EQ(55, dialog.shown.lCustData);
    EXPECT_NE(nullptr, dialog.shown.lpfnHook);
    EXPECT_EQ(nullptr, dialog.shown.lpstrTitle);
    EXPECT_EQ(nullptr, dialog.shown.lpstrDefExt);
}

TEST_F(FileDlgTest, HelpNotificationOpensTheDialogsHelpId)
{
    HELPAPP app;
    FILEDLG open(nullptr, "", nullptr, nullptr, nullptr, "", 321, true);
    STR file;
    // A cancelled run is enough: the record, with its hook and help id, is filled before the
    // dialog answers.
    dialog.confirm = false;
    open.OpenFile(file, false);
    OPENFILENAMEA record = dialog.shown;
    // Explorer-style dialogs call the hook with a child window of the file dialog. Two plain
    // windows play these parts, and the help call must name the outer one, not the child.
    HWND fileDialog = CreateWindowExA(0, "STATIC", "Open", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
    HWND hookDialog = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, fileDialog, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
    OFNOTIFYA notify = {};
    notify.hdr.hwndFrom = fileDialog;
    notify.hdr.code = CDN_HELP;
    notify.lpOFN = &record;
    EXPECT_TRUE(record.lpfnHook(hookDialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)));
    // Another kind of notification returns FALSE and opens no help, so one call is recorded in the
    // end.
    notify.hdr.code = CDN_SELCHANGE;
    EXPECT_FALSE(record.lpfnHook(hookDialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)));
    DestroyWindow(fileDialog);

    ASSERT_EQ(1u, app.m_calls.size());
    EXPECT_EQ(fileDialog, app.m_calls[0].window);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), app.m_calls[0].command);
    EXPECT_EQ(321u, app.m_calls[0].data);
}

TEST_F(FileDlgTest, SaveDialogsNeedNoExistingFileAndMayPrompt)
{
    FILEDLG save(nullptr, "Save", nullptr, nullptr, nullptr, "txt", -1, true);
    STR file;
    dialog.answer = folder.Path("new.txt") + std::string(2, '\0');
    // The second argument asks for the overwrite prompt, the third for keeping the name of a
    // missing file.
    ASSERT_TRUE(save.SaveFile(file, true, false));
    EXPECT_FALSE(dialog.wasOpen);
    EXPECT_EQ(0u, dialog.shown.Flags & OFN_FILEMUSTEXIST);
    EXPECT_NE(0u, dialog.shown.Flags & OFN_PATHMUSTEXIST);
    EXPECT_NE(0u, dialog.shown.Flags & OFN_OVERWRITEPROMPT);
    EXPECT_STREQ(folder.Path("new.txt").c_str(), file);

    ASSERT_TRUE(save.SaveFile(file, false, false));
    EXPECT_EQ(0u, dialog.shown.Flags & OFN_OVERWRITEPROMPT);
}

struct STARTCASE {
    const char* name;
    // "<folder>" and "<other>" stand for the two test folders.
    std::string file;
    std::string remembered;
    // Lets a missing file's name stay in the file field, provided its folder exists.
    bool keepName;
    std::string initialDir;
    std::string fileField;
};

class FileDlgStartTest : public FileDlgTest, public testing::WithParamInterface<STARTCASE> {
protected:
    std::string Expand(std::string text) const
    {
        // The test folders' paths end in a backslash, which is taken off in the loop; the current
        // folder gets one added so that it can be treated alike.
        for (auto [token, path] : {std::pair<std::string, std::string>{"<folder>", folder.Path("")},
                                   {"<other>", other.Path("")},
                                   {"<current>", currentFolder + "\\"}}) {
            path.pop_back();
            // Searches again from the start after each replacement. This ends because Windows
            // paths cannot contain angle brackets, so an inserted path never brings a token back.
            for (size_t at; (at = text.find(token)) != std::string::npos;)
                text.replace(at, token.size(), path);
        }
        return text;
    }
};

// The start folder is the file's own folder if it exists, then the remembered one, then the
// current one. A file in the missing subfolder "gone" therefore starts in the other folder. The
// URL row asks to keep the name but still gets an empty field, because no existing folder belongs
// to it.
const STARTCASE START_CASES[] = {
    {"ExistingFile", "<folder>\\a.txt", "<other>", false, "<folder>", "<folder>\\a.txt"},
    {"FileIsAFolder", "<folder>", "<other>", false, "<folder>", ""},
    {"MissingFileInExistingFolder", "<folder>\\new.txt", "<other>", false, "<folder>", ""},
    {"MissingFileKeptByName", "<folder>\\new.txt", "<other>", true, "<folder>", "<folder>\\new.txt"},
    {"MissingFolderFallsBackToRemembered", "<folder>\\gone\\new.txt", "<other>", false, "<other>", ""},
    {"NoFile", "", "<other>", false, "<other>", ""},
    {"UrlIsNoFolderAndNoFile", "http://example.invalid/a.txt", "<other>", true, "<other>", ""},
    {"NothingExistsGivesTheCurrentFolder", "", "<folder>\\gone", false, "<current>", ""},
};

TEST_P(FileDlgStartTest, StartFolderAndFileField)
{
    const STARTCASE& c = GetParam();
    STR remembered(Expand(c.remembered).c_str());
    FILEDLG save(nullptr, "", &remembered, nullptr, nullptr, "", -1, true);
    STR file(Expand(c.file).c_str());
    dialog.confirm = false;
    EXPECT_FALSE(save.SaveFile(file, false, c.keepName));
    EXPECT_EQ(Expand(c.initialDir), dialog.initialDir);
    EXPECT_EQ(Expand(c.fileField), dialog.fileField);
    EXPECT_STREQ(Expand(c.file).c_str(), file);   // unchanged by a cancel
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FileDlgStartTest, testing::ValuesIn(START_CASES),
                         [](const testing::TestParamInfo<STARTCASE>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FileDlgTest, ConfirmedFileUpdatesTheRememberedFolderAndFilterIndex)
{
    STR remembered(other.Path("").c_str());
    // Filter indexes count from 1: the dialog is offered entry 2, All Files, and its answer of 1,
    // Text, is written back here.
    int filterIndex = 2;
    BROWSEMASKS masks;
    masks.AddMask("Text", "*.txt");
    masks.AddAllFiles();
    FILEDLG open(nullptr, "", &remembered, &masks, &filterIndex, "", -1, true);
    dialog.answer = folder.Path("b.txt") + std::string(2, '\0');
    dialog.answerFilterIndex = 1;
    STR file;
    ASSERT_TRUE(open.OpenFile(file, false));
    EXPECT_EQ(2u, dialog.shown.nFilterIndex);
    EXPECT_EQ(Bytes("Text\0*.txt\0All Files\0*.*\0\0"), dialog.filter);
    EXPECT_STREQ(folder.Path("b.txt").c_str(), file);
    // The remembered folder moves from the other folder to the chosen file's and is stored without
    // the closing backslash.
    std::string folderPath = folder.Path("");
    folderPath.pop_back();
    EXPECT_STREQ(folderPath.c_str(), remembered);
    EXPECT_EQ(1, filterIndex);
}

struct SPLITCASE {
    const char* name;
    std::string buffer;
    std::vector<std::string> files;
};

class SplitResultTest : public testing::TestWithParam<SPLITCASE> {};

const SPLITCASE SPLIT_CASES[] = {
    {"OneFile", std::string("C:\\dir\\a.txt\0\0", 14), {"C:\\dir\\a.txt"}},
    {"SeveralFiles", std::string("C:\\dir\0a.txt\0b.txt\0\0", 20), {"C:\\dir\\a.txt", "C:\\dir\\b.txt"}},
    {"SeveralInARoot", std::string("C:\\\0a.txt\0b.txt\0\0", 17), {"C:\\a.txt", "C:\\b.txt"}},
    {"Nothing", std::string("\0\0", 2), {}},
    {"UnterminatedListEndsAtTheBuffer", std::string("C:\\dir\0a.txt\0b.t", 16),
     {"C:\\dir\\a.txt", "C:\\dir\\b.t"}},
};

TEST_P(SplitResultTest, FullPaths)
{
    const SPLITCASE& c = GetParam();
    STRARRAY files;
    // Must be gone afterwards, even when the buffer holds no file.
    files.AddText("left over");
    SplitFileDialogResult(c.buffer.data(), static_cast<DWORD>(c.buffer.size()), files);
    std::vector<std::string> got;
    for (size_t i = 0; i < files.size(); ++i)
        got.push_back(files.GetText(static_cast<int>(i)));
    EXPECT_EQ(c.files, got);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitResultTest, testing::ValuesIn(SPLIT_CASES),
                         [](const testing::TestParamInfo<SPLITCASE>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FileDlgTest, OpenFilesAllowsSeveralAndEmptiesTheListFirst)
{
    STR remembered;
    FILEDLG open(nullptr, "", &remembered, nullptr, nullptr, "", -1, true);
    std::string dir = folder.Path("");
    dir.pop_back();
    // Joined piece by piece because a plain literal would end at its first NUL when made into a
    // string.
    dialog.answer = dir + std::string(1, '\0') + "a.txt" + std::string(1, '\0') + "b.txt" +
                    std::string(2, '\0');
    STRARRAY files;
    files.AddText("stale");
    ASSERT_TRUE(open.OpenFiles(files));
    EXPECT_NE(0u, dialog.shown.Flags & OFN_ALLOWMULTISELECT);
    ASSERT_EQ(2u, files.size());
    EXPECT_STREQ(folder.Path("a.txt").c_str(), files.GetText(0));
    EXPECT_STREQ(folder.Path("b.txt").c_str(), files.GetText(1));
    EXPECT_STREQ(dir.c_str(), remembered);

    // A cancel must not leave the two files of the first run in the list.
    dialog.confirm = false;
    EXPECT_FALSE(open.OpenFiles(files));
    EXPECT_EQ(0u, files.size());
}

TEST_F(FileDlgTest, BufferTooSmallTellsTheUser)
{
    FILEDLG open(nullptr, "", nullptr, nullptr, nullptr, "", -1, true);
    STRARRAY files;
    // False with an error code is a failure rather than a cancel, so the user gets a message.
    dialog.confirm = false;
    dialog.answerError = FNERR_BUFFERTOOSMALL;
    EXPECT_FALSE(open.OpenFiles(files));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(std::string::npos, boxes.Boxes()[0].find("fewer files"));

    // CDERR_INITIALIZATION is 2, the number expected in the text. The recorder still holds the
    // first box, so this one is at index 1.
    dialog.answerError = CDERR_INITIALIZATION;
    STR file;
    EXPECT_FALSE(open.OpenFile(file, false));
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ("The file dialog could not be shown (error 2).", boxes.Boxes()[1]);
}

struct INITIALDIRCASE {
    std::string given;
    std::string kept;
};

class SetInitialDirTest : public testing::TestWithParam<INITIALDIRCASE> {};

// Takes off one backslash, not all: a folder given with two keeps one. A root keeps its own,
// because C: alone means the current folder of that drive.
TEST_P(SetInitialDirTest, OneTrailingBackslashGoesUnlessARoot)
{
    STR remembered;
    FILEDLG dialog(nullptr, "", &remembered, nullptr, nullptr, "", -1, true);
    dialog.SetInitialDir(GetParam().given.c_str());
    EXPECT_STREQ(GetParam().kept.c_str(), remembered);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetInitialDirTest,
                         testing::Values(INITIALDIRCASE{"C:\\dir\\", "C:\\dir"},
                                         INITIALDIRCASE{"C:\\dir", "C:\\dir"},
                                         INITIALDIRCASE{"C:\\", "C:\\"},
                                         INITIALDIRCASE{"C:\\dir\\\\", "C:\\dir\\"},
                                         INITIALDIRCASE{"", ""}));

TEST(SetInitialDirExistsTest, TrueOnlyForAnExistingFolder)
{
    TEMPFOLDER folder;
    FILEDLG dialog(nullptr, "", nullptr, nullptr, nullptr, "", -1, true);
    EXPECT_TRUE(dialog.SetInitialDir(folder.Path("").c_str()));
    EXPECT_FALSE(dialog.SetInitialDir(folder.Path("missing").c_str()));
    EXPECT_FALSE(dialog.SetInitialDir(folder.Write("file.txt", "x").c_str()));
}

}  // namespace

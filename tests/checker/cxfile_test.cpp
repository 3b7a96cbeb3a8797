/*
 * Exercises package file objects and the lists that hold them: ids, texts taken from the path,
 * sorting and duplicates, state questions, staleness by file time, and filtered copies. Two pieces
 * of state are shared by the whole process, the table of ids and the static list-changed flag. The
 * fixture empties the first before each test but leaves the flag alone, so a test that checks the
 * flag clears it beforehand. Lists are mostly compared through their paths, which covers contents,
 * spelling and order in one step.
 */
#include "checker/cxdoc.h"
#include "checker/cxfile.h"
#include "foundation/strarray.h"

#include "tests/checker/namelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the list's order, so comparing the result also tests sorting. It takes the common base
// type and so serves both CXFILES and TMPFILES.
std::vector<std::string> Paths(const HISARRAY<CXFILE>& files)
{
    std::vector<std::string> paths;
    for (CXFILEITER it(files); it.More(); it.Next())
        paths.push_back(static_cast<LPCSTR>(it.Current()->GetPath()));
    return paths;
}

// Every test starts with no package file alive, so ids count from 1.
class CxFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Files still held by the document would keep their ids and shift the numbers expected
        // below. If any are left, the fatal assertion stops the test before its body runs.
        GetCxDoc().ClearAll();
        ASSERT_EQ(0u, CXFIDS::Count());
    }
};

TEST_F(CxFileTest, NewFileTakesTheSmallestFreeId)
{
    auto first = std::make_unique<CXFILE>("C:\\a.pkg");
    auto second = std::make_unique<CXFILE>("C:\\b.pkg");
    auto third = std::make_unique<CXFILE>("C:\\c.pkg");
    EXPECT_EQ(1, first->GetFileId());
    EXPECT_EQ(2, second->GetFileId());
    EXPECT_EQ(3, third->GetFileId());

    // Destroying a file frees its id at once. With 1 and 3 still taken, the next file gets 2 and
    // not 4.
    second.reset();
    EXPECT_EQ(nullptr, CXFIDS::FindFile(2));
    auto reused = std::make_unique<CXFILE>("C:\\d.pkg");
    EXPECT_EQ(2, reused->GetFileId());
    EXPECT_EQ(reused.get(), CXFIDS::FindFile(2));
    EXPECT_EQ(third.get(), CXFIDS::FindFile(3));

    // The gap is filled and 1 to 3 are in use, so the next id is 4. Looking up 0, which is below
    // the first id, or 5, which is not taken yet, gives null.
    auto fourth = std::make_unique<CXFILE>("C:\\e.pkg");
    EXPECT_EQ(4, fourth->GetFileId());
    EXPECT_EQ(nullptr, CXFIDS::FindFile(0));
    EXPECT_EQ(nullptr, CXFIDS::FindFile(5));
}

TEST_F(CxFileTest, DerivedTextsOfThePath)
{
    // Only the last dot of the name part starts the extension: Office.Setup.pkg gives
    // "Office.Setup" and "pkg", while the dot in dir.v2 belongs to the folder and leaves the
    // extension empty. A folder loses its closing backslash except for a drive root, which stays
    // "C:\".
    const struct {
        LPCSTR path, displayName, folder, extension;
    } cases[] = {
        {"C:\\Packages\\Office.Setup.pkg", "Office.Setup", "C:\\Packages", "pkg"},
        {"C:\\tool.exe", "tool", "C:\\", "exe"},
        {"D:\\dir.v2\\noext", "noext", "D:\\dir.v2", ""},
        {"\\\\server\\share\\Base.iwz", "Base", "\\\\server\\share", "iwz"},
    };
    for (const auto& c : cases) {
        CXFILE file(c.path);
        EXPECT_STREQ(c.displayName, file.GetDisplayName()) << c.path;
        EXPECT_STREQ(c.folder, file.GetFolder()) << c.path;
        EXPECT_STREQ(c.extension, file.GetExtension()) << c.path;
    }
}

TEST_F(CxFileTest, ListIsSortedByDisplayNameAndDropsDuplicatePaths)
{
    CXFILES files;
    TMPFILES added;
    CXFILES::SetListChanged(false);
    // Five paths go in and four stay, because the last one differs from the first in case only.
    ASSERT_TRUE(files.AddNew(NAMELIST({"C:\\b\\Zeta.pkg", "C:\\c\\alpha.pkg", "D:\\x\\Beta.pkg",
                                    "C:\\a\\ALPHA.exe", "c:\\B\\zeta.PKG"}),
                             added));

    // Equal display names from different folders are both kept.
    const std::vector<std::string> expected = {"C:\\a\\ALPHA.exe", "C:\\c\\alpha.pkg", "D:\\x\\Beta.pkg",
                                               "C:\\b\\Zeta.pkg"};
    EXPECT_EQ(expected, Paths(files));
    // The second argument receives the files this call created, in the same sorted order as the
    // list itself.
    EXPECT_EQ(expected, Paths(added));
    EXPECT_TRUE(CXFILES::ListChanged());
    // Find compares whole paths without regard to case and returns the index, here 2. The path
    // without its extension is a different path and gives -1.
    EXPECT_EQ(2, files.Find("d:\\X\\beta.pkg"));
    EXPECT_EQ(-1, files.Find("D:\\x\\Beta"));

    CXFILES::SetListChanged(false);
    // The output list is refilled on each call: the known Zeta path is not reported again, and the
    // four files of the first call are gone from it. The main list grows from 4 to 5.
    ASSERT_TRUE(files.AddNew(NAMELIST({"C:\\B\\ZETA.pkg", "E:\\new.pkg"}), added));
    EXPECT_EQ(std::vector<std::string>{"E:\\new.pkg"}, Paths(added));
    EXPECT_EQ(5u, files.size());
    EXPECT_TRUE(CXFILES::ListChanged());
}

TEST_F(CxFileTest, RemovingSetsTheListChangedFlagOnlyWhenAFileWent)
{
    CXFILES files;
    TMPFILES added;
    files.AddNew(NAMELIST({"C:\\one.pkg", "C:\\two.pkg"}), added);
    CXFILES::SetListChanged(false);
    // Index -1, which Find returns for an unknown path, is accepted and changes nothing, the flag
    // included.
    files.RemoveAt(-1);
    EXPECT_FALSE(CXFILES::ListChanged());
    files.RemoveAt(0);
    EXPECT_TRUE(CXFILES::ListChanged());
    EXPECT_EQ(std::vector<std::string>{"C:\\two.pkg"}, Paths(files));
    // The list owns its files, so removing one also destroys it and releases its id.
    EXPECT_EQ(1u, CXFIDS::Count());
}

TEST_F(CxFileTest, StateQuestionsOverTheList)
{
    // An empty list counts as never checked but not as failed. Cancelled files are neither checked
    // nor failed, so the last row counts 2 of its 3 files.
    const struct {
        std::vector<CXFILESTATE> states;
        bool allFailed, allNeverChecked;
        unsigned checked;
    } cases[] = {
        {{}, false, true, 0},
        {{CXFILE_NEVER_CHECKED, CXFILE_NEVER_CHECKED}, false, true, 0},
        {{CXFILE_FAILED, CXFILE_FAILED}, true, false, 0},
        {{CXFILE_FAILED, CXFILE_CHECKED}, false, false, 1},
        {{CXFILE_CHECKED, CXFILE_CANCELLED, CXFILE_CHECKED}, false, false, 2},
    };
    for (const auto& c : cases) {
        CXFILES files;
        // The index makes each path different; equal paths would be merged as duplicates and the
        // states would not line up.
        for (size_t i = 0; i < c.states.size(); ++i)
            files.AddPath(("C:\\p" + std::to_string(i) + ".pkg").c_str())->SetState(c.states[i]);
        EXPECT_EQ(c.allFailed, files.AllFailed()) << c.states.size();
        EXPECT_EQ(c.allNeverChecked, files.AllNeverChecked()) << c.states.size();
        EXPECT_EQ(c.checked, files.CountChecked()) << c.states.size();
        files.ResetStates();
        EXPECT_TRUE(files.AllNeverChecked());
    }
}

TEST_F(CxFileTest, NeedsCheckFollowsStateAndRecordedTime)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "cxfile-time.pkg";
    // An empty file is enough, as only its write time matters. It is opened with no sharing, so
    // the handle is closed before the file is used again.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    CloseHandle(handle);

    CXFILE file(path.c_str());
    FILETIME now;
    ASSERT_TRUE(file.ReadLastWriteTime(now));
    // With the recorded time equal to the one on disk, the state alone decides the answers in the
    // table below.
    file.SetLastWriteTime(now);
    const struct {
        CXFILESTATE state;
        bool needsCheck;
    } cases[] = {
        {CXFILE_NEVER_CHECKED, true}, {CXFILE_CHECKED, false}, {CXFILE_CHECKING, false},
        {CXFILE_FAILED, true},        {CXFILE_CANCELLED, false},
    };
    for (const auto& c : cases) {
        file.SetState(c.state);
        EXPECT_EQ(c.needsCheck, file.NeedsCheck()) << c.state;
    }

    file.SetState(CXFILE_CHECKED);
    FILETIME earlier = now;
    // One step of the high word is 2^32 units of 100 ns, about seven minutes, well beyond the
    // rounding of file times.
    earlier.dwHighDateTime -= 1;
    file.SetLastWriteTime(earlier);
    EXPECT_TRUE(file.TimeChanged());
    DeleteFileA(path.c_str());
    // The state is still checked and the recorded time is the old matching one again, so the
    // missing file is the only reason left for a check.
    file.SetLastWriteTime(now);
    EXPECT_TRUE(file.NeedsCheck()) << "a file that is gone cannot be up to date";
}

TEST_F(CxFileTest, CopyFromTakesTheSourceOrOnlyFilesInTheFilter)
{
    CXFILES files;
    TMPFILES added;
    files.AddNew(NAMELIST({"C:\\c.pkg", "C:\\a.pkg", "C:\\b.pkg"}), added);
    TMPFILES filter;
    // The filter is filled with c before a, yet the filtered copy must come out as a, c.
    filter.Insert(files.GetAt(2));
    filter.Insert(files.GetAt(0));

    TMPFILES copy;
    copy.CopyFrom(files, nullptr);
    EXPECT_EQ(Paths(files), Paths(copy));
    // Copying replaces what the target held: the three files of the first copy shrink to two.
    copy.CopyFrom(files, &filter);
    EXPECT_EQ((std::vector<std::string>{"C:\\a.pkg", "C:\\c.pkg"}), Paths(copy));
    // The copy only refers to the files, which still belong to the source list, so it must not be
    // used after that list is gone.
    EXPECT_FALSE(copy.OwnsElements());
}

}  // namespace

/*
 * Runs the path, file search, folder, drive and temporary-file helpers against the real disk.
 * Tests on the FolderOnDisk fixture build files and folders below a fresh base folder with plain
 * Windows calls, run a helper, then compare its result, the state of the disk and the recorded
 * message boxes. Where Windows can't be made to give an answer on demand, a test copies the call
 * table, replaces one entry with a fake and installs the copy through IMPCALLSWAP for a scope. Two
 * of the fakes note the folder or root they were asked about in a global string, which the test
 * reads afterwards. Tests without the fixture expect a fixed drive C: with a windows folder, and
 * no drive Q:.
 */
#include "foundation/drive.h"
#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/pathquery.h"
#include "foundation/pathtext.h"
#include "foundation/strarray.h"
#include "foundation/sysfolders.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Works depth first, because Windows removes a folder only when it is empty. Results are ignored,
// so a path that is already gone simply does nothing.
void DeleteTree(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // The search also returns the folder itself and its parent; following them would
            // recurse without end or climb out of the tree.
            if (name == "." || name == "..")
                continue;
            std::string full = path + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attributes are reset first. The folder
            // test below still works, as it uses the attributes the search returned earlier.
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(search, &data));
        // An open search holds on to the folder, so it is closed before the folder is removed.
        FindClose(search);
    }
    // The folder itself may be read-only too, as the one in the RemoveFolder test is when its
    // removal fails.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path.c_str());
}

// A fresh folder under the temporary folder, in its long form, removed after
// each test; message boxes are recorded instead of shown.
class FolderOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathA(MAX_PATH, temp));
        char longTemp[MAX_PATH];
        // Tests compare whole paths with what the helpers return. A shortened component in the
        // temporary path would make the long path expected in TrueCasePathExpandsShortNames differ
        // from the expanded one.
        ASSERT_NE(0u, GetLongPathNameA(temp, longTemp, MAX_PATH));
        // The temporary path ends in a backslash, so the name is appended directly. The process id
        // keeps test programs running at the same time apart, and the tick count separates later
        // runs.
        m_base = std::string(longTemp) + "pathtest-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(GetTickCount());
        // A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(CreateDirectoryA(m_base.c_str(), nullptr));
    }
    void TearDown() override
    {
        DeleteTree(m_base);
    }

    std::string At(const std::string& relative) const { return m_base + "\\" + relative; }
    void MakeFolder(const std::string& relative) const
    {
        ASSERT_TRUE(CreateDirectoryA(At(relative).c_str(), nullptr)) << relative;
    }
    // CREATE_NEW fails if the name is taken, so a test can't pick up an older file by mistake. A
    // read-only file can still be filled here, because the attribute doesn't restrict the handle
    // that creates it. The ASSERT leaves this helper but not the calling test.
    void MakeFile(const std::string& relative, const std::string& bytes = "",
                  DWORD attributes = FILE_ATTRIBUTE_NORMAL) const
    {
        HANDLE file = CreateFileA(At(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  attributes, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << relative;
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    bool IsFolder(const std::string& path) const
    {
        DWORD attributes = GetFileAttributesA(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit included, so it must be ruled
        // out first.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::string m_base;
    MSGRECORDER m_boxes;
};

TEST_F(FolderOnDisk, ExistsByKind)
{
    MakeFolder("dir");
    MakeFile("dir\\file.txt");
    MakeFile("dir\\hidden.txt", "", FILE_ATTRIBUTE_HIDDEN);

    struct CASE {
        // Rows made as FPATH are stored as FNAME too, so whether a name stands for a folder has to
        // survive the copy: the same text gives different strict answers.
        FNAME name;
        // Strict asks for the matching kind. The folder "dir" held as a file name is missing when
        // strict, but exists when not.
        bool strict;
        bool exists;
    };
    const CASE cases[] = {
        {FNAME(At("dir\\file.txt").c_str()), true, true},
        {FNAME(At("dir\\hidden.txt").c_str()), true, true},
        {FNAME(At("dir").c_str()), true, false},   // a name must be a file
        {FNAME(At("dir").c_str()), false, true},
        {FPATH(At("dir").c_str()), true, true},
        {FPATH(At("dir\\").c_str()), true, true},
        {FPATH(At("dir\\file.txt").c_str()), true, false},   // a folder must be a folder
        {FPATH(At("dir\\file.txt").c_str()), false, true},
        {FNAME(At("dir\\missing").c_str()), false, false},
        // Wildcards never reach the lookup: a matching file is there.
        {FNAME(At("dir\\*.txt").c_str()), false, false},
        {FNAME(At("dir\\fil?.txt").c_str()), false, false},
        {FPATH("C:"), true, true},
        {FPATH("C:\\"), true, true},
        {FNAME("C:\\"), false, false},
        {FPATH("abc"), false, false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.exists, c.name.Exists(c.strict)) << c.name << (c.strict ? " strict" : "");
}

TEST_F(FolderOnDisk, FindFileFiltersAndSizes)
{
    MakeFile("plain.txt", "12345");
    MakeFile("hidden.txt", "", FILE_ATTRIBUTE_HIDDEN);
    MakeFile("system.txt", "", FILE_ATTRIBUTE_SYSTEM);
    MakeFolder("sub");

    // The filter adds kinds to the plain files: 0 gives one name, the folder attribute adds "sub"
    // but neither hidden nor system files, and FIND_ALL gives four. The sets must match exactly,
    // so "." or ".." in a result would fail the row.
    struct CASE {
        int filter;
        std::set<std::string> names;
    };
    const CASE cases[] = {
        {0, {"plain.txt"}},
        {FIND_HIDDEN_SYSTEM, {"plain.txt", "hidden.txt", "system.txt"}},
        {FILE_ATTRIBUTE_DIRECTORY, {"plain.txt", "sub"}},
        {FIND_ALL, {"plain.txt", "hidden.txt", "system.txt", "sub"}},
    };
    for (const CASE& c : cases) {
        std::set<std::string> found;
        FINDFILE find;
        // A null mask stands for all names. The names are gathered in a set because the order of a
        // search depends on the file system.
        for (bool more = find.FindFirstIn(m_base.c_str(), nullptr, c.filter); more;
             more = find.FindNext())
            found.insert(find.GetData().cFileName);
        EXPECT_EQ(c.names, found) << "filter " << c.filter;
    }

    FINDFILE find;
    // Three names fit the mask, but filter 0 lets just plain.txt through, so the size must be its
    // five bytes.
    ASSERT_TRUE(find.FindFirstIn(m_base.c_str(), "*.txt", 0));
    EXPECT_EQ(5u, find.GetData().nFileSizeLow);
    EXPECT_FALSE(find.IsFolder());
    // The second call checks that a finished search stays finished.
    EXPECT_FALSE(find.FindNext());
    EXPECT_FALSE(find.FindNext());
    // The same object takes a new search after the old one has ended.
    EXPECT_FALSE(find.FindFirst(At("none*").c_str(), FIND_ALL));
}

TEST_F(FolderOnDisk, EmptyFolder)
{
    MakeFolder("dir");
    EXPECT_TRUE(FPATH(At("dir").c_str()).IsEmptyFolder());
    // A hidden file counts as content, although a search with filter 0 would pass it over.
    MakeFile("dir\\hidden", "", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(FPATH(At("dir").c_str()).IsEmptyFolder());
    FPATH named;
    named.SetText(At("dir").c_str());   // with a name part it is no folder
    // The folder holds a file by now, yet the answer is true: a text that names no folder counts
    // as empty, like the empty path below. True alone therefore doesn't prove that a folder is
    // there.
    EXPECT_TRUE(named.IsEmptyFolder());
    EXPECT_TRUE(FPATH("").IsEmptyFolder());
}

TEST_F(FolderOnDisk, CreateFoldersParentsFirst)
{
    MakeFolder("a");
    STRARRAY created;
    bool madeAny = false;
    FPATH target(At("a\\b\\c").c_str());
    // "a" is there already, so just "a\b" and "a\b\c" are made and listed, the parent before its
    // child.
    ASSERT_TRUE(target.CreateFolders(nullptr, true, true, &madeAny, &created));
    EXPECT_TRUE(madeAny);
    ASSERT_EQ(2u, created.size());
    EXPECT_STREQ(At("a\\b").c_str(), *created.GetAt(0));
    EXPECT_STREQ(At("a\\b\\c").c_str(), *created.GetAt(1));
    EXPECT_TRUE(IsFolder(At("a\\b\\c")));

    // An existing folder is left alone.
    STRARRAY again;
    // madeAny is still true from the first call, so the check below proves that this call sets it
    // back to false.
    EXPECT_TRUE(target.CreateFolders(nullptr, false, true, &madeAny, &again));
    EXPECT_FALSE(madeAny);
    EXPECT_TRUE(again.empty());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(FolderOnDisk, CreateFoldersReports)
{
    MakeFile("file");
    const std::string missing = At("missing");
    // A file stands where the parent folder would have to be, so creating this folder can't
    // succeed.
    const std::string belowFile = At("file\\sub");
    struct CASE {
        std::string folder;
        bool create;
        std::string box;
    };
    const CASE cases[] = {
        {missing, false, "The directory \"" + missing + "\" does not exist."},
        {"", true, "No directory name has been specified."},
        {belowFile, true, "Unable to create directory \"" + belowFile + ".\" Invalid path."},
    };
    for (const CASE& c : cases) {
        m_boxes.Clear();
        // Starts as true to show that a failing call writes false.
        bool madeAny = true;
        EXPECT_FALSE(FPATH(c.folder.c_str()).CreateFolders(nullptr, c.create, true, &madeAny, nullptr));
        EXPECT_FALSE(madeAny);
        EXPECT_EQ(std::vector<std::string>{c.box}, m_boxes.Boxes()) << c.folder;
        // With the third argument false the same failure adds no box, so the count stays at one.
        // Both output pointers may be null.
        EXPECT_FALSE(FPATH(c.folder.c_str()).CreateFolders(nullptr, c.create, false, nullptr, nullptr));
        EXPECT_EQ(1u, m_boxes.Boxes().size());
    }
    EXPECT_FALSE(IsFolder(missing));
}

BOOL WINAPI RefuseCreateDirectory(LPCSTR, LPSECURITY_ATTRIBUTES)
{
    // The last error is set as Windows would set it, so that the denial can be told from the
    // "Invalid path." case above.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

TEST_F(FolderOnDisk, CreateFoldersAccessDenied)
{
    IMPCALLS calls = GetImpCalls();
    calls.CreateDirectoryA = RefuseCreateDirectory;
    const std::string folder = At("x\\y");
    bool made = false;
    {
        // The refusing table is in use just for this call; the former one is back before the
        // results are checked.
        const IMPCALLSWAP refusing(calls);
        made = FPATH(folder.c_str()).CreateFolders(nullptr, true, true, nullptr, nullptr);
    }

    EXPECT_FALSE(made);
    // Neither "x" nor "x\y" exists, but there is a single box and it names the full path that was
    // asked for, not the parent.
    EXPECT_EQ(std::vector<std::string>{"Unable to create directory \"" + folder + ".\" Access denied."},
              m_boxes.Boxes());
}

// Stands in for Windows, which refuses to remove a read-only folder.
BOOL WINAPI RemoveUnlessReadOnly(LPCSTR path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        // The plain Windows calls are used in this function. Going through the call table would
        // lead back to this fake.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return RemoveDirectoryA(path);
}

TEST_F(FolderOnDisk, RemoveFolder)
{
    MakeFolder("empty");
    MakeFolder("readonly");
    // The fake refuses a folder while this attribute is set, so a successful removal below proves
    // that RemoveFolder cleared it first.
    ASSERT_TRUE(SetFileAttributesA(At("readonly").c_str(), FILE_ATTRIBUTE_READONLY));
    MakeFolder("full");
    MakeFile("full\\file");

    IMPCALLS calls = GetImpCalls();
    calls.RemoveDirectoryA = RemoveUnlessReadOnly;
    // The results are kept in variables and checked after the scope, when the former calls are
    // back in use.
    bool removedEmpty = false, removedReadOnly = false, removedFull = false;
    {
        const IMPCALLSWAP likeWindows(calls);
        removedEmpty = RemoveFolder(nullptr, At("empty").c_str(), true);
        removedReadOnly = RemoveFolder(nullptr, At("readonly").c_str(), true);
        removedFull = RemoveFolder(nullptr, At("full").c_str(), true);
    }

    EXPECT_TRUE(removedEmpty);
    EXPECT_FALSE(IsFolder(At("empty")));
    EXPECT_TRUE(removedReadOnly);
    EXPECT_FALSE(IsFolder(At("readonly")));
    EXPECT_FALSE(removedFull);
    EXPECT_TRUE(IsFolder(At("full")));
    // One box for three removals: the folder that still holds a file is the one that reports.
    EXPECT_EQ(std::vector<std::string>{"Unable to remove the directory \"" + At("full") + ".\""},
              m_boxes.Boxes());

    // An empty name counts as success, with nothing to remove. A missing folder fails, but with
    // the last argument false it shows no box, so the count stays at one.
    EXPECT_TRUE(RemoveFolder(nullptr, "", true));
    EXPECT_FALSE(RemoveFolder(nullptr, At("missing").c_str(), false));
    EXPECT_EQ(1u, m_boxes.Boxes().size());
}

TEST_F(FolderOnDisk, TrueCasePathExpandsShortNames)
{
    MakeFolder("Long Folder Name");
    MakeFile("Long Folder Name\\Another Long File.txt");
    const std::string longPath = At("Long Folder Name\\Another Long File.txt");
    STR shortPath = GetShortPath(longPath.c_str());
    // This needs a volume that keeps short names. Without them the short path equals the long one,
    // and the test stops here instead of passing without having checked anything.
    ASSERT_STRNE(longPath.c_str(), shortPath);
    EXPECT_TRUE(FNAME(shortPath).GetFileName().IsShortName()) << shortPath;

    STR truePath;
    GetTrueCasePath(shortPath, truePath);
    EXPECT_STREQ(longPath.c_str(), truePath);

    // Case alone is no reason to replace; wildcards are never looked up.
    const std::string upper = At("LONG FOLDER NAME");
    GetTrueCasePath(upper.c_str(), truePath);
    EXPECT_STREQ(upper.c_str(), truePath);
    // The folder part is still in short form, so getting the text back unchanged shows that
    // nothing was expanded, not even the part before the wildcard.
    STR wildcard(FNAME(shortPath).GetFolder() + "\\*.txt");
    GetTrueCasePath(wildcard, truePath);
    EXPECT_STREQ(wildcard, truePath);

    // Null gives an empty text, and a path that can't be found comes back as it was given.
    EXPECT_STREQ("", GetShortPath(nullptr));
    EXPECT_STREQ(At("missing").c_str(), GetShortPath(At("missing").c_str()));
}

TEST_F(FolderOnDisk, ValidPaths)
{
    MakeFile("file.txt");
    struct CASE {
        std::string text;
        // Without this flag just the form counts: "C:\a\b" passes although nothing creates it,
        // while a wildcard or a missing root fails. A share path counts as rooted.
        bool mustExist;
        bool valid;
    };
    const CASE cases[] = {
        {m_base, true, true},
        {At("missing"), true, false},
        {"C:\\", true, true},
        {"C:\\a\\b", false, true},
        {"C:\\a?\\b", false, false},
        {"relative\\b", false, false},
        {"\\\\srv\\share\\x", false, true},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.valid, IsValidPath(c.text.c_str(), c.mustExist)) << c.text;

    EXPECT_TRUE(IsValidFilePath(At("file.txt").c_str(), true));
    EXPECT_TRUE(IsValidFilePath("C:\\dir\\file.txt", false));
    EXPECT_FALSE(IsValidFilePath("C:\\dir\\f|e", false));
    // The name is well formed; it fails because the folder that should hold it is missing.
    EXPECT_FALSE(IsValidFilePath(At("missing\\file.txt").c_str(), true));
}

TEST_F(FolderOnDisk, DiskSpace)
{
    // The space free for the caller is a value of its own because disk quotas can make it smaller
    // than the free space of the whole disk.
    ULONGLONG freeForCaller = 0, total = 0, free = 0;
    ASSERT_TRUE(IWSFOLDER(m_base.c_str()).GetDiskSpace(freeForCaller, total, free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    EXPECT_LE(freeForCaller, total);

    double space = -1;
    EXPECT_TRUE(IWSFOLDER(m_base.c_str()).GetFreeSpace(space));
    EXPECT_GT(space, 0);
    // The variable holds a positive number from the call above, so the 0 checked next must have
    // been written by the failing call.
    EXPECT_FALSE(IWSFOLDER(At("missing").c_str()).GetFreeSpace(space));
    EXPECT_EQ(0, space);
}

TEST(DriveLetter, TypeAndRoot)
{
    DRIVE drive;
    // The letter is taken from a lower-case path and kept in upper case, as the letter and the
    // root below show.
    drive.SetFromPath("c:\\windows");
    EXPECT_EQ('C', drive.GetLetter());
    EXPECT_TRUE(drive.IsFixed());
    EXPECT_FALSE(drive.IsCdRom());
    EXPECT_STREQ("C:\\", drive.GetRoot());
    EXPECT_GT(drive.GetFreeSpace(), 0);

    // Each drive's root is its own text.
    DRIVE other;
    other.SetLetter('q');
    // Copied before the other root is asked for. If both drives shared one buffer, a later call
    // could change the first text.
    STR root = drive.GetRoot();
    EXPECT_STREQ("Q:\\", other.GetRoot());
    EXPECT_STREQ("C:\\", root);
    // A letter without a drive behind it is accepted, but its type and its free space are 0.
    EXPECT_EQ(0, other.GetType());
    EXPECT_EQ(0, other.GetFreeSpace());

    // A character that is no letter clears the "Q" set before instead of leaving it in place.
    other.SetLetter('1');
    EXPECT_EQ(0, other.GetLetter());
    EXPECT_STREQ("", other.GetRoot());
    other.SetFromPath(nullptr);
    EXPECT_EQ(0, other.GetLetter());
    EXPECT_TRUE(IsDriveLetter('z'));
    // "@" comes directly before "A" in ASCII, so it catches a range check that starts one too low.
    EXPECT_FALSE(IsDriveLetter('@'));
}

TEST(SystemFolders, ComputedWhenMade)
{
    TEMPPATH temp;
    ASSERT_FALSE(temp.IsEmpty());
    // Windows returns the temporary path with a trailing backslash; TEMPPATH drops it.
    EXPECT_NE('\\', temp.LastChar());
    EXPECT_TRUE(temp.Exists(true)) << temp;

    WINDIR windows;
    EXPECT_STREQ(windows, GetWindowsFolder());
    EXPECT_STREQ(WINSYSDIR(), GetSystemFolder());
    EXPECT_TRUE(IsPathUnder(GetSystemFolder(), windows));
    EXPECT_TRUE(CWD().Exists(true));

    EXPECT_TRUE(IsPathUnder(FindOnSearchPath("notepad.exe"), windows));
    EXPECT_STREQ("", FindOnSearchPath("no-such-program-here.exe"));
    EXPECT_STREQ("", FindOnSearchPath(nullptr));
}

TEST_F(FolderOnDisk, ListNamesOfFilesOrFolders)
{
    MakeFile("plain.txt");
    MakeFile("hidden.txt", "", FILE_ATTRIBUTE_HIDDEN);
    MakeFile("other.dat");
    MakeFolder("sub");
    MakeFolder("hiddensub");
    // CreateDirectoryA takes no attributes, so the folder is hidden in a second step.
    SetFileAttributesA(At("hiddensub").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);

    struct CASE {
        // The first flag asks for files and the second for folders. With just the second set, the
        // folders come without any file, and with neither the list is empty. Hidden entries are
        // included in both kinds.
        bool all, withFolders;
        const char* mask;
        std::set<std::string> names;
    } const cases[] = {
        {true, true, nullptr, {"plain.txt", "hidden.txt", "other.dat", "sub", "hiddensub"}},
        {true, false, nullptr, {"plain.txt", "hidden.txt", "other.dat"}},
        {false, true, nullptr, {"sub", "hiddensub"}},
        {false, false, nullptr, {}},
        {true, true, "*.txt", {"plain.txt", "hidden.txt"}},
    };
    for (const CASE& c : cases) {
        STRARRAY names;
        // This entry isn't among the expected names, so a list that isn't cleared first fails the
        // row.
        names.AddText("left from before");
        FINDFILE find;
        const int count = find.ListNames(m_base.c_str(), names, c.all, c.withFolders, c.mask);
        std::set<std::string> found;
        for (STRARRAYITER it(names); it.More(); it.Next())
            found.insert(static_cast<LPCSTR>(*it.Current()));
        EXPECT_EQ(c.names, found) << c.all << c.withFolders;
        // A set swallows duplicates; comparing the count catches a name that was listed twice.
        EXPECT_EQ(static_cast<int>(c.names.size()), count);
    }

    FINDFILE find;
    ASSERT_TRUE(find.FindFirstIn(m_base.c_str(), "other.dat", 0));
    WIN32_FIND_DATAA data = {};
    find.CopyData(data);
    EXPECT_STREQ("other.dat", data.cFileName);
}

// Folder and mask meet at one backslash, whichever of them brings it.
TEST_F(FolderOnDisk, SearchPatternJoinsFolderAndMaskWithOneBackslash)
{
    MakeFile("other.dat");
    const std::string withSeparator = m_base + "\\";
    // The pairs bring no backslash, one from the folder, one from the mask, and one from both. The
    // folder texts belong to strings that outlive the table.
    const struct {
        const char* folder;
        const char* mask;
    } cases[] = {
        {m_base.c_str(), "other.dat"},
        {withSeparator.c_str(), "other.dat"},
        {m_base.c_str(), "\\other.dat"},
        {withSeparator.c_str(), "\\other.dat"},
    };
    for (const auto& c : cases) {
        FINDFILE find;
        ASSERT_TRUE(find.FindFirstIn(c.folder, c.mask, 0)) << c.folder << " + " << c.mask;
        EXPECT_STREQ("other.dat", find.GetData().cFileName);
    }
}

TEST_F(FolderOnDisk, RemoveFolderTreeTakesEverythingInside)
{
    MakeFolder("tree");
    MakeFolder("tree\\a");
    MakeFolder("tree\\a\\b");
    MakeFile("tree\\a\\b\\deep.txt", "x");
    // A read-only file can't be deleted as it stands, so this one checks that the removal lifts
    // the attribute.
    MakeFile("tree\\a\\readonly.txt", "x", FILE_ATTRIBUTE_READONLY);
    MakeFile("tree\\hidden.txt", "x", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(RemoveFolderTree(nullptr, At("tree").c_str(), true));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(At("tree").c_str()));
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // A missing tree is a failure here and raises one box, unlike the successful removal above.
    EXPECT_FALSE(RemoveFolderTree(nullptr, At("missing").c_str(), true));
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("Unable to remove the directory"));

    m_boxes.Clear();
    // A drive root, an empty text and null are refused without a box. Were "C:\" accepted, the
    // whole drive would be at stake, so the windows folder is checked afterwards.
    for (LPCSTR root : {"C:\\", "C:", "", static_cast<LPCSTR>(nullptr)})
        EXPECT_FALSE(RemoveFolderTree(nullptr, root, true)) << (root ? root : "null");
    EXPECT_TRUE(IsFolder("C:\\windows"));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(FolderOnDisk, RemoveFolderTreeLeavesWhatALinkedFolderPointsAt)
{
    MakeFolder("outside");
    MakeFile("outside\\keep.txt", "x");
    MakeFolder("tree");
    // Looked up: the headers offer it only to newer Windows targets.
    typedef BOOLEAN(WINAPI * CREATELINK)(LPCSTR link, LPCSTR target, DWORD flags);
    const CREATELINK createLink = reinterpret_cast<CREATELINK>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "CreateSymbolicLinkA")));
    const DWORD folderLink = 1;
    // The pointer is tested before it is called. Making a link can fail for lack of a privilege,
    // and then the test is skipped rather than failed.
    if (!createLink || !createLink(At("tree\\link").c_str(), At("outside").c_str(), folderLink))
        GTEST_SKIP() << "no folder links here: " << GetLastError();
    // The link has to go, or the tree couldn't be removed, but the removal must not go through it
    // to the file outside.
    EXPECT_TRUE(RemoveFolderTree(nullptr, At("tree").c_str(), true));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(At("tree").c_str()));
    EXPECT_EQ("x", TEMPFOLDER::Read(At("outside\\keep.txt")));
}

TEST_F(FolderOnDisk, CreateFolderTreeShowsNothing)
{
    EXPECT_TRUE(FPATH(At("x\\y\\z").c_str()).CreateFolderTree());
    EXPECT_TRUE(IsFolder(At("x\\y\\z")));
    // A folder that is already there counts as success.
    EXPECT_TRUE(FPATH(At("x").c_str()).CreateFolderTree());
    EXPECT_FALSE(FPATH(At("bad|name").c_str()).CreateFolderTree());
    EXPECT_FALSE(FPATH("").CreateFolderTree());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // "x" is a folder held as a file name and still counts as existing, so the kind doesn't matter
    // here.
    EXPECT_FALSE(FNAME(At("x").c_str()).NotExists());
    EXPECT_TRUE(FNAME(At("none").c_str()).NotExists());
}

std::string g_askedRoot;

// Answers "remote" for any root and notes which one was asked, so a test can check the root
// without a network.
UINT WINAPI RemoteDriveType(LPCSTR root)
{
    g_askedRoot = root ? root : "<null>";
    return DRIVE_REMOTE;
}

TEST(DriveRoots, OfDriveLettersAndShares)
{
    struct {
        const char* name;
        const char* driveRoot;
        const char* askedRoot;   // null: no root, nothing asked
    } const cases[] = {
        {"c:\\dir\\file", "c:\\", "c:\\"},
        {"D:", "D:\\", "D:\\"},
        {"\\\\server\\share\\dir\\file", "", "\\\\server\\share\\"},
        {"\\\\server\\share", "", "\\\\server\\share\\"},
        {"\\\\server", "", nullptr},
        {"dir\\file", "", nullptr},
        {"", "", nullptr},
    };
    IMPCALLS calls = GetImpCalls();
    calls.GetDriveTypeA = RemoteDriveType;
    IMPCALLSWAP swap(calls);
    for (const auto& c : cases) {
        EXPECT_STREQ(c.driveRoot, FNAME(c.name).GetDriveRoot()) << c.name;
        g_askedRoot = "<none>";
        EXPECT_EQ(c.askedRoot != nullptr, FNAME(c.name).IsOnDriveType(DRIVE_REMOTE)) << c.name;
        EXPECT_EQ(c.askedRoot ? c.askedRoot : "<none>", g_askedRoot) << c.name;
    }
}

TEST(DriveRoots, RealDriveTypesAndSpace)
{
    EXPECT_TRUE(FNAME("C:\\windows").IsOnDriveType(DRIVE_FIXED));
    EXPECT_FALSE(FNAME("C:\\windows").IsOnDriveType(DRIVE_REMOTE));

    DRIVE drive;
    drive.SetLetter('c');
    EXPECT_FALSE(drive.IsRemote());
    EXPECT_GT(drive.GetUsedSpace(), 0);
    double used = -1;
    EXPECT_TRUE(IWSFOLDER("C:\\windows").GetUsedSpace(used));
    EXPECT_GT(used, 0) << "the disk in use changes under the test: only its presence is checked";
    // As with the free space, a failing call returns false and sets the number to 0.
    EXPECT_FALSE(IWSFOLDER("Q:\\").GetUsedSpace(used));
    EXPECT_EQ(0, used);
}

TEST(ShortNames, BaseText)
{
    EXPECT_TRUE(IsShortNameBaseText("README"));
    EXPECT_TRUE(IsShortNameBaseText("12345678"));
    // Eight characters are the limit for the base of a short name: the line above has eight, this
    // one nine.
    EXPECT_FALSE(IsShortNameBaseText("123456789"));
    EXPECT_FALSE(IsShortNameBaseText("a b"));
    EXPECT_FALSE(IsShortNameBaseText(nullptr));
}

std::string g_tempFolderAsked;

UINT WINAPI NoTempFileName(LPCSTR folder, LPCSTR, UINT, LPSTR)
{
    g_tempFolderAsked = folder;
    // 0 is how GetTempFileNameA reports failure, so TEMPFILE has to make up a name by itself.
    return 0;
}

TEST(TempFile, UniqueNameInTheTemporaryFolder)
{
    const TEMPPATH temp;
    const TEMPFILE name;
    EXPECT_STREQ(temp, name.GetFolder());
    EXPECT_EQ(0, strncmp("CX", name.GetFileName(), 2)) << name;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(name)) << "not created unless asked";

    // With the second argument true the file is really created, so it opens below and is empty.
    // There is no fixture here to remove it; the test deletes it itself.
    const TEMPFILE created(temp, true);
    EXPECT_STRNE(name, created);
    EXPECT_STREQ(temp, created.GetFolder());
    HANDLE file = CreateFileA(created, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(0u, GetFileSize(file, nullptr));
    CloseHandle(file);
    DeleteFileA(created);
}

TEST(TempFile, OtherDrivesRootAndTheNameWhenTheSystemGivesNone)
{
    IMPCALLS calls = GetImpCalls();
    calls.GetTempFileNameA = NoTempFileName;
    IMPCALLSWAP swap(calls);
    const TEMPFILE other("q:\\some\\folder");
    // For a folder on another drive, that drive's root is asked for, not the folder itself.
    EXPECT_EQ("q:\\", g_tempFolderAsked);
    EXPECT_EQ(0, strncmp("C:\\IWS", other, 6)) << other;
    // "C:\IWS" has 6 characters, then come 5 digits and ".TMP" with 4, which makes 15. The digits
    // are therefore at positions 6 to 10.
    EXPECT_EQ(15, other.GetLength()) << other;
    EXPECT_STREQ(".TMP", other.Right(4));
    for (int i = 6; i < 11; ++i)
        EXPECT_TRUE(isdigit(static_cast<unsigned char>(other[i]))) << other;

    STR below = TEMPPATH();
    below.AppendPathPart("sub");
    const TEMPFILE sameDrive(below);
    EXPECT_STREQ(TEMPPATH(), g_tempFolderAsked.c_str()) << "the temporary folder's own drive";
}

TEST(SystemFolders, CurrentFolderOfADrive)
{
    const CWD current;
    // The first character of the current folder is its drive letter. Asking for that drive must
    // give the same folder, with the letter in either case.
    EXPECT_STREQ(current, CURRDIR(current[0]));
    EXPECT_STREQ(current, CURRDIR(static_cast<char>(tolower(current[0]))));
    EXPECT_STREQ("", CURRDIR('1'));
}

TEST_F(FolderOnDisk, ChangeNotificationOnAFolder)
{
    HANDLE change = ImpFindFirstChangeNotification(m_base.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(INVALID_HANDLE_VALUE, change);
    // The notification is closed before TearDown removes the watched folder.
    FindCloseChangeNotification(change);
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              ImpFindFirstChangeNotification(At("missing").c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
}

}  // namespace

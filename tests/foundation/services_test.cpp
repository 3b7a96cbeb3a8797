/*
 * Checks thin wrappers over Windows resources against the running system: embedded resources,
 * loaded libraries, kernel handles, a mutex and the shell's answers about files. Where a wrapper
 * says that something was opened or closed, the tests often ask Windows as well, through calls
 * such as GetModuleHandleA or GetHandleInformation. The library tests share one process, so
 * lz32.dll has to be gone again at the end of each test that loads it, or a later check for a null
 * module handle would fail. The shell tests with a fixture work on a real file made in the
 * temporary folder before each test and deleted after it.
 */
#include "foundation/dll.h"
#include "foundation/handleobject.h"
#include "foundation/resdata.h"
#include "foundation/shellfileinfo.h"
#include "foundation/version.h"
#include "tests/foundation/testids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

TEST(ResDataTest, ReadsBytesOfOwnResource)
{
    const RESDATA data(IDR_TEST_RESDATA, RT_RCDATA);
    ASSERT_TRUE(data.HasData());
    // The size is asserted before the bytes are looked at, because memcmp below reads ten bytes
    // whatever the resource holds.
    ASSERT_EQ(10u, data.GetSize());
    EXPECT_EQ(0, memcmp("0123456789", data.GetData(), 10));
}

TEST(ResDataTest, FindsResourcesByNameAndTypeText)
{
    const RESDATA data("TESTNAMED", "TESTDATA");
    ASSERT_TRUE(data.HasData());
    ASSERT_EQ(5u, data.GetSize());
    EXPECT_EQ(0, memcmp("named", data.GetData(), 5));
    // The type is part of the lookup: the same name under RT_RCDATA finds nothing.
    EXPECT_FALSE(RESDATA("TESTNAMED", RT_RCDATA).HasData());
    EXPECT_FALSE(RESDATA("NOTTHERE", "TESTDATA").HasData());
}

TEST(ResDataTest, MissingOrEmptyGivesNoData)
{
    for (UINT id : {UINT(IDR_TEST_EMPTY_RESDATA), UINT(IDS_TEST_NOT_THERE)}) {
        const RESDATA data(id, RT_RCDATA);
        EXPECT_FALSE(data.HasData()) << id;
        EXPECT_EQ(nullptr, data.GetData()) << id;
        EXPECT_EQ(0u, data.GetSize()) << id;
    }
}

// A library that is not otherwise loaded, asked for an entry it lacks.
class WANTSMISSINGENTRY : public DLL {
public:
    WANTSMISSINGENTRY() : DLL("lz32.dll") {}

protected:
    // A false result here must make Load fail and let the library go again, which the next test
    // checks.
    bool BindEntries() override { return GetProc("NoSuchEntryPoint") != nullptr; }
};

TEST(DllTest, MissingEntryPointLeavesItUnloaded)
{
    WANTSMISSINGENTRY library;
    EXPECT_FALSE(library.Load());
    EXPECT_FALSE(library.IsLoaded());
    // Asks the system, since IsLoaded could read false while the module was still mapped.
    EXPECT_EQ(nullptr, GetModuleHandleA("lz32.dll"));
    EXPECT_EQ(nullptr, library.GetProc("LZOpenFileA"));
}

TEST(DllTest, LoadsLooksUpAndUnloads)
{
    DLL library("lz32.dll");
    ASSERT_TRUE(library.Load());
    // A second Load succeeds without taking a second reference: the single Unload below is enough
    // to unmap the module.
    EXPECT_TRUE(library.Load());
    EXPECT_NE(nullptr, library.GetProc("LZOpenFileA"));
    EXPECT_EQ(nullptr, library.GetProc("NoSuchEntryPoint"));
    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(nullptr, GetModuleHandleA("lz32.dll"));
}

TEST(DllTest, MissingLibraryDoesNotLoad)
{
    DLL library("no-such-library.dll");
    EXPECT_FALSE(library.Load());
}

TEST(DllTest, DestructorUnloads)
{
    {
        DLL library("lz32.dll");
        ASSERT_TRUE(library.Load());
    }
    EXPECT_EQ(nullptr, GetModuleHandleA("lz32.dll"));
}

TEST(DllTest, User32BindsFlashWindowEx)
{
    USER32 user32;
    EXPECT_EQ(nullptr, user32.GetFlashWindowEx());
    ASSERT_TRUE(user32.Load());
    // Both pointers are cast to void* so that they compare and print as plain addresses, whatever
    // their function types.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "FlashWindowEx")),
              reinterpret_cast<void*>(user32.GetFlashWindowEx()));
}

TEST(DllTest, VersionFromDllGetVersion)
{
    DLL shell("shell32.dll");
    VERSION version;
    // No Load comes before this call, so GetVersion has to see to the loading itself.
    ASSERT_TRUE(shell.GetVersion(version));
    EXPECT_TRUE(version.IsSet());
    EXPECT_GE(version.GetMajor(), 4);
    EXPECT_EQ(0u, version.GetLS());
}

TEST(DllTest, NoDllGetVersionLeavesVersionUnset)
{
    DLL lz("lz32.dll");
    // Starts from a nonzero value, so that the checks show a failed call clearing the version and
    // not just leaving it alone.
    VERSION version(0x00010002, 0);
    EXPECT_FALSE(lz.GetVersion(version));
    EXPECT_FALSE(version.IsSet());
    EXPECT_FALSE(version.WasRead());
}

bool IsOpenHandle(HANDLE handle)
{
    DWORD flags = 0;
    // The call fails for a closed handle. Windows may reuse handle values, so ask before anything
    // else opens a new handle.
    return GetHandleInformation(handle, &flags) != FALSE;
}

// The event is manual-reset and starts unsignalled; once set it stays set through any number of
// waits.
HANDLE NewEvent() { return CreateEventA(nullptr, TRUE, FALSE, nullptr); }

TEST(HandleObjectTest, ClosesWhenReplacedAndDestroyed)
{
    const HANDLE first = NewEvent();
    const HANDLE second = NewEvent();
    {
        HANDLEOBJECT owner(first);
        // Resetting to the handle already held must not close it, or the owner would keep a dead
        // handle.
        owner.Reset(first);
        EXPECT_TRUE(IsOpenHandle(first));
        owner.Reset(second);
        EXPECT_FALSE(IsOpenHandle(first));
        EXPECT_EQ(second, owner.Get());
    }
    EXPECT_FALSE(IsOpenHandle(second));
}

TEST(HandleObjectTest, DetachAndMoveHandOwnershipOn)
{
    const HANDLE event = NewEvent();
    // Declared outside the block so that it outlives the moved-from owner, whose destructor must
    // leave the event open.
    HANDLEOBJECT moved;
    {
        HANDLEOBJECT owner(event);
        moved = std::move(owner);
        EXPECT_EQ(nullptr, owner.Get());
    }
    EXPECT_TRUE(IsOpenHandle(event));
    const HANDLE detached = moved.Detach();
    EXPECT_EQ(event, detached);
    EXPECT_FALSE(moved.IsValid());
    EXPECT_TRUE(IsOpenHandle(event));
    // After Detach no wrapper closes the event, so the test has to.
    CloseHandle(detached);
}

TEST(HandleObjectTest, WaitsOnTheHandle)
{
    HANDLEOBJECT event(NewEvent());
    EXPECT_EQ(WAIT_TIMEOUT, event.Wait(0));
    SetEvent(event.Get());
    EXPECT_EQ(WAIT_OBJECT_0, event.Wait(0));
    EXPECT_EQ(WAIT_FAILED, HANDLEOBJECT().Wait(0));
}

TEST(MutexTest, UnownedUntilTakenAndExcludesOthersWhileHeld)
{
    MUTEX mutex;
    ASSERT_TRUE(mutex.IsValid());
    // ReleaseMutex fails for a thread that does not own the mutex, so this shows that construction
    // does not take it.
    EXPECT_FALSE(mutex.Release());
    ASSERT_EQ(WAIT_OBJECT_0, mutex.Wait(0));

    DWORD otherThread = 0;
    // The wait needs another thread, because a mutex lets its owning thread in again and a wait
    // here would succeed.
    std::thread([&] { otherThread = mutex.Wait(0); }).join();
    EXPECT_EQ(WAIT_TIMEOUT, otherThread);

    EXPECT_TRUE(mutex.Release());
    std::thread([&] {
        otherThread = mutex.Wait(0);
        // Only the owning thread can release, and a thread that ended while holding the mutex
        // would leave it abandoned.
        mutex.Release();
    }).join();
    EXPECT_EQ(WAIT_OBJECT_0, otherThread);
}

struct FALLBACKCASE {
    LPCSTR path;
    LPCSTR typeName;
};

// Files that do not exist: the shell has nothing to say of them.
TEST(ShellFileInfoTest, TypeNameFallsBackToStringTable)
{
    // The extension is put in capitals before " File", so .zq9 gives "ZQ9 File". The dot in
    // "no.where" belongs to a folder and must not count as an extension.
    const FALLBACKCASE cases[] = {
        {"C:\\nowhere\\data.zq9", "ZQ9 File"},
        {"C:\\nowhere\\noextension", "File"},
        {"C:\\no.where\\noextension", "File"},
    };
    for (const FALLBACKCASE& c : cases) {
        STR typeName;
        SHELLFILEINFO(c.path, false).GetInfo(nullptr, nullptr, &typeName, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
        EXPECT_STREQ(c.typeName, typeName) << c.path;
    }
}

class ShellFileInfoFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathA(MAX_PATH, temp));
        m_folder = temp;
        m_folder.RemoveTrailingChar('\\');
        m_folder.AppendPathPart("shell file info");
        // The result is not asserted, because a folder left by an earlier run will do; without any
        // folder the file creation below fails.
        CreateDirectoryA(m_folder, nullptr);
        m_path = m_folder;
        m_path.AppendPathPart("Long Report Name.txt");
        const HANDLE file = CreateFileA(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
    }

    void TearDown() override
    {
        // The file goes first, since RemoveDirectoryA removes only empty folders.
        DeleteFileA(m_path);
        RemoveDirectoryA(m_folder);
    }

    STR m_folder;
    STR m_path;
};

TEST_F(ShellFileInfoFileTest, NameFormsAndShortPath)
{
    STR displayName, displayPath, shortPath, shortFolder;
    // Both start at values the test does not expect, so the checks prove that GetInfo wrote them.
    int nameForm = -1;
    bool capitalised = true;
    SHELLFILEINFO(m_path, false).GetInfo(&displayPath, &displayName, nullptr, nullptr, nullptr,
                                         &shortPath, &shortFolder, &nameForm, &capitalised);
    ASSERT_FALSE(displayName.IsEmpty());
    // Whether the shell shows extensions is a user setting, so the expected form follows from the
    // name returned, and the next check allows just the two possible names.
    const int expected = strcmp(displayName, "Long Report Name.txt") == 0
                             ? SHELLFILEINFO::NAME_WHOLE
                             : SHELLFILEINFO::NAME_WITHOUT_EXTENSION;
    EXPECT_STREQ(expected == SHELLFILEINFO::NAME_WHOLE ? "Long Report Name.txt" : "Long Report Name",
                 displayName);
    EXPECT_EQ(expected, nameForm);
    EXPECT_FALSE(capitalised);

    const STR tail = STR("\\") + displayName;
    EXPECT_STREQ(tail, displayPath.Right(tail.GetLength())) << displayPath;

    char expectedShort[MAX_PATH];
    // A volume may keep no short names, so the expected path comes from the system and not from a
    // fixed 8.3 text.
    ASSERT_NE(0u, GetShortPathNameA(m_path, expectedShort, MAX_PATH));
    STR upper(expectedShort);
    upper.MakeUpper();
    EXPECT_STREQ(upper, shortPath);
    EXPECT_STREQ(upper.Left(upper.ReverseFind('\\')), shortFolder);
}

TEST_F(ShellFileInfoFileTest, IconsAreTheCallersCopies)
{
    HICON small = nullptr;
    HICON shell = nullptr;
    SHELLFILEINFO(m_path, false).GetInfo(nullptr, nullptr, nullptr, &small, &shell, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, small);
    ASSERT_NE(nullptr, shell);
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(small, &info));
    // GetIconInfo creates both bitmaps for the caller, who must delete them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_TRUE(DestroyIcon(shell));
}

TEST_F(ShellFileInfoFileTest, FolderNeedNotExist)
{
    STR missing = m_folder;
    missing.AppendPathPart("not made");
    SHELLFILEINFO info(missing, true);
    ASSERT_TRUE(info.Query(SHGFI_DISPLAYNAME | SHGFI_TYPENAME));
    EXPECT_STREQ("not made", info.GetRecord().szDisplayName);
    EXPECT_NE('\0', info.GetRecord().szTypeName[0]);
}

} // namespace

/*
 * Runs the Imp wrappers on real files, folders, ini files and registry keys, first without a
 * process token and then with a made-up one. WrapperTest provides the scratch folder and key;
 * TokenWrapperTest adds fake impersonate and revert calls and watched doors, which note their use
 * in g_doors and pass on to the real calls in g_real. The thread's impersonation state at the
 * moment a door is called tells whether the wrapper switched in time. Some tests put a further
 * swap on top of the fixture's to make single doors fail or find nothing.
 */
#include "foundation/impwrappers.h"

#include "foundation/impersonation.h"

#include "tests/support/seamswap.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

const char SCRATCHKEY[] = "Software\\CollidexTests\\ImpWrappers";

// The scratch key holds at most one level of sub-keys.
void DeleteScratchKey()
{
    // The child goes first, because RegDeleteKeyA does not delete a key that still has sub-keys on
    // Windows NT. The results are ignored, as either key may be absent.
    RegDeleteKeyA(HKEY_CURRENT_USER, STR(SCRATCHKEY) + "\\Child");
    RegDeleteKeyA(HKEY_CURRENT_USER, SCRATCHKEY);
}

// A scratch folder under the temporary folder and a scratch registry key under
// HKEY_CURRENT_USER, both removed afterwards.
class WrapperTest : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathA(sizeof temp, temp));
        folder = temp;
        folder.AppendPathPart("ImpWrappersTest");
        // The folder may remain from a run that was cut short, so a failure here is no error. The
        // scratch key is deleted for the same reason: RegistryRoundTrip expects to create it anew.
        CreateDirectoryA(folder, nullptr);
        DeleteScratchKey();
    }

    void TearDown() override
    {
        SetProcessToken(INVALID_HANDLE_VALUE);
        // RemoveDirectoryA takes only empty folders, so these names must cover the files the tests
        // leave behind, and sub has to go before the folder that holds it.
        for (LPCSTR name : {"a.txt", "b.txt", "c.txt", "test.ini"})
            DeleteFileA(InFolder(name));
        RemoveDirectoryA(InFolder("sub"));
        RemoveDirectoryA(folder);
        DeleteScratchKey();
    }

    STR InFolder(LPCSTR name) const
    {
        // The part is appended to a copy, so folder itself keeps its value from call to call.
        STR path(folder);
        path.AppendPathPart(name);
        return path;
    }

    STR folder;
};

TEST_F(WrapperTest, FileContentRoundTrip)
{
    STR name = InFolder("a.txt");
    HANDLE file = ImpCreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD done = 0;
    EXPECT_TRUE(ImpWriteFile(file, "hello", 5, &done, nullptr));
    EXPECT_EQ(5u, done);
    EXPECT_EQ(0u, ImpSetFilePointer(file, 0, nullptr, FILE_BEGIN));
    char buffer[8] = {};
    // Eight bytes are asked for and five exist, which is a success with done set to 5. The zeroed
    // buffer supplies the terminator that the string comparison needs.
    EXPECT_TRUE(ImpReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(5u, done);
    EXPECT_STREQ("hello", buffer);
    // SetEndOfFile cuts at the current position, so moving to 2 first turns the five-byte file
    // into one of two bytes.
    EXPECT_EQ(2u, ImpSetFilePointer(file, 2, nullptr, FILE_BEGIN));
    EXPECT_TRUE(ImpSetEndOfFile(file));
    EXPECT_EQ(2u, ImpGetFileSize(file, nullptr));
    EXPECT_TRUE(ImpCloseHandle(file));

    EXPECT_TRUE(ImpCopyFile(name, InFolder("b.txt"), TRUE));
    // The TRUE asks the copy to fail if the target exists, so the same call that just worked now
    // has to fail, with the error still readable through GetLastError.
    EXPECT_FALSE(ImpCopyFile(name, InFolder("b.txt"), TRUE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
    EXPECT_TRUE(ImpMoveFileEx(InFolder("b.txt"), InFolder("c.txt"), 0));
    EXPECT_TRUE(ImpSetFileAttributes(InFolder("c.txt"), FILE_ATTRIBUTE_READONLY));
    EXPECT_NE(0u, ImpGetFileAttributes(InFolder("c.txt")) & FILE_ATTRIBUTE_READONLY);
    // A read-only file cannot be deleted, so the attribute is taken off before the delete.
    EXPECT_TRUE(ImpSetFileAttributes(InFolder("c.txt"), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(ImpDeleteFile(InFolder("c.txt")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ImpGetFileAttributes(InFolder("c.txt")));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(WrapperTest, FoldersAndNamesRoundTrip)
{
    EXPECT_TRUE(ImpCreateDirectory(InFolder("sub"), nullptr));
    EXPECT_NE(0u, ImpGetFileAttributes(InFolder("sub")) & FILE_ATTRIBUTE_DIRECTORY);

    char created[MAX_PATH];
    // With 0 as the number, the call picks a unique name and creates the file, so there is
    // something to move in the next step.
    ASSERT_NE(0u, ImpGetTempFileName(folder, "imp", 0, created));
    EXPECT_EQ(0, strncmp(created, folder, folder.GetLength()));
    EXPECT_TRUE(ImpMoveFileEx(created, InFolder("a.txt"), MOVEFILE_REPLACE_EXISTING));

    WIN32_FIND_DATAA found;
    HANDLE find = ImpFindFirstFile(InFolder("*"), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    int names = 0;
    // The first entry is already in found when the loop starts, hence the test at the end. The
    // order of entries is not fixed and "." and ".." turn up as well, so the loop adds 1 only for
    // the two known names.
    do {
        names += strcmp(found.cFileName, "a.txt") == 0 || strcmp(found.cFileName, "sub") == 0;
    } while (ImpFindNextFile(find, &found));
    // The error must be read before ImpFindClose, which could change it.
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    EXPECT_TRUE(ImpFindClose(find));
    EXPECT_EQ(2, names);

    char full[MAX_PATH];
    LPSTR filePart = nullptr;
    // The "sub\.." part is resolved away, and filePart points into full at its last component.
    EXPECT_NE(0u, ImpGetFullPathName(InFolder("sub\\..\\a.txt"), sizeof full, full, &filePart));
    EXPECT_STREQ(InFolder("a.txt"), full);
    EXPECT_STREQ("a.txt", filePart);
    char shortPath[MAX_PATH];
    EXPECT_NE(0u, ImpGetShortPathName(full, shortPath, sizeof shortPath));
    char searched[MAX_PATH];
    // The name "a" has no extension, so ".txt" is appended and the search finds a.txt.
    EXPECT_NE(0u, ImpSearchPath(folder, "a", ".txt", sizeof searched, searched, nullptr));
    EXPECT_STREQ(full, searched);

    EXPECT_TRUE(ImpRemoveDirectory(InFolder("sub")));
    EXPECT_FALSE(ImpRemoveDirectory(InFolder("sub")));
    EXPECT_EQ(static_cast<DWORD>(DRIVE_FIXED), ImpGetDriveType("C:\\"));
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    EXPECT_TRUE(ImpGetDiskFreeSpace("C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                    &totalClusters));
    EXPECT_NE(0u, bytesPerSector);
}

TEST_F(WrapperTest, ProfileRoundTrip)
{
    STR ini = InFolder("test.ini");
    EXPECT_TRUE(ImpWritePrivateProfileString("Section", "Key", "Value", ini));
    char value[32];
    // The returned length leaves out the terminator: 5 for "Value", and 4 for the default "none"
    // when the key is missing.
    EXPECT_EQ(5u, ImpGetPrivateProfileString("Section", "Key", "", value, sizeof value, ini));
    EXPECT_STREQ("Value", value);
    EXPECT_EQ(4u, ImpGetPrivateProfileString("Section", "Missing", "none", value, sizeof value, ini));
    EXPECT_STREQ("none", value);
}

TEST_F(WrapperTest, RegistryRoundTrip)
{
    HKEY key;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, ImpRegCreateKeyEx(HKEY_CURRENT_USER, SCRATCHKEY, 0, nullptr, 0,
                                               KEY_ALL_ACCESS, nullptr, &key, &disposition));
    // This holds only because SetUp deleted any scratch key that was there before.
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    const DWORD number = 42;
    EXPECT_EQ(ERROR_SUCCESS, ImpRegSetValueEx(key, "Number", 0, REG_DWORD,
                                              reinterpret_cast<const BYTE*>(&number), sizeof number));
    HKEY child;
    ASSERT_EQ(ERROR_SUCCESS, ImpRegCreateKeyEx(key, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                               &child, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, ImpRegCloseKey(child));

    DWORD subKeys = 0, values = 0;
    EXPECT_EQ(ERROR_SUCCESS, ImpRegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr,
                                                nullptr, &values, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1u, subKeys);
    EXPECT_EQ(1u, values);

    DWORD read = 0, type = 0, size = sizeof read;
    EXPECT_EQ(ERROR_SUCCESS, ImpRegQueryValueEx(key, "Number", nullptr, &type,
                                                reinterpret_cast<LPBYTE>(&read), &size));
    EXPECT_EQ(42u, read);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);

    char name[32];
    // The length goes in as the buffer size and comes back as the length of the name, 5 for
    // "Child". It has to be set again before the next call, or that call would be told of a buffer
    // of 5 characters.
    DWORD nameLength = sizeof name;
    EXPECT_EQ(ERROR_SUCCESS, ImpRegEnumKeyEx(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("Child", name);
    nameLength = sizeof name;
    // There is one sub-key, at index 0, so index 1 is already past the end.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, ImpRegEnumKeyEx(key, 1, name, &nameLength, nullptr, nullptr, nullptr, nullptr));
    nameLength = sizeof name;
    EXPECT_EQ(ERROR_SUCCESS, ImpRegEnumValue(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("Number", name);

    EXPECT_EQ(ERROR_SUCCESS, ImpRegDeleteValue(key, "Number"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, ImpRegDeleteValue(key, "Number"));
    EXPECT_EQ(ERROR_SUCCESS, ImpRegDeleteKey(key, "Child"));
    EXPECT_EQ(ERROR_SUCCESS, ImpRegCloseKey(key));
    EXPECT_EQ(ERROR_SUCCESS, ImpRegOpenKeyEx(HKEY_CURRENT_USER, SCRATCHKEY, 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_SUCCESS, ImpRegCloseKey(key));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              ImpRegOpenKeyEx(HKEY_CURRENT_USER, "Software\\CollidexTests\\Missing", 0, KEY_READ, &key));
}

// With a made-up process token (Wine has no service to give one): fake
// impersonate/revert calls, the revert clobbering the thread's last error as a
// real one may, and doors that note whether they ran impersonating.

struct DOORLOG {
    int impersonations;
    int reverts;
    int asImpersonating;   // door calls made while impersonating
    int asProcess;         // door calls made as the process
    HKEY lastRoot;         // the key the last watched registry door was given
    // Counts successful opens directly under HKEY_USERS, the root that holds the users' hives.
    int hiveOpens;
    int hiveCloses;
    // The hive key opened last, by which WatchedCloseKey recognises its closing.
    HKEY hive;
};
DOORLOG g_doors;
IMPCALLS g_real;

void NoteDoor()
{
    // The state is read before the door passes its call on, so it is the one the real call runs
    // under.
    if (NTSECPROCDATA::ThreadData().IsImpersonating())
        ++g_doors.asImpersonating;
    else
        ++g_doors.asProcess;
}

BOOL WINAPI FakeImpersonate(HANDLE)
{
    ++g_doors.impersonations;
    return TRUE;
}

BOOL WINAPI ClobberingRevert()
{
    ++g_doors.reverts;
    // Puts a success over whatever error the door left, so a wrapper that reads or keeps the error
    // only after reverting loses it.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI WatchedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped)
{
    NoteDoor();
    return g_real.ReadFile(file, buffer, size, done, overlapped);
}

BOOL WINAPI WatchedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped)
{
    NoteDoor();
    return g_real.WriteFile(file, buffer, size, done, overlapped);
}

BOOL WINAPI WatchedCloseHandle(HANDLE handle)
{
    NoteDoor();
    return g_real.CloseHandle(handle);
}

// Watches the creation of the scratch key only (the hive search creates keys too).
LONG WINAPI WatchedCreateKey(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                             REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                             LPDWORD disposition)
{
    // Other creations, such as the hive search's marker keys, pass through uncounted, so one
    // scratch key gives a count of exactly 1.
    if (strcmp(subKey, SCRATCHKEY) == 0) {
        NoteDoor();
        g_doors.lastRoot = key;
    }
    return g_real.RegCreateKeyExA(key, subKey, reserved, keyClass, options, access, security, result,
                                  disposition);
}

LONG WINAPI WatchedEnumKey(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                           LPSTR keyClass, LPDWORD classLength, PFILETIME lastWrite)
{
    g_doors.lastRoot = key;
    return g_real.RegEnumKeyExA(key, index, name, nameLength, reserved, keyClass, classLength, lastWrite);
}

LONG WINAPI WatchedOpenKey(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    LONG status = g_real.RegOpenKeyExA(key, subKey, options, access, result);
    // The key is known only once the real open has succeeded, so the note comes after the call.
    if (key == HKEY_USERS && status == ERROR_SUCCESS) {
        ++g_doors.hiveOpens;
        g_doors.hive = *result;
    }
    return status;
}

LONG WINAPI WatchedCloseKey(HKEY key)
{
    // Until a hive has been opened this is null, so closing other keys does not count.
    if (key == g_doors.hive)
        ++g_doors.hiveCloses;
    return g_real.RegCloseKey(key);
}

LONG WINAPI NoUsers(HKEY, DWORD, LPSTR, DWORD)
{
    // Ends the enumeration of users at its first step, so the hive search finds no one.
    return ERROR_NO_MORE_ITEMS;
}

class TokenWrapperTest : public WrapperTest {
protected:
    void SetUp() override
    {
        // The base comes first, so the scratch folder and key are prepared before any door is
        // watched. The real calls are saved before the swap, because the watched doors forward to
        // them, and the token is set once the fakes are in place.
        WrapperTest::SetUp();
        g_doors = DOORLOG();
        g_real = GetImpCalls();
        calls = g_real;
        calls.ImpersonateLoggedOnUser = &FakeImpersonate;
        calls.RevertToSelf = &ClobberingRevert;
        calls.ReadFile = &WatchedReadFile;
        calls.WriteFile = &WatchedWriteFile;
        calls.CloseHandle = &WatchedCloseHandle;
        calls.RegCreateKeyExA = &WatchedCreateKey;
        calls.RegEnumKeyExA = &WatchedEnumKey;
        calls.RegOpenKeyExA = &WatchedOpenKey;
        calls.RegCloseKey = &WatchedCloseKey;
        m_watched.emplace(calls);
        SetProcessToken(FAKETOKEN);
    }

    void TearDown() override
    {
        // The real doors are back before the base class drops the token and cleans up.
        m_watched.reset();
        WrapperTest::TearDown();
    }

    // Creates the scratch key through HKEY_CURRENT_USER.
    LONG CreateScratchKey()
    {
        HKEY key;
        LONG status = ImpRegCreateKeyEx(HKEY_CURRENT_USER, SCRATCHKEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                                        nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS)
            ImpRegCloseKey(key);
        return status;
    }

    // Kept as a member so that a test can change single doors and swap the table in again with the
    // fixture's other fakes intact.
    IMPCALLS calls;
    std::optional<IMPCALLSWAP> m_watched;
};

// Opening under the token records the handle, and later calls with it switch to the token by
// themselves. Write, read and close are the watched doors, which makes 3; create and set-pointer
// are not watched. After the close the handle is forgotten, so the value would not impersonate if
// it came up again.
TEST_F(TokenWrapperTest, AFileOpenedOnAFixedDriveIsUsedAsTheTokenUntilClosed)
{
    HANDLE file = ImpCreateFile(InFolder("a.txt"), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    NTSECPROCDATA& data = NTSECPROCDATA::ThreadData();
    EXPECT_TRUE(data.HasHandle(file));
    EXPECT_FALSE(data.IsImpersonating());
    DWORD done = 0;
    char buffer[4];
    EXPECT_TRUE(ImpWriteFile(file, "abc", 3, &done, nullptr));
    ImpSetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ImpReadFile(file, buffer, 3, &done, nullptr));
    EXPECT_TRUE(ImpCloseHandle(file));
    EXPECT_EQ(3, g_doors.asImpersonating);
    EXPECT_EQ(0, g_doors.asProcess);
    EXPECT_FALSE(data.HasHandle(file));
    EXPECT_FALSE(data.IsImpersonating());
    EXPECT_EQ(g_doors.impersonations, g_doors.reverts);
}

TEST_F(TokenWrapperTest, CurrentUserCallsReachTheUsersHive)
{
    ASSERT_EQ(ERROR_SUCCESS, CreateScratchKey());
    EXPECT_EQ(1, g_doors.asImpersonating);
    // The door was given the mapped hive key in place of HKEY_CURRENT_USER. That key was opened
    // for this one call and closed after it.
    EXPECT_NE(HKEY_CURRENT_USER, g_doors.lastRoot);
    EXPECT_EQ(1, g_doors.hiveOpens);
    EXPECT_EQ(1, g_doors.hiveCloses);
    HKEY key;
    // Read directly, without a wrapper: the mapped hive is the same user's, so the key also shows
    // up under the predefined root.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, SCRATCHKEY, 0, KEY_READ, &key));
    RegCloseKey(key);
}

// If the search finds no hive, the call falls back to the process and the unmapped root instead of
// failing. Equal counts show that the impersonating done for the search was undone.
TEST_F(TokenWrapperTest, WithoutAHiveCurrentUserCallsRunAsTheProcess)
{
    calls.RegEnumKeyA = &NoUsers;
    // Lies on top of the fixture's swap and ends with the test body, before TearDown removes the
    // one below it.
    const IMPCALLSWAP withoutUsers(calls);
    ASSERT_EQ(ERROR_SUCCESS, CreateScratchKey());
    EXPECT_EQ(0, g_doors.asImpersonating);
    EXPECT_EQ(1, g_doors.asProcess);
    EXPECT_EQ(HKEY_CURRENT_USER, g_doors.lastRoot);
    EXPECT_FALSE(NTSECPROCDATA::ThreadData().IsImpersonating());
    EXPECT_EQ(g_doors.impersonations, g_doors.reverts);
}

// The first call opens the hive and the following ones reuse it, so the counts stay at one open
// and no close inside the loop. The call that reports the end of the keys closes it.
TEST_F(TokenWrapperTest, AWalkOverCurrentUserKeepsOneMappedKeyToItsEnd)
{
    char name[256];
    DWORD index = 0;
    DWORD length = sizeof name;
    while (ImpRegEnumKeyEx(HKEY_CURRENT_USER, index, name, &length, nullptr, nullptr, nullptr,
                           nullptr) == ERROR_SUCCESS) {
        EXPECT_EQ(1, g_doors.hiveOpens);
        EXPECT_EQ(0, g_doors.hiveCloses);
        ++index;
        // The call has replaced length with the length of the name it returned, so the full buffer
        // size is set again.
        length = sizeof name;
    }
    // At least two keys are needed, otherwise the walk would not show that the key is kept between
    // calls.
    EXPECT_GT(index, 1u);
    EXPECT_EQ(1, g_doors.hiveOpens);
    EXPECT_EQ(1, g_doors.hiveCloses);
}

// Doors that fail as Windows may, for the callers of the wrappers.
LONG WINAPI DeniedOpenKey(HKEY, LPCSTR, DWORD, REGSAM, PHKEY)
{
    return ERROR_ACCESS_DENIED;
}

HANDLE WINAPI SharingViolation(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
    // The error is set as the real call would set it, before the return, for the wrapper to carry
    // past the revert.
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
}

// Registry calls return their status, while file calls leave it in GetLastError. With the token
// the revert runs between the failing door and the caller and sets the error to success, so the
// file check passes only if the wrapper preserves the error.
TEST_F(TokenWrapperTest, AFailingDoorReachesTheCallerWithItsError)
{
    calls.RegOpenKeyExA = &DeniedOpenKey;
    calls.CreateFileA = &SharingViolation;
    const IMPCALLSWAP failing(calls);
    for (bool token : {false, true}) {
        SCOPED_TRACE(token ? "with a token" : "without a token");
        SetProcessToken(token ? FAKETOKEN : INVALID_HANDLE_VALUE);
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_ACCESS_DENIED, ImpRegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key));
        // Cleared first, so that an error left by an earlier call cannot satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(INVALID_HANDLE_VALUE, ImpCreateFile(InFolder("a.txt"), GENERIC_READ, 0, nullptr,
                                                      OPEN_ALWAYS, 0, nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    }
    // Shows that the pass with the token did go through the revert that overwrites the error.
    EXPECT_GT(g_doors.reverts, 0);
}

}  // namespace

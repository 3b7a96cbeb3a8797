// The ground of every test that changes the machine: the snapshot of the
// prefix sees registry and file changes and nothing else, the fault swap
// fails exactly the change asked for, and nothing restarts the machine.
#include "foundation/impwrappers.h"
#include "foundation/restart.h"
#include "tests/support/machinefault.h"
#include "tests/support/prefixsnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// Checks the helpers that other tests lean on when they change registry and files.
// PREFIXSNAPSHOT::Take runs before and after a real change, and DifferenceFrom turns the two into
// lines of text starting with + or -, which the tests count and search. MACHINEFAULT, while in
// scope, counts the changes made through the Imp wrappers and can fail one chosen by its number
// and kind. The tests remove the files and keys they make, since these live in the same prefix
// that other tests use.
const char KEY[] = "Software\\SnapshotProbe";

void WriteFileText(const char* path, const char* text)
{
    // Binary mode writes the text unchanged, so "12345" is 5 bytes on disk and the sizes in the
    // snapshot lines can be foretold.
    FILE* file = fopen(path, "wb");
    ASSERT_NE(nullptr, file);
    fputs(text, file);
    fclose(file);
}

}  // namespace

TEST(PrefixSnapshotTest, SeesRegistryAndFileChangesAndTheirUndoing)
{
    // Made before the first snapshot, so the folder itself is no part of the difference.
    CreateDirectoryA("C:\\probe", nullptr);
    const PREFIXSNAPSHOT before = PREFIXSNAPSHOT::Take({"C:\\probe"});

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    // The size of 5 counts the terminator of "text".
    RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("text"), 5);
    RegCloseKey(key);
    WriteFileText("C:\\probe\\made.txt", "12345");

    const std::string difference = PREFIXSNAPSHOT::Take({"C:\\probe"}).DifferenceFrom(before);
    // HKEY_CURRENT_USER is a view of the user's own key under HKEY_USERS, so the change is listed
    // there.
    EXPECT_NE(std::string::npos, difference.find("+ reg HKEY_USERS\\S-1-5-21-0-0-0-1000\\Software\\SnapshotProbe\n"))
        << difference;
    EXPECT_NE(std::string::npos,
              difference.find("+ reg HKEY_USERS\\S-1-5-21-0-0-0-1000\\Software\\SnapshotProbe | \"Name\"=\"text\"\n"))
        << difference;
    EXPECT_NE(std::string::npos, difference.find("+ file C:\\probe\\made.txt 5 ")) << difference;
    // Exactly three lines: the key, its value and the file. A fourth would mean that something
    // unrelated was picked up.
    EXPECT_EQ(3, std::count(difference.begin(), difference.end(), '\n')) << difference;

    RegDeleteKeyA(HKEY_CURRENT_USER, KEY);
    DeleteFileA("C:\\probe\\made.txt");
    EXPECT_EQ("", PREFIXSNAPSHOT::Take({"C:\\probe"}).DifferenceFrom(before));
    RemoveDirectoryA("C:\\probe");
}

TEST(PrefixSnapshotTest, AChangedFileOfTheSameSizeDiffers)
{
    WriteFileText("C:\\same-size.txt", "abc");
    const PREFIXSNAPSHOT before = PREFIXSNAPSHOT::Take({"C:"});
    WriteFileText("C:\\same-size.txt", "abd");
    const std::string difference = PREFIXSNAPSHOT::Take({"C:"}).DifferenceFrom(before);
    // A changed file gives two lines, its old state with - and its new one with +. The size is 3
    // in both, so something other than the size must tell them apart.
    EXPECT_EQ(2, std::count(difference.begin(), difference.end(), '\n')) << difference;
    EXPECT_NE(std::string::npos, difference.find("- file C:\\same-size.txt 3 ")) << difference;
    EXPECT_NE(std::string::npos, difference.find("+ file C:\\same-size.txt 3 ")) << difference;
    DeleteFileA("C:\\same-size.txt");
}

TEST(MachineFaultTest, FailsTheNthChangeOnlyAndCountsEveryOne)
{
    HKEY key = nullptr;
    // Created before any MACHINEFAULT exists, so it does not count towards the numbers below.
    ASSERT_EQ(ERROR_SUCCESS, ImpRegCreateKeyEx(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                               &key, nullptr));
    const DWORD one = 1;
    {
        // Fails the second registry change: "a" is the first and succeeds, "b" is refused, "c" is
        // the third and succeeds. The refused one counts too, which makes 3.
        MACHINEFAULT fault(2, MCHANGE_REGISTRY);
        EXPECT_EQ(ERROR_SUCCESS, ImpRegSetValueEx(key, "a", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4));
        EXPECT_EQ(ERROR_WRITE_FAULT,
                  ImpRegSetValueEx(key, "b", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4));
        EXPECT_EQ(ERROR_SUCCESS, ImpRegSetValueEx(key, "c", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4));
        // Reading changes nothing and is not counted.
        DWORD type = 0;
        // The missing value also shows that the refused write never reached the registry.
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, ImpRegQueryValueEx(key, "b", nullptr, &type, nullptr, nullptr));
        // A file change is of another kind.
        EXPECT_TRUE(ImpCreateDirectory("C:\\fault-probe", nullptr));
        EXPECT_EQ(3u, fault.Changes());
        EXPECT_TRUE(fault.Failed());
    }
    {
        // Without arguments it fails nothing and counts both kinds: one folder, two values and one
        // key removed make 4, while closing the key adds none.
        MACHINEFAULT count;
        ImpRemoveDirectory("C:\\fault-probe");
        ImpRegDeleteValue(key, "a");
        ImpRegDeleteValue(key, "c");
        ImpRegCloseKey(key);
        ImpRegDeleteKey(HKEY_CURRENT_USER, KEY);
        EXPECT_EQ(4u, count.Changes());
        EXPECT_FALSE(count.Failed());
        EXPECT_EQ(std::to_string(MCHANGE_FILE) + " C:\\fault-probe", count.Log().front());
    }
}

TEST(MachineFaultTest, FileCreationCountsButReadingDoesNot)
{
    MACHINEFAULT fault(1, MCHANGE_FILE);
    // Opening for reading must not use up the one failure, which is meant for the creation below.
    HANDLE read = ImpCreateFile("C:\\windows\\win.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, read);
    ImpCloseHandle(read);
    EXPECT_EQ(INVALID_HANDLE_VALUE, ImpCreateFile("C:\\refused.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                                  nullptr));
    // Read at once, before another call can replace the error code.
    EXPECT_EQ(static_cast<DWORD>(ERROR_WRITE_FAULT), GetLastError());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\refused.txt"));
}

TEST(RestartTest, NoTestRestartsTheMachine)
{
    MACHINEFAULT count;
    // The request comes back as false, yet it is counted as one change, so a test can see that a
    // restart was asked for.
    EXPECT_FALSE(RestartSystem(EWX_REBOOT | EWX_FORCE));
    EXPECT_EQ(1u, count.Changes());
}

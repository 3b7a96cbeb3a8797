// Pending installs in a throwaway prefix, with user keys made by the test
// and a runner that stands in for the apply context: a first logon inherits
// "<pending>"'s entries, a named user's entries run for that user only, a
// failed entry stays, a gone file's entry goes, an unapply entry deletes its
// file, and the Startup shortcuts go once nothing is pending.
#include "foundation/regkey.h"
#include "install/pendingfiles.h"
#include "install/shtct.h"
#include "install/userrecords.h"
#include "packagefiles/regapply.h"
#include "tests/support/seamswap.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <set>
#include <string>
#include <vector>

namespace {

const char WORK[] = "C:\\Pending";
const char PACKAGE_ID[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

SYSTEMTIME Now(bool)
{
    return SystemTimeOf(2024, 3, 9, 14, 5, 7);
}

std::string CurrentUser()
{
    char name[256] = "";
    DWORD length = sizeof name;
    GetUserNameA(name, &length);
    return name;
}

std::string Path(const std::string& name)
{
    return std::string(WORK) + "\\" + name;
}

void WriteFileText(const std::string& path)
{
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The paths of user's pending entries.
std::set<std::string> PendingPaths(LPCSTR user)
{
    const STR keyPath = GetUserRecordKeyPath(RECORD_PENDING_FILES, user);
    SSTRARRAY names;
    CREGKEY(&keyPath, false, true).EnumValueNames(names);
    std::set<std::string> paths;
    for (unsigned i = 0; i < names.size(); ++i) {
        STIME time;
        bool apply = false;
        STR path;
        if (ParsePendingEntry(names.GetText(int(i)), time, apply, path))
            paths.insert(std::string(path));
    }
    return paths;
}

void RecordUserSpecific(const std::string& unapplyPath, const char* packagePath)
{
    const STR keyPath = GetUserSpecificFilesKeyPath();
    const STR name(unapplyPath.c_str());
    CREGVAL(&keyPath, &name, true, false)
        .SetString(FormatUserSpecificRecord(STIME(Now(true)), 1234, PACKAGE_ID, packagePath), true);
}

// Records each call; fails for the paths in failing.
class FAKERUNNER : public PENDINGRUNNER {
public:
    bool ApplyUserPart(HWND, LPCSTR path, LPCSTR packageId, LPCSTR packagePath, BASEYIELDER*) override
    {
        calls.push_back(std::string("apply ") + path + " " + packageId + " " + packagePath);
        return failing.count(path) == 0;
    }
    bool Unapply(HWND, LPCSTR path, BASEYIELDER*) override
    {
        calls.push_back(std::string("unapply ") + path);
        return failing.count(path) == 0;
    }

    std::vector<std::string> calls;
    std::set<std::string> failing;
};

class PendingFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CreateDirectoryA(WORK, nullptr);
        ForgetPendingShortcutCleanup();
    }
    void TearDown() override
    {
        for (const char* name : {"a.qzr", "b.qzr", "c.qzr", "u.qzr"})
            DeleteFileA(Path(name).c_str());
        RemoveDirectoryA(WORK);
        DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright");
        CoUninitialize();
    }

    const CLOCKSWAP m_clock{Now};
};

TEST_F(PendingFilesTest, AFirstLogonInheritsTheEntriesOfPending)
{
    const std::string a = Path("a.qzr");
    WriteFileText(a);
    RecordUserSpecific(a, "C:\\Packages\\tool.exe");
    ASSERT_TRUE(AddPendingEntry(PENDING_USER, a.c_str(), true));
    ASSERT_EQ(std::set<std::string>{}, PendingPaths(""));

    FAKERUNNER runner;
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_EQ(std::vector<std::string>{"apply " + a + " " + PACKAGE_ID + " C:\\Packages\\tool.exe"}, runner.calls);
    EXPECT_EQ(std::set<std::string>{}, PendingPaths(""));
    EXPECT_EQ(std::set<std::string>{a}, PendingPaths(PENDING_USER));

    // A user with a key of its own inherits nothing again.
    runner.calls.clear();
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_TRUE(runner.calls.empty());
}

TEST_F(PendingFilesTest, ANamedUsersEntriesRunForThatUserOnly)
{
    const std::string b = Path("b.qzr");
    WriteFileText(b);
    RecordUserSpecific(b, "C:\\Packages\\tool.exe");
    ASSERT_TRUE(AddPendingEntry("bob", b.c_str(), true));
    ASSERT_TRUE(AddPendingEntry("", Path("none.qzr").c_str(), true));

    FAKERUNNER runner;
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "bob", nullptr, runner));
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_EQ(std::set<std::string>{b}, PendingPaths("bob"));

    EXPECT_TRUE(ProcessPendingFiles(nullptr, CurrentUser().c_str(), nullptr, runner));
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_EQ(std::set<std::string>{b}, PendingPaths("bob"));
    EXPECT_EQ(std::set<std::string>{}, PendingPaths(""));
}

TEST_F(PendingFilesTest, AFailedEntryStaysUntilItSucceeds)
{
    const std::string a = Path("a.qzr");
    const std::string c = Path("c.qzr");
    const std::string u = Path("u.qzr");
    for (const std::string& path : {a, c, u})
        WriteFileText(path);
    RecordUserSpecific(a, "C:\\Packages\\a.exe");
    ASSERT_TRUE(AddPendingEntry("", a.c_str(), true));
    ASSERT_TRUE(AddPendingEntry("", c.c_str(), true));   // no "User-Specific Files" record
    ASSERT_TRUE(AddPendingEntry("", u.c_str(), false));

    FAKERUNNER runner;
    runner.failing = {a, u};
    EXPECT_FALSE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_EQ((std::set<std::string>{a, c, u}), PendingPaths(""));
    EXPECT_TRUE(Exists(u));

    runner.failing.clear();
    RecordUserSpecific(c, "C:\\Packages\\c.exe");
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_EQ(std::set<std::string>{}, PendingPaths(""));
    EXPECT_FALSE(Exists(u));
    EXPECT_TRUE(Exists(a));
}

std::string LinkIn(const STR& folder)
{
    return std::string(folder) + "\\" + PENDING_SHORTCUT_NAME;
}

TEST_F(PendingFilesTest, TheStartupShortcutsGoOnceNothingIsPending)
{
    STR common;
    ASSERT_TRUE(GetCommonStartupFolder(common));
    char own[MAX_PATH] = "";
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, own, CSIDL_STARTUP, TRUE));
    ASSERT_TRUE(CreatePendingShortcut(common, "C:\\windows\\system32\\IWPNDFLS.EXE"));
    ASSERT_TRUE(CreatePendingShortcut(own, "C:\\windows\\system32\\IWPNDFLS.EXE"));
    std::unique_ptr<SHTCT> link = LoadShortcutFile(LinkIn(common).c_str(), false);
    ASSERT_TRUE(link);
    EXPECT_STREQ("/ApplyPending", link->m_arguments);
    EXPECT_STRCASEEQ("C:\\windows\\system32\\IWPNDFLS.EXE", link->m_targetPath);

    ASSERT_TRUE(AddPendingEntry(PENDING_USER, Path("gone.qzr").c_str(), true));
    FAKERUNNER runner;
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_FALSE(Exists(LinkIn(own)));
    EXPECT_TRUE(Exists(LinkIn(common)));

    DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright");
    ForgetPendingShortcutCleanup();
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_FALSE(Exists(LinkIn(common)));
}

}  // namespace

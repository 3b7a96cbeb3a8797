// Pending installs in a throwaway prefix, with user keys made by the test
// and a runner that stands in for the apply context: a first logon inherits
// "<pending>"'s entries, a named user's entries run for that user only, a
// failed entry stays, a gone file's entry goes, an unapply entry deletes its
// file, and the Startup shortcuts go once nothing is pending. The program
// and its shortcuts placed: only where administrators alone can change it,
// in the all-users Startup folder or, without one, in the other profiles'.
#include "foundation/fname.h"
#include "foundation/folderaccess.h"
#include "foundation/knownfolders.h"
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "foundation/sysfolders.h"
#include "install/pendingfiles.h"
#include "install/shtct.h"
#include "install/userrecords.h"
#include "packagefiles/regapply.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/presentedos.h"
#include "tests/support/seamswap.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <shlobj.h>

#include <set>
#include <string>
#include <vector>

namespace {

// TearDown deletes only a.qzr, b.qzr, c.qzr and u.qzr before it removes this folder, and
// RemoveDirectoryA refuses a folder that still holds something. A test that writes a file of
// another name here has to add it to that list.
const char WORK[] = "C:\\Pending";
const char PACKAGE_ID[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

// The clock of PendingFilesTest, put in place by its m_clock member. It gives the same time
// whatever its argument, so the stamps in records and entries do not depend on when the test runs.
SYSTEMTIME Now(bool)
{
    return SystemTimeOf(2024, 3, 9, 14, 5, 7);
}

// The name comes from the same account the tests run under, so passing it to ProcessPendingFiles
// means the same user as passing "".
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

// Makes an empty file, or empties one already there. The handle is closed at once, because share
// mode 0 would keep everyone else from opening the file while it lived.
void WriteFileText(const std::string& path)
{
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

// True for a folder as well as for a file, since only a failed attribute query counts as missing.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The paths of user's pending entries.
std::set<std::string> PendingPaths(LPCSTR user)
{
    // Each pending entry is a value name below the user's key, not value data, so the names are
    // read and parsed. Time and apply flag are dropped: an apply and an unapply entry for the same
    // path would show up here as one. Names that do not parse are left out.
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

// Writes the record that links an unapply file to its package. ProcessPendingFiles needs it to
// give the runner the package's id and path: an apply entry without such a record fails before the
// runner is called, as c.qzr does in AFailedEntryStaysUntilItSucceeds.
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
    // The call is noted before its outcome is decided, so a failed attempt shows in calls too.
    // Tests compare the whole text, with path, id and package path parted by single spaces.
    bool ApplyUserPart(HWND, LPCSTR path, LPCSTR packageId, LPCSTR packagePath, BASEYIELDER*) override
    {
        calls.push_back(std::string("apply ") + path + " " + packageId + " " + packagePath);
        return failing.count(path) == 0;
    }
    // Leaves the file alone even when it reports success. A file that is gone after a run was
    // therefore deleted by ProcessPendingFiles, not by this runner.
    bool Unapply(HWND, LPCSTR path, BASEYIELDER*) override
    {
        calls.push_back(std::string("unapply ") + path);
        return failing.count(path) == 0;
    }

    std::vector<std::string> calls;
    // Matched by exact text, upper and lower case included, so a path has to be put in just as the
    // pending entry holds it.
    std::set<std::string> failing;
};

class PendingFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Creating and loading shell links needs COM on this thread; the CoUninitialize in
        // TearDown pairs with this call.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CreateDirectoryA(WORK, nullptr);
        // The state of the shortcut cleanup belongs to the process and not to a fixture object, so
        // it is dropped before each test. Otherwise the order of the tests could decide whether a
        // later run still looks at the shortcuts.
        ForgetPendingShortcutCleanup();
    }
    void TearDown() override
    {
        for (const char* name : {"a.qzr", "b.qzr", "c.qzr", "u.qzr"})
            DeleteFileA(Path(name).c_str());
        RemoveDirectoryA(WORK);
        // The pending entries and the user-specific records both live below this key, so one
        // deletion keeps a test's records from reaching the next one.
        DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright");
        CoUninitialize();
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the fixed
    // time holds for the whole test.
    const CLOCKSWAP m_clock{Now};
};

TEST_F(PendingFilesTest, AFirstLogonInheritsTheEntriesOfPending)
{
    const std::string a = Path("a.qzr");
    WriteFileText(a);
    RecordUserSpecific(a, "C:\\Packages\\tool.exe");
    // The entry goes under PENDING_USER, and the check after it makes sure that the current user,
    // written as "", has none yet. What the run then does for that user can only come from
    // inheriting.
    ASSERT_TRUE(AddPendingEntry(PENDING_USER, a.c_str(), true));
    ASSERT_EQ(std::set<std::string>{}, PendingPaths(""));

    FAKERUNNER runner;
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_EQ(std::vector<std::string>{"apply " + a + " " + PACKAGE_ID + " C:\\Packages\\tool.exe"}, runner.calls);
    EXPECT_EQ(std::set<std::string>{}, PendingPaths(""));
    // Only the user's own copy is used up. The entry under PENDING_USER stays, so that other users
    // can still inherit it at their first logon.
    EXPECT_EQ(std::set<std::string>{a}, PendingPaths(PENDING_USER));

    // A user with a key of its own inherits nothing again.
    runner.calls.clear();
    // The entry under PENDING_USER is still there, yet no call follows: having a key is what stops
    // the inheriting, even when that key is empty. A run with nothing to do returns true.
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_TRUE(runner.calls.empty());
}

TEST_F(PendingFilesTest, ANamedUsersEntriesRunForThatUserOnly)
{
    const std::string b = Path("b.qzr");
    WriteFileText(b);
    RecordUserSpecific(b, "C:\\Packages\\tool.exe");
    ASSERT_TRUE(AddPendingEntry("bob", b.c_str(), true));
    // none.qzr is never written, so a run that handles this entry drops it without calling the
    // runner. That makes it a marker for whose entries a run has touched.
    ASSERT_TRUE(AddPendingEntry("", Path("none.qzr").c_str(), true));

    FAKERUNNER runner;
    // The name is not that of the user running the test, so the call succeeds without doing
    // anything and bob's entry waits for his own logon. The test relies on not being run under an
    // account of that name.
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "bob", nullptr, runner));
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_EQ(std::set<std::string>{b}, PendingPaths("bob"));

    // The real account name leads to the same entries as "": the entry for none.qzr is gone
    // afterwards, while bob's is still there.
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
    // The three entries fail for different reasons: a and u because the runner refuses them, c
    // because it has no record. One run returns false and keeps all three, and u's file stays
    // because its unapply did not succeed.
    EXPECT_FALSE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_EQ((std::set<std::string>{a, c, u}), PendingPaths(""));
    EXPECT_TRUE(Exists(u));

    // The second run finds each reason removed: the runner accepts all paths and c now has its
    // record. Nothing is added to the pending entries again, so it also shows that the kept ones
    // were still usable.
    runner.failing.clear();
    RecordUserSpecific(c, "C:\\Packages\\c.exe");
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_EQ(std::set<std::string>{}, PendingPaths(""));
    EXPECT_FALSE(Exists(u));
    // Only an unapply entry takes its file with it. An applied one leaves the file, which is still
    // needed to uninstall later.
    EXPECT_TRUE(Exists(a));
}

// The folder must come without a trailing backslash, because one is put in here.
std::string LinkIn(const STR& folder)
{
    return std::string(folder) + "\\" + PENDING_SHORTCUT_NAME;
}

TEST_F(PendingFilesTest, TheStartupShortcutsGoOnceNothingIsPending)
{
    STR common;
    ASSERT_TRUE(GetCommonStartupFolder(common));
    char own[MAX_PATH] = "";
    // TRUE makes the folder if the profile lacks it, so that CreatePendingShortcut has a place to
    // write to.
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, own, CSIDL_STARTUP, TRUE));
    ASSERT_TRUE(CreatePendingShortcut(common, "C:\\windows\\system32\\IWPNDFLS.EXE"));
    ASSERT_TRUE(CreatePendingShortcut(own, "C:\\windows\\system32\\IWPNDFLS.EXE"));
    std::unique_ptr<SHTCT> link = LoadShortcutFile(LinkIn(common).c_str(), false);
    ASSERT_TRUE(link);
    EXPECT_STREQ("/ApplyPending", link->m_arguments);
    EXPECT_STRCASEEQ("C:\\windows\\system32\\IWPNDFLS.EXE", link->m_targetPath);

    // gone.qzr is never made. The user inherits the entry, it is dropped because its file is
    // missing, and with nothing left for this user the user's own shortcut goes. The common one
    // stays, since PENDING_USER still has the entry for others.
    ASSERT_TRUE(AddPendingEntry(PENDING_USER, Path("gone.qzr").c_str(), true));
    FAKERUNNER runner;
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_FALSE(Exists(LinkIn(own)));
    EXPECT_TRUE(Exists(LinkIn(common)));

    // Deleting the key leaves nothing pending for anyone, which is the condition for the common
    // shortcut to go. The cleanup state of the first run is dropped as well, so that the second
    // run looks again.
    DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright");
    ForgetPendingShortcutCleanup();
    EXPECT_TRUE(ProcessPendingFiles(nullptr, "", nullptr, runner));
    EXPECT_FALSE(Exists(LinkIn(common)));
}

const int SELF_INSTALLING_SETTINGS = 15;
const char SHELL_FOLDERS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// FALSE only asks and makes no folder. When the lookup finds nothing the result is empty, as path
// starts out empty.
std::string ShellFolder(int csidl)
{
    char path[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE);
    return path;
}

// The folder's access list as SDDL, to be given back later.
std::string AccessListOf(const std::string& path)
{
    DWORD needed = 0;
    // The first call has no buffer and is made only for the size, which it leaves in needed.
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    // DWORD elements give the alignment a security descriptor needs. The size is rounded up with
    // one element to spare: 21 bytes become (21 + 3) / 4 + 1 = 7 elements, and 0 bytes still give
    // a buffer of one.
    std::vector<DWORD> buffer((needed + 3) / 4 + 1);
    LPSTR text = nullptr;
    if (!GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, buffer.data(), needed, &needed) ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorA(buffer.data(), SDDL_REVISION_1,
                                                              DACL_SECURITY_INFORMATION, &text, nullptr))
        return std::string();
    // The text is copied before LocalFree releases it. An empty result means that the list could
    // not be read, which OpenToEveryone checks before it changes anything.
    const std::string sddl = text;
    LocalFree(text);
    return sddl;
}

bool SetAccessList(const std::string& path, const std::string& sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    // Replaces the access list only; owner and group stay. The result is held in a variable
    // because the descriptor has to be freed on success and failure alike.
    const BOOL set = SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set != FALSE;
}

// SYSTEM and the administrators get full access. Everyone (WD) gets 0x1301bf, which is read,
// write, execute and delete, without the rights to change the access list or the owner. OICI hands
// each entry on to files and subfolders.
const char EVERYONE_MAY_CHANGE[] = "D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;WD)";

// Puts the pending-files program and its links; takes away what it put and
// gives back the access lists and shell folder values a test changed.
class PendingProgramTest : public testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override
    {
        // Undone backwards: if a folder was opened twice, the second saved list is already the
        // open one, and the list saved first has to be set last.
        for (auto it = m_accessLists.rbegin(); it != m_accessLists.rend(); ++it)
            SetAccessList(it->first, it->second);
        if (!m_commonStartup.empty())
            RegSetValueExA(ShellFoldersKey(), "Common Startup", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(m_commonStartup.c_str()), DWORD(m_commonStartup.size() + 1));
        // The setting is where the installed program's path is found, so it is read and the file
        // deleted before the setting is emptied. Emptying both settings makes the next test
        // install from scratch.
        const STR program = GetSettingString(SELF_INSTALLING_SETTINGS, "Pending Path", "");
        if (!program.IsEmpty())
            DeleteFileA(program);
        SetSettingString(SELF_INSTALLING_SETTINGS, "Pending Path", "");
        SetSettingString(SELF_INSTALLING_SETTINGS, "Last Pending Version", "");
        for (const std::string& link : m_links)
            DeleteFileA(link.c_str());
        for (const std::string& folder : m_folders)
            RemoveFolderTree(nullptr, folder.c_str(), false);
        if (m_shellFolders)
            RegCloseKey(m_shellFolders);
        CoUninitialize();
    }

    // Opened at first use and kept until TearDown closes it. The rights cover reading, deleting
    // and writing back a value, which is all the fixture does with it.
    HKEY ShellFoldersKey()
    {
        if (!m_shellFolders)
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &m_shellFolders);
        return m_shellFolders;
    }
    void OpenToEveryone(const std::string& folder)
    {
        // The old list is saved before the new one is set, and an unreadable one stops here, so no
        // folder is changed that TearDown could not give back.
        m_accessLists.emplace_back(folder, AccessListOf(folder));
        ASSERT_FALSE(m_accessLists.back().second.empty());
        ASSERT_TRUE(SetAccessList(folder, EVERYONE_MAY_CHANGE));
    }
    void RemoveCommonStartup()
    {
        char value[MAX_PATH] = "";
        // One byte less than the zeroed buffer holds, so the text ends with a zero even if the
        // value was stored without one.
        DWORD size = sizeof value - 1;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(ShellFoldersKey(), "Common Startup", nullptr, nullptr,
                                                  reinterpret_cast<BYTE*>(value), &size));
        m_commonStartup = value;
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueA(ShellFoldersKey(), "Common Startup"));
    }
    // Makes folder and the folders above it, to be removed after the test
    // (from top, when given).
    std::string MakeFolder(const std::string& folder, const std::string& top = std::string())
    {
        SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr);
        // What is remembered is the topmost folder to remove. For alice's Startup folder that is
        // her whole profile; removing only the Startup folder would leave its parents behind.
        m_folders.push_back(top.empty() ? folder : top);
        return folder;
    }
    std::string ExpectLink(const std::string& folder, const STR& program)
    {
        const std::string path = LinkIn(STR(folder.c_str()));
        // Remembered before anything is checked, so that TearDown deletes the shortcut even when
        // its target or arguments turn out wrong.
        m_links.push_back(path);
        std::unique_ptr<SHTCT> link = LoadShortcutFile(path.c_str(), false);
        EXPECT_TRUE(link) << path;
        if (link) {
            EXPECT_STRCASEEQ(program, link->m_targetPath);
            EXPECT_STREQ("/ApplyPending", link->m_arguments);
        }
        return path;
    }

    MSGRECORDER m_boxes;

private:
    std::vector<std::pair<std::string, std::string>> m_accessLists;
    std::string m_commonStartup;
    HKEY m_shellFolders = nullptr;
    std::vector<std::string> m_links;
    std::vector<std::string> m_folders;
};

TEST_F(PendingProgramTest, TheProgramGoesWhereOnlyAdministratorsCanChangeIt)
{
    STR program, folder;
    ASSERT_TRUE(InstallPendingProgram(nullptr, program, folder));
    // Success shows no message box. The checks after it pin the first choice of folder, the
    // setting that remembers the program, and the all-users shortcut; with that one in place the
    // user's own Startup folder gets none.
    EXPECT_EQ(0u, m_boxes.Count());
    EXPECT_STRCASEEQ(PROGRAMDIR(), folder);
    EXPECT_STRCASEEQ(folder + "\\IWPNDFLS.EXE", program);
    EXPECT_TRUE(OnlyAdministratorsCanChange(folder));
    EXPECT_TRUE(FNAME(program).Exists(true));
    EXPECT_STREQ(program, GetSettingString(SELF_INSTALLING_SETTINGS, "Pending Path", ""));
    ExpectLink(ShellFolder(CSIDL_COMMON_STARTUP), program);
    EXPECT_FALSE(Exists(LinkIn(STR(ShellFolder(CSIDL_STARTUP).c_str()))));
}

TEST_F(PendingProgramTest, ACopyWhereEveryoneMayWriteIsNotUsed)
{
    const std::string open = MakeFolder("C:\\Open Tools");
    OpenToEveryone(open);
    const std::string planted = open + "\\IWPNDFLS.EXE";
    WriteFileText(planted);
    SetSettingString(SELF_INSTALLING_SETTINGS, "Pending Path", planted.c_str());
    // With so high a version on record, the planted copy gives no reason to be replaced for its
    // age. Its folder's access list is what has to rule it out, and the program goes to PROGRAMDIR
    // instead.
    SetSettingString(SELF_INSTALLING_SETTINGS, "Last Pending Version", "65536.0");

    STR program, folder;
    ASSERT_TRUE(InstallPendingProgram(nullptr, program, folder));
    EXPECT_STRCASEEQ(PROGRAMDIR(), folder);
    EXPECT_STRCASENE(planted.c_str(), program);
    ExpectLink(ShellFolder(CSIDL_COMMON_STARTUP), program);
}

TEST_F(PendingProgramTest, NoFolderForAdministratorsAloneFailsWithAClearMessage)
{
    // Opens the four folders the program could go to. The install must then give up with one
    // message, and must neither fall back to the root of C: nor leave a shortcut to a program that
    // was not placed.
    for (const STR& folder : {STR(PROGRAMDIR()), STR(COMMONDIR()), STR(GetSystemFolder()), STR(GetWindowsFolder())})
        OpenToEveryone(std::string(folder));
    STR program, folder;
    EXPECT_FALSE(InstallPendingProgram(nullptr, program, folder));
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_NE(std::string::npos, m_boxes.LastText().find("only administrators can change")) << m_boxes.LastText();
    EXPECT_FALSE(Exists("C:\\IWPNDFLS.EXE"));
    EXPECT_FALSE(Exists(LinkIn(STR(ShellFolder(CSIDL_COMMON_STARTUP).c_str()))));
}

TEST_F(PendingProgramTest, WithoutTheAllUsersStartupEveryOtherProfileGetsTheShortcut)
{
    const std::string ownProfile = ShellFolder(CSIDL_PROFILE);
    const std::string ownStartup = ShellFolder(CSIDL_STARTUP);
    ASSERT_EQ(0, _strnicmp(ownProfile.c_str(), ownStartup.c_str(), ownProfile.size()));
    const std::string relativeStartup = ownStartup.substr(ownProfile.size());
    const std::string profiles = ownProfile.substr(0, ownProfile.rfind('\\'));
    const std::string alice = MakeFolder(profiles + "\\alice" + relativeStartup, profiles + "\\alice");
    // bob has the folder under fixed names instead of this system's own path, and carol has no
    // Startup folder at all, so the three profiles cover both ways of finding one and finding
    // none.
    const std::string bob =
        MakeFolder(profiles + "\\bob\\START MENU\\PROGRAMS\\STARTUP", profiles + "\\bob");
    const std::string carol = MakeFolder(profiles + "\\carol");
    RemoveCommonStartup();

    STR program, folder;
    ASSERT_TRUE(InstallPendingProgram(nullptr, program, folder));
    ExpectLink(alice, program);
    ExpectLink(bob, program);
    // The own profile is left out, for the shortcut is meant for the users who have not yet had
    // the package applied.
    EXPECT_FALSE(Exists(LinkIn(STR(ownStartup.c_str()))));
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA((carol + "\\*").c_str(), &entry);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    int entries = 0;
    do
        ++entries;
    while (FindNextFileA(find, &entry));
    FindClose(find);
    // FindFirstFileA lists . and .. too, so a count of two means that no Startup folder was made
    // for carol.
    EXPECT_EQ(2, entries) << "carol's profile holds only . and ..";
}

TEST_F(PendingProgramTest, OnWindows9xTheDefaultAllUsersStartupGetsTheShortcutToo)
{
    // The top folder given is START MENU, so that TearDown removes all three levels and nothing
    // else in the Windows folder.
    const std::string allUsers =
        MakeFolder(std::string(GetWindowsFolder()) + "\\START MENU\\PROGRAMS\\STARTUP",
                   std::string(GetWindowsFolder()) + "\\START MENU");
    RemoveCommonStartup();
    // From here on the code under test sees Windows 98. With no registry value for the all-users
    // Startup folder, it has to find the one in the Windows folder by its default path.
    PRESENTEDOS os;
    os.PresentWindows98();
    STR program, folder;
    ASSERT_TRUE(InstallPendingProgram(nullptr, program, folder));
    ExpectLink(allUsers, program);
}

}  // namespace

// The install engine end to end in a throwaway prefix: a package the
// product's writer made of a setup's changes is installed through an apply
// context and judged from outside (files read with plain calls, the
// registry with reg.exe, the INI file by Python's configparser in the
// installengine_ini_configparser test); a fault at any change of the
// install, or a cancel at any poll, leaves the machine as it was.
#include "foundation/logfile.h"
#include "foundation/restart.h"
#include "foundation/settings.h"
#include "foundation/yielder.h"
#include "install/applyctx.h"
#include "install/installengine.h"
#include "install/pendingfiles.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"
#include "packagefiles/wkstnrq.h"
#include "tests/install/scriptedprompts.h"
#include "tests/installengine/testmachine.h"
#include "tests/support/machinefault.h"
#include "tests/support/outsidereg.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const int DIRECTORIES = 4;
const char INI_OUTPUT[] = "Y:\\tests\\installengine\\output\\apptest.ini";

STR TestProduct()
{
    return "Install Engine Tests";
}

// A yielder that says stop from its n-th poll on (0: never).
class STOPAT : public BASEYIELDER {
public:
    explicit STOPAT(unsigned stopAt) : m_stopAt(stopAt) {}
    void Cancel() override { m_cancelled = true; }
    bool Continue() override
    {
        ++m_polls;
        return !m_cancelled && (m_stopAt == 0 || m_polls < m_stopAt);
    }
    unsigned Polls() const { return m_polls; }

private:
    unsigned m_stopAt;
    unsigned m_polls = 0;
    bool m_cancelled = false;
};

int Install(int rollbackMode, BASEYIELDER* yielder = nullptr)
{
    APPLYCTX context(nullptr, PACKAGE_PATH, yielder);
    context.SetShowErrors(false);
    context.SetRollbackMode(rollbackMode);
    int code = -1;
    context.Apply(&code);
    return code;
}

// A new, empty package at path, saved by the caller.
std::unique_ptr<IWFILE> CreatePackage(const char* path)
{
    int result = 0;
    return std::unique_ptr<IWFILE>(
        OpenIWFile(nullptr, path, IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
}

std::string LogText()
{
    CloseLogFile();
    const std::string text = ReadFileBytes(static_cast<LPCSTR>(GetDefaultLogPath()));
    DeleteFileA(GetDefaultLogPath());
    return text;
}

class InstallEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const PRODUCTNAMESWAP product(TestProduct);
        MakeTestPackage();
    }

    void SetUp() override
    {
        SetSettingString(DIRECTORIES, "Unapply Folder", UNAPPLY_FOLDER);
        SetMachineBefore();
        LogText();
        m_before = ReadTestMachine();
    }

    void TearDown() override
    {
        SetMachineBefore();
        RemoveUserRecords();
    }

    const PRODUCTNAMESWAP m_product{TestProduct};
    SCRIPTEDPROMPTS m_prompts;
    std::vector<std::string> m_before;
};

}  // namespace

TEST_F(InstallEngineTest, ThePackageLandsInEveryFolderTheRegistryAndTheIniAndTextFiles)
{
    ASSERT_EQ(APPLY_OK, Install(ROLLBACK_KEEP));
    const std::string log = LogText();

    EXPECT_EQ(3000u, ReadFileBytes(WindowsFolder() + "\\AppTest\\win.dat").size());
    EXPECT_EQ(20000u, ReadFileBytes(SystemFolder() + "\\apptest.dll").size());
    EXPECT_EQ(50000u, ReadFileBytes(std::string(PROGRAM_FOLDER) + "\\bin\\app.exe").size());
    EXPECT_EQ("new text, longer", ReadFileBytes(std::string(PROGRAM_FOLDER) + "\\replaced.txt"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((std::string(PROGRAM_FOLDER) + "\\obsolete.txt").c_str()));
    EXPECT_EQ("@echo off\r\nSET PATH=C:\\WINDOWS\r\nSET APPTEST=1\r\n", ReadFileBytes(TextFilePath()));
    EXPECT_NE("", ReadFileBytes(ShortcutPath()));
    // Python's configparser reads the INI file (installengine_ini_configparser).
    EXPECT_TRUE(CopyFileA(IniPath().c_str(), INI_OUTPUT, FALSE));

    auto machine = QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\AppTest");
    EXPECT_EQ("REG_SZ a text", machine["|Text"]);
    EXPECT_EQ("REG_EXPAND_SZ %WINDIR%\\AppTest", machine["|Expandable"]);
    EXPECT_EQ("REG_MULTI_SZ one\\0two", machine["|List"]);
    EXPECT_EQ("REG_BINARY 01020300FF", machine["|Binary"]);
    EXPECT_EQ("REG_DWORD 0x2a", machine["|Number"]);
    // Wine's reg.exe prints no 64-bit number: that value is read here.
    EXPECT_EQ("REG_QWORD", machine["|Big"].substr(0, 9));
    ULONGLONG big = 0;
    DWORD size = sizeof big;
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\AppTest", "Big", RRF_RT_QWORD, nullptr,
                                          &big, &size));
    EXPECT_EQ(0x1122334455667788ULL, big);
    EXPECT_EQ(1u, machine.count("|Nothing"));
    EXPECT_EQ("REG_SZ default value", machine["Sub|(Default)"]);
    EXPECT_EQ(0u, machine.count("|Old"));
    auto user = QueryRegistryFromOutside("HKEY_CURRENT_USER\\Software\\AppTest");
    EXPECT_EQ("REG_SZ user value", user["Settings|Name"]);
    auto counters = QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
    EXPECT_EQ("REG_DWORD 0x3", counters[std::string("|") + COUNTER_VALUE_NAME]);
    auto environment = QueryRegistryFromOutside("HKEY_CURRENT_USER\\Environment");
    EXPECT_EQ("REG_SZ C:\\a;C:\\b;C:\\AppTest", environment["|Path"]);

    EXPECT_NE(std::string::npos, log.find("Created file \"" + SystemFolder() + "\\apptest.dll\"")) << log;
    EXPECT_NE(std::string::npos, log.find("Modified information in \"" + IniPath() + "\".")) << log;
    EXPECT_NE(std::string::npos, log.find("Created shortcut \"" + ShortcutPath() + "\"")) << log;
    EXPECT_NE(std::string::npos, log.find("Deleted file \"" + std::string(PROGRAM_FOLDER) + "\\obsolete.txt\"")) << log;
    EXPECT_NE(std::string::npos, log.find("Deleted value \"Old\" from registry key \"HKEY_LOCAL_MACHINE\\Software\\AppTest\""))
        << log;
    EXPECT_EQ(std::string::npos, log.find("***")) << log;
}

// Whatever change of the install fails, the install fails and the machine
// is as it was: the changes made before it are reversed from the records of
// the run, also when the run keeps no unapply file.
TEST_F(InstallEngineTest, AFaultAtAnyChangeLeavesTheMachineAsItWas)
{
    unsigned changes = 0;
    {
        MACHINEFAULT count(0, MCHANGE_REGISTRY | MCHANGE_FILE | MCHANGE_SHORTCUT);
        ASSERT_EQ(APPLY_OK, Install(ROLLBACK_NONE));
        changes = count.Changes();
    }
    ASSERT_GT(changes, 20u);
    const int modes[] = {ROLLBACK_KEEP, ROLLBACK_NO_INFO};
    for (unsigned n = 1; n <= changes; ++n) {
        for (int mode : modes) {
            SCOPED_TRACE("change " + std::to_string(n) + " of " + std::to_string(changes) + ", rollback mode " +
                         std::to_string(mode));
            SetMachineBefore();
            RemoveUserRecords();
            int code = APPLY_OK;
            std::string changeLog;
            {
                MACHINEFAULT fault(n, MCHANGE_REGISTRY | MCHANGE_FILE | MCHANGE_SHORTCUT);
                code = Install(mode);
                for (const std::string& line : fault.Log())
                    changeLog += line + "\n";
            }
            SCOPED_TRACE(changeLog);
            if (code == APPLY_OK)
                continue;
            EXPECT_EQ(APPLY_INSTALL_ERROR, code);
            ASSERT_EQ("", MachineDifference(m_before, ReadTestMachine()));
        }
    }
}

TEST_F(InstallEngineTest, ACancelAtAnyPollLeavesTheMachineAsItWas)
{
    unsigned polls = 0;
    {
        STOPAT never(0);
        ASSERT_EQ(APPLY_OK, Install(ROLLBACK_NONE, &never));
        polls = never.Polls();
    }
    ASSERT_GT(polls, 5u);
    for (unsigned n = 1; n <= polls; ++n) {
        SCOPED_TRACE("poll " + std::to_string(n) + " of " + std::to_string(polls));
        SetMachineBefore();
        RemoveUserRecords();
        STOPAT stop(n);
        const int code = Install(ROLLBACK_KEEP, &stop);
        if (code == APPLY_OK)
            continue;
        EXPECT_EQ(APPLY_CANCELLED, code);
        ASSERT_EQ("", MachineDifference(m_before, ReadTestMachine()));
    }
    EXPECT_NE(std::string::npos, LogText().find("***The operation was cancelled."));
}

TEST_F(InstallEngineTest, ARecordNameThatLeadsOutOfItsRootIsRefusedBeforeAnythingIsWritten)
{
    const char evilPackage[] = "C:\\Packages\\Evil.exe";
    {
        std::unique_ptr<IWFILE> package = CreatePackage(evilPackage);
        ASSERT_TRUE(package);
        CMPREC* good = package->GetRecordTree()->EnsureFolderPath("C:\\Program Files\\AppTest\\good", false);
        CMPREC* outside = package->GetRecordTree()->EnsureFolderPath("C:\\Program Files\\AppTest\\..\\..\\evil", false);
        ASSERT_TRUE(good && outside);
        ASSERT_TRUE(package->Save(nullptr, IWSAVE_TRIM, nullptr));
    }
    APPLYCTX context(nullptr, evilPackage, nullptr);
    context.SetShowErrors(false);
    int code = -1;
    EXPECT_FALSE(context.Apply(&code));
    EXPECT_EQ(APPLY_INSTALL_ERROR, code);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\evil"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Program Files\\AppTest\\good"));
    EXPECT_EQ("", MachineDifference(m_before, ReadTestMachine()));
    EXPECT_NE(std::string::npos, LogText().find("***\"C:\\Program Files\\AppTest\\..\" leads outside"));
    DeleteFileA(evilPackage);
}

// The apply context's scope and schedule decisions, seen on the machine.
namespace {

const char RECORDS_KEY[] = "HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright";

// The package installed for the machine and the current user, who then
// changes a value of the user part; another user of the computer has no
// install yet.
void InstallAndChangeTheUserPart()
{
    ASSERT_EQ(APPLY_OK, Install(ROLLBACK_KEEP));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\AppTest\\Settings", 0, KEY_SET_VALUE, &key));
    RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("changed"), 8);
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright\\Users\\bob", &key));
    RegCloseKey(key);
}

// The machine without the per-user install records, which keep the time of
// an apply after its uninstall.
std::vector<std::string> WithoutRecords(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line.find("Imagewright\\Users") == std::string::npos)
            kept.push_back(line);
    return kept;
}

int ApplyOnce(int userScope)
{
    APPLYCTX context(nullptr, PACKAGE_PATH, nullptr);
    context.SetShowErrors(false);
    context.SetScheduleMode(SCHEDULE_ONCE);
    context.SetUserScope(userScope);
    int code = -1;
    context.Apply(&code);
    return code;
}

// The path of the first pending apply entry of user ("" when none).
std::string PendingApplyOf(const std::string& user)
{
    const std::string pending = std::string(RECORDS_KEY) + "\\Users\\" + user + "\\Pending Files";
    for (const auto& entry : QueryRegistryFromOutside(pending)) {
        const std::string name = entry.first.substr(entry.first.find('|') + 1);
        const size_t flag = name.find(';');
        if (flag != std::string::npos && name.compare(flag, 3, ";1;") == 0)
            return name.substr(flag + 3);
    }
    return "";
}

}  // namespace

TEST_F(InstallEngineTest, OnceInstallsNothingForWhomThePackageIsInstalledAlready)
{
    InstallAndChangeTheUserPart();
    const std::vector<std::string> installed = ReadTestMachine();
    const int scopes[] = {USERSCOPE_NAMED, USERSCOPE_CURRENT};
    for (int scope : scopes) {
        SCOPED_TRACE("user scope " + std::to_string(scope));
        EXPECT_EQ(APPLY_ALREADY_DONE, ApplyOnce(scope));
        EXPECT_EQ("", MachineDifference(installed, ReadTestMachine()));
    }
    EXPECT_EQ("", PendingApplyOf("bob"));
}

// With "AllUsers" the current user, who has the package, does not get its
// user part again; another user gets it queued for the next logon, written
// once beside the pending-files program, and then has it too.
TEST_F(InstallEngineTest, OnceForAllUsersQueuesTheUserPartOnlyForThoseWithoutIt)
{
    InstallAndChangeTheUserPart();
    const std::vector<std::string> installed = ReadTestMachine();
    LogText();
    ASSERT_EQ(APPLY_OK, ApplyOnce(USERSCOPE_ALL)) << LogText();
    EXPECT_EQ("", MachineDifference(WithoutRecords(installed), WithoutRecords(ReadTestMachine())));
    const std::string part = PendingApplyOf("bob");
    ASSERT_NE("", part);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(part.c_str()));
    const auto userParts = QueryRegistryFromOutside(std::string(RECORDS_KEY) + "\\User-Specific Files");
    ASSERT_EQ(1u, userParts.count("|" + part));
    EXPECT_NE(std::string::npos, userParts.at("|" + part).find(PACKAGE_PATH));
    EXPECT_EQ(std::string::npos, LogText().find("Created file")) << "nothing is installed here again";

    EXPECT_EQ(APPLY_ALREADY_DONE, ApplyOnce(USERSCOPE_ALL));
    DeleteFileA(part.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright\\User-Specific Files");
}

TEST_F(InstallEngineTest, AScheduleInTheFutureInstallsNothingAndAPastOneInstalls)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER at{{now.dwLowDateTime, now.dwHighDateTime}};
    const ULONGLONG day = 864000000000ULL;
    const struct {
        ULONGLONG time;
        int code;
    } cases[] = {{at.QuadPart + day, APPLY_ALREADY_DONE}, {at.QuadPart - day, APPLY_OK}};
    for (const auto& c : cases) {
        ULARGE_INTEGER when;
        when.QuadPart = c.time;
        FILETIME utc{when.LowPart, when.HighPart};
        FILETIME local;
        FileTimeToLocalFileTime(&utc, &local);
        APPLYCTX context(nullptr, PACKAGE_PATH, nullptr);
        context.SetShowErrors(false);
        context.SetSchedule(local);
        int code = -1;
        context.Apply(&code);
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.code == APPLY_OK, GetFileAttributesA((SystemFolder() + "\\apptest.dll").c_str()) !=
                                          INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(InstallEngineTest, TheCommonPartAloneLeavesTheUserPartOut)
{
    APPLYCTX context(nullptr, PACKAGE_PATH, nullptr);
    context.SetShowErrors(false);
    context.SetInfoScope(INFO_COMMON);
    int code = -1;
    ASSERT_TRUE(context.Apply(&code));
    const std::string log = LogText();
    EXPECT_EQ(20000u, ReadFileBytes(SystemFolder() + "\\apptest.dll").size());
    EXPECT_EQ("", ReadFileBytes(ShortcutPath()));
    EXPECT_TRUE(QueryRegistryFromOutside("HKEY_CURRENT_USER\\Software\\AppTest").empty());
    EXPECT_NE(std::string::npos, log.find("is a user-specific component and will not be installed.")) << log;
    const auto records = QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright\\Users");
    for (const auto& record : records)
        EXPECT_EQ(0u, record.first.find("<common>")) << record.first;
}

namespace {

// A package that deletes the folder "cache" of the program folder with
// whatever it holds (mode 10) and takes its count from the shared file's
// counter.
void MakeDeletingPackage(const char* path)
{
    std::unique_ptr<IWFILE> package = CreatePackage(path);
    ASSERT_TRUE(package);
    CMPREC* cache = package->GetRecordTree()->EnsureFolderPath("C:\\Program Files\\AppTest\\cache", true);
    ASSERT_TRUE(cache);
    cache->installMode = 10;
    REGHIERKEY* tree = package->GetRegistryTree(nullptr, 13, false, nullptr, true);
    ASSERT_TRUE(tree);
    const DWORD one = 1;
    tree->FindKeyByPath("Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true)
        ->AddValueData(COUNTER_VALUE_NAME, REG_COUNTER_DWORD, sizeof one, reinterpret_cast<const BYTE*>(&one));
    ASSERT_TRUE(package->StoreRegistryTree(nullptr, 13, nullptr, false));
    ASSERT_TRUE(package->Save(nullptr, IWSAVE_TRIM, nullptr));
}

void SetCount(DWORD count)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                                           &key));
    RegSetValueExA(key, COUNTER_VALUE_NAME, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
}

}  // namespace

// A shared file goes when no product counts it any more, never while
// another one still does.
TEST_F(InstallEngineTest, ACountedFileIsDeletedOnlyWhenItsCountReachesZero)
{
    const char deleting[] = "C:\\Packages\\Deleting.exe";
    MakeDeletingPackage(deleting);
    CreateDirectoryA("C:\\Program Files\\Common Files", nullptr);
    const struct {
        DWORD count;
        bool valueLeft;
        bool fileLeft;
    } cases[] = {{2, true, true}, {1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        WriteFileBytes(COUNTER_VALUE_NAME, "shared");
        SetCount(c.count);
        APPLYCTX context(nullptr, deleting, nullptr);
        context.SetShowErrors(false);
        ASSERT_TRUE(context.Apply(nullptr));
        const auto counters =
            QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
        EXPECT_EQ(c.valueLeft ? 1u : 0u, counters.count(std::string("|") + COUNTER_VALUE_NAME));
        if (c.valueLeft) {
            EXPECT_EQ("REG_DWORD 0x1", counters.at(std::string("|") + COUNTER_VALUE_NAME));
        }
        EXPECT_EQ(c.fileLeft, GetFileAttributesA(COUNTER_VALUE_NAME) != INVALID_FILE_ATTRIBUTES);
    }
    DeleteFileA(COUNTER_VALUE_NAME);
    DeleteFileA(deleting);
}

// A folder deleted with what it holds is kept in the unapply file, file by
// file; without rollback information its files stay, and the log says why.
TEST_F(InstallEngineTest, AFolderIsDeletedWithItsFilesOnlyWhenTheyCanComeBack)
{
    const char deleting[] = "C:\\Packages\\Deleting.exe";
    MakeDeletingPackage(deleting);
    const std::string cache = std::string(PROGRAM_FOLDER) + "\\cache";
    const struct {
        int rollbackMode;
        bool folderLeft;
        const char* line;
    } cases[] = {
        {ROLLBACK_KEEP, false, "Removed directory \"C:\\Program Files\\AppTest\\cache\""},
        {ROLLBACK_NO_INFO, true, "The files of \"C:\\Program Files\\AppTest\\cache\" are not deleted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rollback mode " + std::to_string(c.rollbackMode));
        CreateDirectoryA(cache.c_str(), nullptr);
        CreateDirectoryA((cache + "\\sub").c_str(), nullptr);
        WriteFileBytes(cache + "\\user.dat", "the user's");
        WriteFileBytes(cache + "\\sub\\more.dat", "more");
        APPLYCTX context(nullptr, deleting, nullptr);
        context.SetShowErrors(false);
        context.SetRollbackMode(c.rollbackMode);
        ASSERT_TRUE(context.Apply(nullptr)) << LogText();
        EXPECT_EQ(c.folderLeft, GetFileAttributesA((cache + "\\sub\\more.dat").c_str()) != INVALID_FILE_ATTRIBUTES);
        const std::string log = LogText();
        EXPECT_NE(std::string::npos, log.find(c.line)) << log;
    }
    DeleteFileA(deleting);
}

namespace {

std::string OutsideRegistry()
{
    std::string text;
    for (const std::string& key : TestRegistryKeys())
        text += key + "\n" + RegistryText(QueryRegistryFromOutside(key));
    return text;
}

int Uninstall()
{
    APPLYCTX context(nullptr, PACKAGE_PATH, nullptr);
    context.SetShowErrors(false);
    int code = -1;
    context.Unapply(&code);
    return code;
}

}  // namespace

TEST_F(InstallEngineTest, AnUninstallLeavesTheMachineAsItWasBeforeTheInstall)
{
    const std::string registryBefore = OutsideRegistry();
    ASSERT_EQ(APPLY_OK, Install(ROLLBACK_KEEP));
    ASSERT_EQ(APPLY_OK, Uninstall());
    EXPECT_EQ(registryBefore, OutsideRegistry());
    EXPECT_EQ("", MachineDifference(WithoutRecords(m_before), WithoutRecords(ReadTestMachine())));
}

namespace {

// Takes the place of ExitWindowsEx and refuses, as a system would that
// cannot restart now.
std::vector<UINT> g_restartsAsked;
BOOL RefuseRestart(UINT flags)
{
    g_restartsAsked.push_back(flags);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

using RESTARTERSWAP = SEAMSWAP<RESTARTER, RESTARTER, &SetRestarter>;

// A copy of the test package that asks for a restart without a question.
std::string PackageAskingForARestart()
{
    const std::string path = "C:\\Packages\\AppTestRestart.exe";
    EXPECT_TRUE(CopyFileA(PACKAGE_PATH, path.c_str(), FALSE));
    int result = 0;
    std::unique_ptr<IWFILE> package(
        OpenIWFile(nullptr, path.c_str(), IWMODE_WRITE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    EXPECT_TRUE(package);
    if (package) {
        package->GetRequirements()->SetRebootMode(REBOOT_RESTART);
        package->GetRequirements()->SetRebootPrompt(false);
        EXPECT_TRUE(package->WriteFile(nullptr, nullptr));
    }
    return path;
}

}  // namespace

// A restart the system refuses after an install or an uninstall is no
// quiet success: the run's result says so and the log has a line, while
// the changes themselves stay made.
TEST_F(InstallEngineTest, ARefusedRestartFailsTheRunAndIsLogged)
{
    const std::string package = PackageAskingForARestart();
    const RESTARTERSWAP restarter(&RefuseRestart);
    g_restartsAsked.clear();
    {
        APPLYCTX context(nullptr, package.c_str(), nullptr);
        context.SetShowErrors(false);
        int code = -1;
        EXPECT_FALSE(context.Apply(&code));
        EXPECT_EQ(APPLY_INSTALL_ERROR, code);
    }
    EXPECT_EQ(g_restartsAsked, std::vector<UINT>{EWX_REBOOT});
    EXPECT_NE(LogText().find("*** The computer could not be restarted (error 5)"), std::string::npos);
    EXPECT_NE("", MachineDifference(m_before, ReadTestMachine()));

    {
        APPLYCTX context(nullptr, package.c_str(), nullptr);
        context.SetShowErrors(false);
        int code = -1;
        EXPECT_FALSE(context.Unapply(&code));
        EXPECT_EQ(APPLY_INSTALL_ERROR, code);
    }
    EXPECT_EQ(g_restartsAsked.size(), 2u);
    EXPECT_NE(LogText().find("*** The computer could not be restarted (error 5)"), std::string::npos);
    EXPECT_EQ("", MachineDifference(WithoutRecords(m_before), WithoutRecords(ReadTestMachine())));
    DeleteFileA(package.c_str());
}

// A file the install made and the user changed afterwards stays; a file
// the install replaced comes back only while the installed copy is
// unchanged.
TEST_F(InstallEngineTest, AnUninstallKeepsWhatTheUserChangedAfterTheInstall)
{
    ASSERT_EQ(APPLY_OK, Install(ROLLBACK_KEEP));
    const std::string made = std::string(PROGRAM_FOLDER) + "\\bin\\app.exe";
    const std::string replaced = std::string(PROGRAM_FOLDER) + "\\replaced.txt";
    WriteFileBytes(made, "the user's own build");
    ASSERT_EQ(APPLY_OK, Uninstall());
    EXPECT_EQ("the user's own build", ReadFileBytes(made));
    EXPECT_EQ("old text", ReadFileBytes(replaced));

    SetMachineBefore();
    ASSERT_EQ(APPLY_OK, Install(ROLLBACK_KEEP));
    WriteFileBytes(replaced, "the user's text");
    ASSERT_EQ(APPLY_OK, Uninstall());
    EXPECT_EQ("the user's text", ReadFileBytes(replaced));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(made.c_str()));
}

// The pending entries of the user: an unapply queued for the current user
// is carried out, and one that cannot be is reported, not passed as done.
TEST_F(InstallEngineTest, PendingEntriesAreCarriedOutAndAFailureIsReported)
{
    ASSERT_EQ(APPLY_OK, Install(ROLLBACK_KEEP));
    const std::string records = "HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright\\Users";
    std::string unapplyFile;
    for (const auto& record : QueryRegistryFromOutside(records))
        if (record.first.find("\\Unapply Files|") != std::string::npos && record.first.find("<common>") == 0)
            unapplyFile = record.second.substr(std::string("REG_MULTI_SZ ").size());
    ASSERT_NE("", unapplyFile);
    ASSERT_TRUE(AddPendingEntry("", unapplyFile.c_str(), false));
    EXPECT_EQ(APPLY_OK, InstallPendingFiles(nullptr)) << LogText();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((SystemFolder() + "\\apptest.dll").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(unapplyFile.c_str()));

    // An apply entry whose file is no package fails, and says so.
    const std::string broken = std::string(UNAPPLY_FOLDER) + "\\Broken.QZR";
    WriteFileBytes(broken, "not a package");
    ASSERT_TRUE(AddPendingEntry("", broken.c_str(), true));
    EXPECT_EQ(APPLY_INSTALL_ERROR, InstallPendingFiles(nullptr));
}

// A "QZF" package mirrors the shell folders its descriptions cover: files
// and folders there that the package does not hold go, its own folder stays
// (without the file it did not hold), and the uninstall brings back what
// went.
TEST_F(InstallEngineTest, AMirrorPackageLeavesItsFoldersHoldingWhatItHolds)
{
    const char mirrorPackage[] = "C:\\Packages\\Mirror.QZF";
    {
        std::unique_ptr<IWFILE> package = CreatePackage(mirrorPackage);
        ASSERT_TRUE(package);
        package->GetCmpDescs()->InsertSorted(std::unique_ptr<LEITEM>(
            new CMPDESC(GetRootName(ROOT_PROGRAMS), "AppTest\\*.*", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
        const std::string kept = std::string(GetRootName(ROOT_PROGRAMS)) + "\\AppTest\\kept";
        ASSERT_TRUE(package->GetRecordTree()->EnsureFolderPath(kept.c_str(), false));
        ASSERT_TRUE(package->Save(nullptr, IWSAVE_TRIM, nullptr));
    }
    const std::string folder = StartMenuProgramsFolder() + "\\AppTest";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\kept").c_str(), nullptr);
    CreateDirectoryA((folder + "\\old").c_str(), nullptr);
    WriteFileBytes(folder + "\\kept\\other.txt", "other");
    WriteFileBytes(folder + "\\old\\stale.txt", "stale");
    WriteFileBytes(folder + "\\stray.txt", "stray");
    const std::vector<std::string> before = ReadTestMachine();

    APPLYCTX context(nullptr, mirrorPackage, nullptr);
    context.SetShowErrors(false);
    context.SetRollbackMode(ROLLBACK_KEEP);
    ASSERT_TRUE(context.Apply(nullptr)) << LogText();
    const std::string log = LogText();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "\\stray.txt").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "\\old").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "\\kept\\other.txt").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "\\kept").c_str()));
    EXPECT_NE(std::string::npos, log.find("Removed directory \"" + folder + "\\old\"")) << log;

    APPLYCTX uninstall(nullptr, mirrorPackage, nullptr);
    uninstall.SetShowErrors(false);
    ASSERT_TRUE(uninstall.Unapply(nullptr)) << LogText();
    EXPECT_EQ("", MachineDifference(WithoutRecords(before), WithoutRecords(ReadTestMachine())));
    DeleteFileA(mirrorPackage);
}

namespace {

// A package of one folder below the program folder whose requirements are
// set by change.
template <typename CHANGE>
void MakeRequiringPackage(const char* path, CHANGE change)
{
    std::unique_ptr<IWFILE> package = CreatePackage(path);
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->GetRecordTree()->EnsureFolderPath("C:\\Program Files\\AppTest\\required", false));
    change(*package->GetRequirements());
    ASSERT_TRUE(package->Save(nullptr, IWSAVE_TRIM, nullptr));
}

}  // namespace

// The package's requirements are checked before anything is written: a
// package for no system of this computer installs nothing; one that asks
// for its user part for every user queues it for the others.
TEST_F(InstallEngineTest, ThePackagesRequirementsDecideBeforeTheInstall)
{
    const char requiring[] = "C:\\Packages\\Requiring.exe";
    MakeRequiringPackage(requiring, [](WKSTNRQ& requirements) { requirements.osMask = 0; });
    int code = -1;
    {
        APPLYCTX context(nullptr, requiring, nullptr);
        context.SetShowErrors(false);
        EXPECT_FALSE(context.Apply(&code));
    }
    EXPECT_EQ(APPLY_WRONG_OS, code);
    EXPECT_EQ("", MachineDifference(m_before, ReadTestMachine()));

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright\\Users\\bob", &key));
    RegCloseKey(key);
    MakeRequiringPackage(requiring, [](WKSTNRQ& requirements) { requirements.allUsers = 1; });
    {
        APPLYCTX context(nullptr, requiring, nullptr);
        context.SetShowErrors(false);
        EXPECT_TRUE(context.Apply(&code)) << code;
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Program Files\\AppTest\\required"));
    const std::string part = PendingApplyOf("bob");
    EXPECT_NE("", part);
    DeleteFileA(part.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright\\User-Specific Files");
    DeleteFileA(requiring);
}

// InstallClient and UninstallClient played as script lines in a throwaway
// prefix, with fixture files built for the tests in place of the client's
// own, and the machine read from outside: files with plain Windows calls,
// the registry with reg.exe, the changes at the machine-change gate.
#include "foundation/knownfolders.h"
#include "foundation/strarray.h"
#include "script/clientfiles.h"
#include "script/cmdline.h"
#include "script/results.h"
#include "script/scriptctx.h"
#include "tests/clientinstall/clientsource.h"
#include "tests/script/cmdfixture.h"
#include "tests/support/machinefault.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/outsidereg.h"
#include "tests/support/prefixsnapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char CLIENT_FOLDER[] = "C:\\QD\\Client";
const char APP_PATH_KEY[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IWClient.exe";
const char SHARED_DLLS_KEY[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char FIXTURE_KEY[] = "HKEY_LOCAL_MACHINE\\Software\\ClientInstallFixture";

std::string InClient(const std::string& name) { return std::string(CLIENT_FOLDER) + "\\" + name; }

std::string ShellExtensionPath() { return std::string(GetClientCommonFolder()) + "\\IWShlExt.dll"; }

// The shell extension's register and unregister calls so far ("R", "U").
std::string ShellExtensionCalls()
{
    const auto values = QueryRegistryFromOutside(FIXTURE_KEY);
    const auto calls = values.find("|Calls");
    return calls == values.end() ? "" : calls->second;
}

// The shared-DLL count of path as reg.exe shows it, "" when there is none.
std::string SharedCount(const std::string& path)
{
    const auto values = QueryRegistryFromOutside(SHARED_DLLS_KEY);
    const auto count = values.find("|" + path);
    return count == values.end() ? "" : count->second;
}

// The registry and the folders an install reaches.
PREFIXSNAPSHOT ClientSnapshot() { return PREFIXSNAPSHOT::Take({"C:\\QD", std::string(COMMONDIR())}); }

void SetSharedCount(const std::string& path, DWORD count)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, strchr(SHARED_DLLS_KEY, '\\') + 1, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr));
    RegSetValueExA(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
}

class ClientInstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeClientSource();
        CreateDirectoryA("C:\\QD", nullptr);
    }
    void TearDown() override { RemoveClientSource(); }

    // Parses text as a script line and runs its main command; 15 when it
    // does not parse.
    int Run(const std::string& text)
    {
        CMDLINE line(text.c_str(), true, true);
        if (!line.IsParsed())
            return RESULT_INVALID_COMMAND;
        return line.GetMain()->Execute(&m_owner, m_context);
    }

    RECORDINGOWNER m_owner;
    SCRIPTCONTEXT m_context;
};

TEST(ClientFileListTest, ListsTheClientFilesInTheirFixedOrder)
{
    const struct {
        const char* name;
        DWORD type;
        bool system;
        bool required;
        bool notCopied;
    } expected[] = {
        {"IWClient.exe", 1, false, true, false},  {"Rules.ini", 1, false, false, false},
        {"IWShlExt.dll", 4, false, true, false},  {"QUORVANXL.SYS", 2, true, true, false},
        {"IWClient.hlp", 1, false, false, false}, {"IWClient.cnt", 1, false, false, false},
        {"IWClient.gid", 1, false, false, true},  {"Marivex.sys", 8, true, true, false},
    };
    IWINSTITER files(GetClientFileList());
    for (const auto& row : expected) {
        const IWINSTFILE* file = files.Next();
        ASSERT_NE(nullptr, file) << row.name;
        EXPECT_STREQ(row.name, *file);
        EXPECT_EQ(row.type, file->GetType()) << row.name;
        EXPECT_EQ(row.system, file->IsSystem()) << row.name;
        EXPECT_EQ(row.required, file->IsRequired()) << row.name;
        EXPECT_EQ(row.notCopied, file->IsNotCopied()) << row.name;
    }
    EXPECT_EQ(nullptr, files.Next());
    char programFiles[MAX_PATH];
    ASSERT_NE(0u, GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH));
    EXPECT_STRCASEEQ((std::string(programFiles) + "\\Quorvan Deploy\\Client").c_str(),
                     GetClientFileList().DefaultClientFolder());
}

TEST(InstalledAppsTest, TakesTheExistingFoldersOfTheMask)
{
    CreateDirectoryA("C:\\ImwrApp", nullptr);
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Imagewright", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExA(key, "InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\ImwrApp"), 11);
    RegCloseKey(key);
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\IWCX", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExA(key, "InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\Missing"), 11);
    RegCloseKey(key);

    const INSTALLEDAPPS apps(FAMILYAPP_IMAGEWRIGHT | FAMILYAPP_IWCX);
    ASSERT_EQ(1, apps.GetCount());
    EXPECT_STREQ("C:\\ImwrApp", apps.GetAt(0).path);
    EXPECT_STREQ("C:\\ImwrApp", apps.FindPathByFlag(FAMILYAPP_IMAGEWRIGHT | FAMILYAPP_EXPRESS));
    EXPECT_STREQ("", apps.FindPathByFlag(FAMILYAPP_IWCX));
    EXPECT_EQ(0, INSTALLEDAPPS(FAMILYAPP_EXPRESS).GetCount());

    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Velmora\\Imagewright");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Velmora\\IWCX");
    RemoveDirectoryA("C:\\ImwrApp");
}

// Which InstallClient and UninstallClient lines parse, in a program that is
// no subscriber client.
TEST_F(ClientInstallTest, LinesParseOnlyWithAcceptableArguments)
{
    const struct {
        const char* line;
        bool parses;
    } cases[] = {
        {"/InstallClient $SOURCE", true},
        {"/InstallClient $SOURCE C:\\QD\\New /Client /ShellEx /Service tester /Reboot /DeleteSource", true},
        {"/InstallClient $SOURCE \"\"", true},
        {"/InstallClient http://client.invalid/client", true},
        {"/InstallClient", false},
        {"/InstallClient C:\\NoSuchSource", false},
        {"/InstallClient $SOURCE C:\\QD\\Client C:\\Third", false},
        {"/InstallClient $SOURCE C:\\QD\\Cli|ent", false},
        {"/InstallClient $SOURCE /Subscriber", false},
        {"/SystemInstall $SOURCE", false},
        {"/UninstallClient", true},
        {"/UninstallClient C:\\QD /Client", true},
        {"/UninstallClient C:\\NoSuchFolder", false},
        {"/UninstallClient C:\\QD C:\\QD", false},
        {"/UninstallClient /DeleteSource", false},
    };
    for (const auto& row : cases) {
        std::string text = row.line;
        const size_t at = text.find("$SOURCE");
        if (at != std::string::npos)
            text.replace(at, 7, CLIENT_SOURCE);
        EXPECT_EQ(row.parses, CMDLINE(text.c_str(), true, true).IsParsed()) << text;
    }
}

// The client alone: its files and App Paths, no service, no shared file;
// its uninstall leaves the machine as it was.
TEST_F(ClientInstallTest, ClientOnlyInstallCopiesTheClientFilesAndRegistersTheProgram)
{
    const PREFIXSNAPSHOT before = PREFIXSNAPSHOT::Take();

    ASSERT_EQ(RESULT_SUCCESS, Run(std::string("/InstallClient ") + CLIENT_SOURCE + " " + CLIENT_FOLDER + " /Client"));

    for (const char* name : {"IWClient.exe", "Rules.ini", "IWClient.hlp"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(InClient(name).c_str())) << name;
    // Never copied; and the optional files the source lacks are skipped.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(InClient("IWClient.gid").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(InClient("IWClient.cnt").c_str()));
    const auto appPath = QueryRegistryFromOutside(APP_PATH_KEY);
    EXPECT_EQ("REG_SZ " + InClient("IWClient.exe"), appPath.at("|(Default)"));
    EXPECT_EQ(std::string("REG_SZ ") + CLIENT_FOLDER, appPath.at("|Path"));
    EXPECT_TRUE(QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\QuorvanXL").empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(GetClientCommonFolder()));

    ASSERT_EQ(RESULT_SUCCESS, Run(std::string("/UninstallClient ") + CLIENT_FOLDER + " /Client"));
    EXPECT_EQ("", PREFIXSNAPSHOT::Take().DifferenceFrom(before));
}

// Whichever change of a client install fails for good (it and every one
// after it: a single refusal may be retried), the install says so; what it
// did before stays, and its uninstall takes that away again.
TEST_F(ClientInstallTest, EveryFailedChangeFailsTheInstall)
{
    const std::string install = std::string("/InstallClient ") + CLIENT_SOURCE + " " + CLIENT_FOLDER + " /Client";
    const std::string uninstall = std::string("/UninstallClient ") + CLIENT_FOLDER + " /Client";
    unsigned changes = 0;
    {
        MACHINEFAULT count;
        ASSERT_EQ(RESULT_SUCCESS, Run(install));
        changes = count.Changes();
    }
    ASSERT_EQ(RESULT_SUCCESS, Run(uninstall));
    ASSERT_GT(changes, 0u);
    for (unsigned n = 1; n <= changes; ++n) {
        {
            // A file that cannot be made shows its own error too.
            MSGRECORDER boxes;
            MACHINEFAULT fault(n, MCHANGE_ALL, ERROR_WRITE_FAULT, true);
            const int result = Run(install);
            // A run with fewer changes than the first one never met its fault.
            if (fault.Failed()) {
                EXPECT_NE(RESULT_SUCCESS, result) << "change " << n << " failed: " << fault.Log()[n - 1];
            }
        }
        CreateDirectoryA(CLIENT_FOLDER, nullptr);
        EXPECT_EQ(RESULT_SUCCESS, Run(uninstall)) << "after change " << n;
    }
}

// Over an identical client nothing is written, the program is still
// registered, and a shared file counted once stays counted once.
TEST_F(ClientInstallTest, IdenticalReinstallCopiesNothingAndCountsTheSharedDllOnce)
{
    const std::string line = std::string("/InstallClient ") + CLIENT_SOURCE + " " + CLIENT_FOLDER + " /Client /ShellEx";
    ASSERT_EQ(RESULT_SUCCESS, Run(line));
    EXPECT_EQ("REG_DWORD 0x1", SharedCount(ShellExtensionPath()));
    EXPECT_EQ("REG_SZ R", ShellExtensionCalls());

    MACHINEFAULT watch(0, MCHANGE_FILE | MCHANGE_FILE_DATA);
    ASSERT_EQ(RESULT_SUCCESS, Run(line));
    EXPECT_EQ(0u, watch.Changes()) << testing::PrintToString(watch.Log());
    EXPECT_EQ("REG_DWORD 0x1", SharedCount(ShellExtensionPath()));
    EXPECT_EQ("REG_SZ RR", ShellExtensionCalls());
    EXPECT_FALSE(QueryRegistryFromOutside(APP_PATH_KEY).empty());

    EXPECT_EQ(RESULT_SUCCESS, Run(std::string("/UninstallClient ") + CLIENT_FOLDER + " /Client /ShellEx"));
    EXPECT_EQ("", SharedCount(ShellExtensionPath()));
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, strchr(FIXTURE_KEY, '\\') + 1);
}

// While another product still counts the shell extension, its uninstall
// registers it again and keeps it; the last user's uninstall removes it and
// the folders made for it.
TEST_F(ClientInstallTest, UninstallRegistersAShellExtensionStillInUseAgain)
{
    ASSERT_EQ(RESULT_SUCCESS,
              Run(std::string("/InstallClient ") + CLIENT_SOURCE + " " + CLIENT_FOLDER + " /Client /ShellEx"));
    SetSharedCount(ShellExtensionPath(), 2);

    ASSERT_EQ(RESULT_SUCCESS, Run(std::string("/UninstallClient ") + CLIENT_FOLDER + " /ShellEx"));
    EXPECT_EQ("REG_SZ RUR", ShellExtensionCalls());
    EXPECT_EQ("REG_DWORD 0x1", SharedCount(ShellExtensionPath()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(ShellExtensionPath().c_str()));

    ASSERT_EQ(RESULT_SUCCESS, Run(std::string("/UninstallClient ") + CLIENT_FOLDER + " /ShellEx /Client"));
    EXPECT_EQ("REG_SZ RURU", ShellExtensionCalls());
    EXPECT_EQ("", SharedCount(ShellExtensionPath()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(GetMakerCommonFolder()));
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, strchr(FIXTURE_KEY, '\\') + 1);
}

// The family's log file is shared with its other programs: taking the
// client off leaves it.
TEST_F(ClientInstallTest, UninstallKeepsTheFamilyLog)
{
    ASSERT_EQ(RESULT_SUCCESS, Run(std::string("/InstallClient ") + CLIENT_SOURCE + " " + CLIENT_FOLDER + " /Client"));
    const std::string log = MakeFamilyLog();
    ASSERT_EQ(RESULT_SUCCESS, Run(std::string("/UninstallClient ") + CLIENT_FOLDER + " /Client"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(log.c_str()));
    DeleteFileA(log.c_str());
}

// A source that is gone, or a web location for files that must come from a
// file path (no file provider here), gives 10 and changes nothing.
TEST_F(ClientInstallTest, MissingSourceGivesNoFileAndChangesNothing)
{
    const struct {
        const char* line;
        bool removeSourceAfterParsing;
    } cases[] = {
        {"/InstallClient $SOURCE C:\\QD\\Client /Client", true},
        {"/InstallClient $SOURCE C:\\QD\\Client", true},
        {"/InstallClient http://client.invalid/client C:\\QD\\Client /Client", false},
        {"/InstallClient http://client.invalid/client C:\\QD\\Client /ShellEx", false},
        {"/InstallClient http://client.invalid/client C:\\QD\\Client /Service", false},
        {"/UninstallClient C:\\Gone /Client", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.line);
        std::string text = row.line;
        const size_t at = text.find("$SOURCE");
        if (at != std::string::npos)
            text.replace(at, 7, CLIENT_SOURCE);
        const bool uninstallOfMissingFolder = text.find("/Uninstall") == 0;
        if (uninstallOfMissingFolder)
            CreateDirectoryA("C:\\Gone", nullptr);
        CMDLINE line(text.c_str(), true, true);
        ASSERT_TRUE(line.IsParsed());
        if (row.removeSourceAfterParsing)
            RemoveClientSource();
        if (uninstallOfMissingFolder)
            RemoveDirectoryA("C:\\Gone");
        const PREFIXSNAPSHOT before = ClientSnapshot();
        EXPECT_EQ(RESULT_NO_FILE, line.GetMain()->Execute(&m_owner, m_context));
        EXPECT_EQ("", ClientSnapshot().DifferenceFrom(before));
        MakeClientSource();
    }
}

} // namespace

// The end of the family's road, in a fresh prefix of its own: the package
// that the package road made (packageroad_test.cpp) from a small program
// put on another machine is installed by a script with ApplyFile, and the
// machine then holds the program; a script with UnapplyFile, naming the
// package by its file and then by its id, returns the machine to what it
// was. Then the pending installs: the pending-files
// program (a copy of the client) started at logon by its Startup shortcut
// carries out the user part queued for this user. Everything is judged from
// outside the client: the file tree and the registry as Wine's regedit and
// reg export them, the shortcut as the shell reads it.
#include "tests/cxpro/cxdriver.h"
#include "tests/script/client/clientids.h"
#include "tests/script/client/clientplay.h"
#include "tests/support/outsidereg.h"
#include "tests/support/prefixsnapshot.h"

#include "foundation/ftime.h"
#include "foundation/regkey.h"
#include "install/pendingfiles.h"
#include "install/userrecords.h"
#include "packagefiles/iwfile.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace clientplay;
using namespace cxdriver;

namespace {

const char APP_FOLDER[] = "C:\\TinyApp";
const char APP_KEY[] = "HKEY_CURRENT_USER\\Software\\TinyApp";

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The target of a shortcut as the shell reads it; "" when it is no link.
std::string LinkTarget(const std::string& path)
{
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return "";
    std::string target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring wide(path.begin(), path.end());
        char found[MAX_PATH] = "";
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) && SUCCEEDED(link->GetPath(found, MAX_PATH, nullptr, 0)))
            target = found;
        file->Release();
    }
    link->Release();
    return target;
}

// The lines of a snapshot difference that are not the product's own
// bookkeeping, which stays after an uninstall: the maker's keys (the install
// records of who has what, the settings the install engine keeps for the
// client) and the folder of the unapply files.
std::string WithoutInstallRecords(const std::string& difference)
{
    std::istringstream lines(difference);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("\\Software\\Velmora") == std::string::npos && line.find("\\UNAPPLY") == std::string::npos)
            kept += line + "\n";
    return kept;
}

std::string SystemProgram(const std::string& name)
{
    char folder[MAX_PATH] = "";
    GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\" + name;
}

// The package's id in the string form that names it to UnapplyFile.
std::string PackageIdText(const std::string& package)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, package.c_str(), IWMODE_READ, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    STR text;
    if (file)
        file->GetFileId().ToText(text);
    return std::string(text);
}

class ApplyRoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        // The scripts, the package and the log lie on the build's drive, so
        // that the snapshots of drive C: see only what the commands did.
        m_folder = BuildPath(std::string(BUILD_ROOT) + "/tests/script/client/output/apply-"
                             + std::to_string(GetCurrentProcessId()));
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_package = m_folder + "\\tiny.qzc";
        ASSERT_TRUE(CopyFileA(RoadPackagePath().c_str(), m_package.c_str(), FALSE))
            << "the package road (test cmdclient) leaves its package at " << RoadPackagePath();
        m_log = m_folder + "\\client.log";
        SetEnvironmentVariableA("CMDCLIENT_LOG", m_log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("CMDCLIENT_LOG", nullptr);
        SHFILEOPSTRUCTA remove = {};
        const std::string from = m_folder + std::string(1, '\0');
        remove.wFunc = FO_DELETE;
        remove.pFrom = from.c_str();
        remove.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
        SHFileOperationA(&remove);
        CoUninitialize();
    }

    DWORD Play(const std::string& name, const std::string& script) { return PlayScript(m_folder, name, script); }
    std::string Log() const { return ReadBytes(m_log); }

    std::string m_folder;
    std::string m_package;
    std::string m_log;
};

TEST_F(ApplyRoadTest, ApplyFilePutsTheProgramOnTheMachineAndUnapplyFileTakesItAway)
{
    ASSERT_FALSE(Exists(APP_FOLDER)) << "a fresh prefix";
    const PREFIXSNAPSHOT before = PREFIXSNAPSHOT::Take();

    ASSERT_EQ(0u, Play("apply.txt", "/ApplyFile .\\tiny.qzc /NoShowErrors\r\n")) << Log();
    EXPECT_EQ("MZ not really a program", ReadBytes(std::string(APP_FOLDER) + "\\tiny.exe"));
    char colour[16] = "";
    GetPrivateProfileStringA("Settings", "Colour", "", colour, sizeof colour,
                             (std::string(APP_FOLDER) + "\\tiny.ini").c_str());
    EXPECT_STREQ("Blue", colour);
    const std::map<std::string, std::string> values = QueryRegistryFromOutside(APP_KEY);
    EXPECT_EQ("REG_SZ 1.0", values.count("|Version") ? values.at("|Version") : "") << RegistryText(values);
    EXPECT_EQ(1u, values.count("|Runs")) << RegistryText(values);
    EXPECT_STRCASEEQ((std::string(APP_FOLDER) + "\\tiny.exe").c_str(),
                     LinkTarget(std::string(APP_FOLDER) + "\\Tiny.lnk").c_str());

    ASSERT_EQ(0u, Play("unapply.txt", "/UnapplyFile .\\tiny.qzc /NoShowErrors\r\n")) << Log();
    EXPECT_EQ("", WithoutInstallRecords(PREFIXSNAPSHOT::Take().DifferenceFrom(before))) << Log();

    // Named by its id, the package is found through what the install recorded.
    const std::string id = PackageIdText(m_package);
    ASSERT_NE("", id);
    ASSERT_EQ(0u, Play("again.txt", "/ApplyFile .\\tiny.qzc /NoShowErrors\r\n")) << Log();
    ASSERT_TRUE(Exists(std::string(APP_FOLDER) + "\\tiny.exe"));
    ASSERT_EQ(0u, Play("byid.txt", "/UnapplyFile " + id + " /NoShowErrors\r\n")) << Log();
    EXPECT_EQ("", WithoutInstallRecords(PREFIXSNAPSHOT::Take().DifferenceFrom(before))) << Log();
}

// Wine's stand-in for a logon (wineboot) runs the current user's Startup
// folder, not the all-users one: the shortcut is made there, as it is made
// for each other user's profile.
TEST_F(ApplyRoadTest, ApplyPendingAtLogonInstallsTheQueuedUserPart)
{
    ASSERT_EQ(0u, Play("split.txt", "/SplitFile .\\tiny.qzc .\\user.qzc .\\machine.qzc\r\n")) << Log();
    const std::string pendingFolder = "C:\\Pending Files";
    CreateDirectoryA(pendingFolder.c_str(), nullptr);
    const std::string program = pendingFolder + "\\IWPNDFLS.EXE";
    ASSERT_TRUE(CopyFileA(BuildPath(CMDCLIENT_EXE).c_str(), program.c_str(), FALSE));
    const std::string userPart = pendingFolder + "\\tiny.qzr";
    ASSERT_TRUE(CopyFileA((m_folder + "\\user.qzc").c_str(), userPart.c_str(), FALSE));
    const STR records = GetUserSpecificFilesKeyPath();
    const STR name(userPart.c_str());
    ASSERT_TRUE(CREGVAL(&records, &name, true, false)
                    .SetString(FormatUserSpecificRecord(STIME(true), 0, "", m_package.c_str()), true));
    ASSERT_TRUE(AddPendingEntry("", userPart.c_str(), true));
    char startup[MAX_PATH] = "";
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, startup, CSIDL_STARTUP, TRUE));
    ASSERT_TRUE(CreatePendingShortcut(startup, program.c_str()));
    const std::string shortcut = std::string(startup) + "\\" + PENDING_SHORTCUT_NAME;

    PROGRAM logon;
    ASSERT_TRUE(logon.Start(SystemProgram("wineboot.exe"), {}));
    ASSERT_TRUE(logon.WaitForExit(RUN_MS));
    HWND client = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            client = FindWindowA(nullptr, (std::string(CLIENT_TITLE_DONE) + "0").c_str());
            return client != nullptr;
        },
        RUN_MS))
        << Log();
    PostMessageA(client, WM_CLOSE, 0, 0);
    WaitFor([&] { return !IsWindow(client); }, RUN_MS);

    const std::map<std::string, std::string> values = QueryRegistryFromOutside(APP_KEY);
    EXPECT_EQ("REG_SZ 1.0", values.count("|Version") ? values.at("|Version") : "") << RegistryText(values);
    EXPECT_FALSE(Exists(std::string(APP_FOLDER) + "\\tiny.exe")) << "the user part only";
    EXPECT_FALSE(Exists(shortcut)) << "the user's shortcut goes once the entries are done";
    EXPECT_FALSE(AnyPendingEntries());
}

} // namespace

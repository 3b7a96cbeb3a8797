// The family's road from a script, through the test-only command client in
// the throwaway prefix, judged from outside: a picture before a small
// program is put on the machine by hand (files, an INI file, registry values
// and a shortcut), a picture after it (of the program's folder and the
// user's registry), the changes found into a package and
// a self-installing file of it, which starts and finds its package; then
// cxpro.exe checks the package against another that installs another
// program file in the same place. The package is left in the build folder
// for the apply road (applyroad_test.cpp), which installs it elsewhere.
#include "tests/cxpro/cxdriver.h"
#include "tests/cxpro/cxprowindows.h"
#include "tests/fixtures/linkfile.h"
#include "tests/script/client/clientplay.h"

#include "foundation/crc32.h"
#include "foundation/gmem.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace clientplay;
using namespace cxdriver;

namespace {

const char APP_FOLDER[] = "C:\\TinyApp";
const char APP_KEY[] = "Software\\TinyApp";

// A picture-options file: the program's folder and the user's registry.
void WriteOptionsFile(const std::string& path)
{
    CMPDESCS options;
    options.InsertSorted(
        std::unique_ptr<LEITEM>(new CMPDESC(APP_FOLDER, "", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
    std::unique_ptr<CMPDESC> registry(new CMPDESC);
    CMPDESC_DEF::Build(4, *registry);
    options.InsertSorted(std::unique_ptr<LEITEM>(registry.release()));
    GMEM data;
    ASSERT_TRUE(options.Write(data));
    const DWORD length = data.GetSize();
    const DWORD crc = Crc32Buffer(data.DataAt(0), length);
    std::string bytes = "ZORKEL";
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(reinterpret_cast<const char*>(&crc), 4);
    bytes.append(reinterpret_cast<const char*>(data.DataAt(0)), length);
    WriteBytes(path, bytes);
}

// The program put on the machine by hand.
void InstallTinyApp()
{
    WriteBytes(std::string(APP_FOLDER) + "\\tiny.exe", "MZ not really a program");
    WritePrivateProfileStringA("Settings", "Colour", "Blue", (std::string(APP_FOLDER) + "\\tiny.ini").c_str());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, APP_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                             nullptr));
    const char version[] = "1.0";
    const DWORD runs = 3;
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
    RegSetValueExA(key, "Runs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&runs), sizeof runs);
    RegCloseKey(key);
    fixtures::LINKFIELDS link;
    link.localPath = std::string(APP_FOLDER) + "\\tiny.exe";
    link.description = "Tiny";
    const fixtures::BYTEVEC bytes = fixtures::BuildLinkFile(link);
    WriteBytes(std::string(APP_FOLDER) + "\\Tiny.lnk", std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> RecordPaths(const std::string& package)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(OpenIWFile(nullptr, package.c_str(), IWMODE_READ, REPORT_SILENT, result, nullptr,
                                            false, IWKIND_PACKAGE));
    std::vector<std::string> paths;
    if (!file || !file->GetRecordTree())
        return paths;
    for (CMPRECITER walk(file->GetRecordTree(), WALK_EVERYTHING); walk.Next();)
        paths.push_back(std::string(walk.Current()->GetDisplayPath(true)));
    return paths;
}

bool Holds(const std::vector<std::string>& paths, const std::string& end)
{
    for (const std::string& path : paths)
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

DWORD RunAndWait(const std::string& path)
{
    PROGRAM program;
    if (!program.Start(path, {}))
        return 0xFFFFFFFF;
    program.WaitForExit(RUN_MS);
    return program.GetExitCode();
}

class PackageRoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "road-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
        CreateDirectoryA(APP_FOLDER, nullptr);
        WriteOptionsFile(m_folder + "\\tiny.qzi");
    }

    DWORD Play(const std::string& name, const std::string& script) { return PlayScript(m_folder, name, script); }

    std::string m_folder;
};

TEST_F(PackageRoadTest, PicturesChangesAndASelfInstallingFile)
{
    ASSERT_EQ(0u, Play("before.txt", "/TakePicture .\\before.qzf .\\tiny.qzi\r\n"));
    InstallTinyApp();
    ASSERT_EQ(0u, Play("after.txt", "/TakePicture .\\after.qzf .\\tiny.qzi\r\n"
                                    "/FindChanges .\\before.qzf .\\tiny.qzc .\\after.qzf\r\n"
                                    "/CreateSIF .\\tiny.qzc\r\n"));
    const std::vector<std::string> paths = RecordPaths(m_folder + "\\tiny.qzc");
    for (LPCSTR name : {"\\tiny.exe", "\\tiny.ini", "\\Tiny.lnk"})
        EXPECT_TRUE(Holds(paths, name)) << name;
    EXPECT_EQ(paths, RecordPaths(m_folder + "\\tiny.EXE"));
    EXPECT_EQ(0u, RunAndWait(m_folder + "\\tiny.EXE")) << "the package program finds its package";
    ASSERT_TRUE(CopyFileA((m_folder + "\\tiny.qzc").c_str(), RoadPackagePath().c_str(), FALSE));

    // A second package puts another program file in the same place.
    WriteBytes(std::string(APP_FOLDER) + "\\tiny.exe", "MZ not really a program, and a later one");
    ASSERT_EQ(0u, Play("clash.txt", "/TakePicture .\\later.qzf .\\tiny.qzi\r\n"
                                    "/FindChanges .\\after.qzf .\\clash.qzc .\\later.qzf\r\n"));
    ASSERT_TRUE(Holds(RecordPaths(m_folder + "\\clash.qzc"), "\\tiny.exe"));

    PROGRAM cxpro;
    ASSERT_TRUE(cxpro.Start(BuildPath(CXPRO_EXE), {m_folder + "\\tiny.qzc", m_folder + "\\clash.qzc"}, m_folder));
    const HWND report = WaitForDialog(cxpro.GetId(), cxpro::FULL_REPORT_CAPTION, RUN_MS);
    ASSERT_TRUE(report);
    std::string text;
    WaitFor([&] { return !(text = WindowText(GetDlgItem(report, cxpro::REPORT_TEXT))).empty(); }, RUN_MS);
    EXPECT_NE(std::string::npos, text.find("tiny.exe")) << text;
    cxpro.Kill();
}

} // namespace

// A file in use during an install: replaced through the restart and logged;
// on Windows 9x the new copy waits under a numbered name with a "Rename"
// line in WININIT.INI, and an install that fails afterwards takes both
// back, so the undone install does not land at the next start.
#include "foundation/inifile.h"
#include "foundation/logfile.h"
#include "install/applyctx.h"
#include "packagefiles/iwfile.h"
#include "tests/install/scriptedprompts.h"
#include "tests/installengine/testmachine.h"
#include "tests/support/machinefault.h"
#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char FOLDER[] = "C:\\InUseTest";
const char HELD[] = "C:\\InUseTest\\held.dll";
const char NUMBERED[] = "C:\\InUseTest\\held.000";
const char LATER[] = "C:\\InUseTest\\later.txt";
const char PACKAGE[] = "C:\\Packages\\InUse.exe";
const char FIXTURE[] = "Y:\\tests\\install\\inuse_fixture.dll";

std::string WininitPath()
{
    return WindowsFolder() + "\\WININIT.INI";
}

std::vector<std::string> RenameLines()
{
    std::vector<std::string> lines;
    INIFILE wininit;
    if (!wininit.ReadFile(nullptr, WininitPath().c_str(), REPORT_SILENT))
        return lines;
    const SECTION* section = wininit.FindSection("Rename", false);
    if (!section)
        return lines;
    for (LINEIT it(section->GetLines()); it.More(); it.Next())
        lines.push_back(std::string(it.Line()->GetText()));
    return lines;
}

bool Exists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A package of the held DLL's new bytes and a file that comes after it.
void MakeInUsePackage()
{
    CreateDirectoryA("C:\\Packages", nullptr);
    CreateDirectoryA(FOLDER, nullptr);
    WriteFileBytes(HELD, "the new copy");
    WriteFileBytes(LATER, "later");
    int result = 0;
    std::unique_ptr<IWFILE> package(
        OpenIWFile(nullptr, PACKAGE, IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->AddFileFromDisk(nullptr, HELD, nullptr, true, nullptr));
    ASSERT_TRUE(package->AddFileFromDisk(nullptr, LATER, nullptr, true, nullptr));
    package->GetDefaults().installMode = 10;
    ASSERT_TRUE(package->Save(nullptr, IWSAVE_TRIM, nullptr));
}

class InUseTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeInUsePackage();
        Reset();
    }
    void TearDown() override
    {
        Release();
        DeleteFileA(HELD);
        DeleteFileA(NUMBERED);
        DeleteFileA(LATER);
        RemoveDirectoryA(FOLDER);
        DeleteFileA(WininitPath().c_str());
        DeleteFileA(PACKAGE);
        RemoveUserRecords();
    }

    // The fixture DLL at the held path, loaded.
    void Reset()
    {
        Release();
        DeleteFileA(NUMBERED);
        DeleteFileA(LATER);
        DeleteFileA(WininitPath().c_str());
        RemoveUserRecords();
        ASSERT_TRUE(CopyFileA(FIXTURE, HELD, FALSE));
        m_original = ReadFileBytes(HELD);
        m_module = LoadLibraryA(HELD);
        ASSERT_NE(nullptr, m_module);
        ASSERT_FALSE(DeleteFileA(HELD));
    }
    void Release()
    {
        if (m_module)
            FreeLibrary(m_module);
        m_module = nullptr;
    }
    // Without rollback information the run's records are not saved: fewer
    // changes to fail, the same records to undo from.
    static int Install()
    {
        APPLYCTX context(nullptr, PACKAGE, nullptr);
        context.SetShowErrors(false);
        context.SetRollbackMode(ROLLBACK_NO_INFO);
        int code = -1;
        context.Apply(&code);
        return code;
    }

    SCRIPTEDPROMPTS m_prompts;
    HMODULE m_module = nullptr;
    std::string m_original;
};

}  // namespace

TEST_F(InUseTest, AFileInUseIsReplacedAtTheNextStart)
{
    ASSERT_EQ(APPLY_OK, Install());
    EXPECT_EQ("the new copy", ReadFileBytes(HELD));
    EXPECT_EQ(m_original, ReadFileBytes(NUMBERED));
    CloseLogFile();
    const std::string log = ReadFileBytes(static_cast<LPCSTR>(GetDefaultLogPath()));
    EXPECT_NE(std::string::npos,
              log.find("The file \"C:\\InUseTest\\held.dll\" is in use.  It will be replaced the next time Windows starts."))
        << log;
}

TEST_F(InUseTest, OnWindows9xAFailedInstallTakesItsRenameLineBack)
{
    PRESENTEDOS os;
    os.PresentWindows98();
    unsigned changes = 0;
    unsigned numberedMade = 0;
    {
        MACHINEFAULT count;
        ASSERT_EQ(APPLY_OK, Install());
        changes = count.Changes();
        for (unsigned i = 0; i < count.Log().size() && numberedMade == 0; ++i)
            if (count.Log()[i].find("held.000") != std::string::npos)
                numberedMade = i + 1;
    }
    ASSERT_GT(numberedMade, 0u);
    EXPECT_EQ("the new copy", ReadFileBytes(NUMBERED));
    ASSERT_EQ(1u, RenameLines().size());
    // A fault at every change from the numbered file on: the install fails
    // and leaves no rename behind (the faults before it are the main test's).
    unsigned failedRuns = 0;
    for (unsigned n = numberedMade; n <= changes; ++n) {
        SCOPED_TRACE("change " + std::to_string(n));
        Reset();
        int code = APPLY_OK;
        {
            MACHINEFAULT fault(n);
            code = Install();
        }
        if (code == APPLY_OK)
            continue;
        ++failedRuns;
        EXPECT_EQ(std::vector<std::string>{}, RenameLines());
        EXPECT_FALSE(Exists(NUMBERED));
        EXPECT_FALSE(Exists(LATER));
        EXPECT_EQ(m_original, ReadFileBytes(HELD));
    }
    EXPECT_GT(failedRuns, 5u) << changes - numberedMade + 1 << " changes from the numbered file on";
}

// The test of a package's workstation requirements before it is installed:
// the system against the stored mask (as an old file stores it, upgraded on
// reading), the free space of the drives (presented through the reader
// hook, sizes past 4 GB included, and a drive the machine lacks), then the
// before message and the variables; the warnings and messages answered by
// scripted prompts.
#include "foundation/displayname.h"
#include "foundation/gmem.h"
#include "install/applydecision.h"
#include "install/wkstncheck.h"
#include "packagefiles/iwapp.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/wkstnrq.h"
#include "scriptedprompts.h"
#include "stagefixture.h"
#include "tests/fixtures/requirements.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const ULONGLONG GB = 1024ull * 1024 * 1024;
const DWORD GB_IN_KB = 1024 * 1024;

using FREESPACESWAP = SEAMSWAP<FREESPACEREADER, FREESPACEREADER, &SetFreeSpaceReader>;

// Six gigabytes free on every drive but D:, which has none.
ULONGLONG SixGigabytesButD(char letter)
{
    return letter == 'D' ? 0 : 6 * GB;
}

enum SYSTEM { WIN95, WIN98, WINME, NT4, NT5 };

void Present(PRESENTEDOS& os, SYSTEM system)
{
    switch (system) {
    case WIN95: os.Present(VER_PLATFORM_WIN32_WINDOWS, 4, 0); break;
    case WIN98: os.Present(VER_PLATFORM_WIN32_WINDOWS, 4, 10); break;
    case WINME: os.Present(VER_PLATFORM_WIN32_WINDOWS, 4, 90); break;
    case NT4: os.Present(VER_PLATFORM_WIN32_NT, 4, 0); break;
    case NT5: os.Present(VER_PLATFORM_WIN32_NT, 5, 1); break;
    }
}

// Requirements as a package stores them in "Wkstn_Rqs", read back.
WKSTNRQ Stored(const fixtures::REQUIREMENTFIELDS& fields)
{
    const fixtures::BYTEVEC bytes = fixtures::WriteRequirements(fields);
    GMEM stream(bytes.data(), DWORD(bytes.size()));
    WKSTNRQ requirements;
    EXPECT_TRUE(requirements.Read(stream));
    return requirements;
}

class WkstnCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_package = NewPackage(m_path);
        ASSERT_TRUE(m_package);
        GetFileDisplayName(m_path.c_str(), m_displayName, false);
    }

    int Check(WKSTNRQ& requirements, bool showErrors = true)
    {
        return requirements.Check(nullptr, m_package.get(), nullptr, STAGE_AS_STORED, showErrors);
    }

    TEMPFOLDER m_folder;
    std::string m_path = m_folder.Path("Tools.exe");
    std::unique_ptr<IWFILE> m_package;
    STR m_displayName;
    PRESENTEDOS m_os;
    FREESPACESWAP m_freeSpace{&SixGigabytesButD};
    SCRIPTEDPROMPTS m_prompts;
};

} // namespace

// The mask as an old file stores it: without the marks, Windows 95 brings
// Windows 98 and Windows 98 brings Windows Me; NT brings NT 5. A mark says
// the upgrade was made and nothing is added.
TEST_F(WkstnCheckTest, SystemMaskWithItsUpgradeMarks)
{
    const struct {
        DWORD storedMask;
        SYSTEM system;
        int code;
    } cases[] = {
        {0x300005F, NT5, APPLY_OK},
        {0x300005F, WINME, APPLY_OK},
        {0x3000002, WIN95, APPLY_OK},
        {0x3000002, WIN98, APPLY_WRONG_OS},
        {0x0000002, WIN98, APPLY_OK},
        {0x0000002, WINME, APPLY_OK},
        {0x1000002, WIN98, APPLY_WRONG_OS},
        {0x1000008, WINME, APPLY_OK},
        {0x2000008, WINME, APPLY_WRONG_OS},
        {0x0000004, NT5, APPLY_OK},
        {0x1000004, NT5, APPLY_WRONG_OS},
        {0x3000010, NT4, APPLY_WRONG_OS},
        {0x3000001, NT5, APPLY_WRONG_OS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.storedMask << " on system " << c.system);
        fixtures::REQUIREMENTFIELDS fields;
        fields.osMask = c.storedMask;
        WKSTNRQ requirements = Stored(fields);
        Present(m_os, c.system);
        m_prompts.Clear();
        EXPECT_EQ(Check(requirements, false), c.code);
        EXPECT_TRUE(m_prompts.boxes.empty());
    }
}

TEST_F(WkstnCheckTest, WrongSystemWarnsAndNamesTheFileOrTheSoftware)
{
    Present(m_os, NT5);
    WKSTNRQ requirements;
    requirements.osMask = 0x3000002;
    requirements.driveSpace['D' - 'A'] = 1;   // never reached
    EXPECT_EQ(Check(requirements), APPLY_WRONG_OS);
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_EQ(m_prompts.boxes[0].text, "Your computer does not have the correct operating system for the file \""
                                           + std::string(m_displayName) + ".\"");
    EXPECT_EQ(m_prompts.boxes[0].type, UINT(MB_ICONWARNING));

    IWAPP app("CheckTest", "Collidex Setup", 4);
    m_prompts.Clear();
    EXPECT_EQ(Check(requirements), APPLY_WRONG_OS);
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_EQ(m_prompts.boxes[0].text, "Your computer does not have the correct operating system for the software \""
                                           + std::string(m_displayName) + ".\"");
}

// Requirement x 1024 in 64 bits: 7 GB needed against 6 GB free fails,
// though 7 GB in bytes cut to 32 bits would be 3 GB.
TEST_F(WkstnCheckTest, FreeSpaceBeyondFourGigabytes)
{
    Present(m_os, NT5);
    const struct {
        DWORD kb;
        int code;
    } cases[] = {
        {5 * GB_IN_KB, APPLY_OK},
        {6 * GB_IN_KB, APPLY_OK},
        {6 * GB_IN_KB + 1, APPLY_NO_DISK_SPACE},
        {7 * GB_IN_KB, APPLY_NO_DISK_SPACE},
        {0xFFFFFFFF, APPLY_NO_DISK_SPACE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kb);
        WKSTNRQ requirements;
        requirements.driveSpace['C' - 'A'] = c.kb;
        EXPECT_EQ(Check(requirements, false), c.code);
    }
}

// Drives are tested from A: to Z:; the first one short of space is named.
TEST_F(WkstnCheckTest, FirstDriveShortOfSpaceIsNamed)
{
    Present(m_os, NT5);
    WKSTNRQ requirements;
    requirements.driveSpace['C' - 'A'] = 10;
    requirements.driveSpace['D' - 'A'] = 10;
    requirements.driveSpace['Q' - 'A'] = 10;
    EXPECT_EQ(Check(requirements), APPLY_NO_DISK_SPACE);
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_EQ(m_prompts.boxes[0].text,
              "There is not enough space on drive D: to install the file \"" + std::string(m_displayName) + ".\"");
    EXPECT_TRUE(m_prompts.messages.empty());
}

// The machine's own drives: the throwaway prefix has no drive Q:.
TEST_F(WkstnCheckTest, DriveTheMachineLacksHasNoSpace)
{
    FREESPACESWAP machine(nullptr);
    Present(m_os, NT5);
    IWAPP app("CheckTest", "Collidex Setup", 5);
    WKSTNRQ requirements;
    requirements.driveSpace['C' - 'A'] = 10;
    EXPECT_EQ(Check(requirements), APPLY_OK);
    requirements.driveSpace['Q' - 'A'] = 10;
    EXPECT_EQ(Check(requirements), APPLY_NO_DISK_SPACE);
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_EQ(m_prompts.boxes[0].text,
              "There is not enough space on drive Q: to install the software \"" + std::string(m_displayName) + ".\"");
}

// After the workstation passes: the before message (declined: 2 and the
// variables stay unresolved), then the variables.
TEST_F(WkstnCheckTest, BeforeMessageThenVariables)
{
    Present(m_os, NT5);
    WKSTNRQ requirements;
    requirements.SetBeforeAsk();
    auto variable = std::make_unique<VARIABLE>();
    variable->name = "CHECKTEST_FOLDER";
    variable->source = VARSOURCE_FIXED;
    variable->defaultValue = "C:\\Tools";
    requirements.variables.Add(std::move(variable));
    SetEnvironmentVariableA("CHECKTEST_FOLDER", nullptr);

    m_prompts.messageAnswer = false;
    EXPECT_EQ(Check(requirements), APPLY_DECLINED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].kind, MESSAGE_ASK);
    EXPECT_EQ(GetEnvironmentVariableA("CHECKTEST_FOLDER", nullptr, 0), 0u);

    m_prompts.messageAnswer = true;
    EXPECT_EQ(Check(requirements), APPLY_OK);
    char value[64] = "";
    GetEnvironmentVariableA("CHECKTEST_FOLDER", value, sizeof value);
    EXPECT_STREQ(value, "C:\\Tools");
    SetEnvironmentVariableA("CHECKTEST_FOLDER", nullptr);

    // The before-prompt mode "never" leaves the message out.
    m_prompts.Clear();
    EXPECT_EQ(requirements.Check(nullptr, m_package.get(), nullptr, STAGE_NEVER, true), APPLY_OK);
    EXPECT_TRUE(m_prompts.messages.empty());
    SetEnvironmentVariableA("CHECKTEST_FOLDER", nullptr);
}

/*
 * Checks how a platform number and version are turned into a single kind bit, and that bit into a
 * name and a family name. One group of tests presents a chosen system in place of the real one
 * before asking; one test there looks at the real system. The others build the description
 * straight from a bit, or bring stored masks of such bits up to date.
 */
#include "foundation/osinfo.h"

#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

namespace {

class OsDetection : public testing::Test {
protected:
    PRESENTEDOS m_os;
};

// Used by two tests; the one that starts from a kind bit leaves platform and version at zero.
struct SYSTEMCASE {
    DWORD platform;
    DWORD major;
    DWORD minor;
    DWORD kindBit;
    LPCSTR name;
    LPCSTR family;
};

TEST_F(OsDetection, KindOfThePresentedSystem)
{
    const DWORD PLATFORM_CE = 3;
    // The rows sit on the edges: with platform VER_PLATFORM_WIN32_WINDOWS, 4.3 is still win95,
    // 4.10 to 4.89 is win98, and 4.90 or major 5 is winme. An unlisted platform gets 32, a bit
    // without names.
    const SYSTEMCASE cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, OS_BIT_OTHER, "", ""},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, OS_BIT_WIN95, "win95", "win9x"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, OS_BIT_WIN95, "win95", "win9x"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, OS_BIT_WIN98, "win98", "win9x"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 89, OS_BIT_WIN98, "win98", "win9x"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, OS_BIT_WINME, "winme", "win9x"},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, OS_BIT_WINME, "winme", "win9x"},
        {VER_PLATFORM_WIN32_NT, 3, 51, OS_BIT_OTHER, "", ""},
        {VER_PLATFORM_WIN32_NT, 4, 0, OS_BIT_NT4, "winnt", "winnt"},
        {VER_PLATFORM_WIN32_NT, 5, 0, OS_BIT_NT5, "win2k", "winnt"},
        {VER_PLATFORM_WIN32_NT, 10, 0, OS_BIT_NT5, "win2k", "winnt"},
        {PLATFORM_CE, 4, 0, 32, "", ""},
    };
    for (const SYSTEMCASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << " " << c.major << "." << c.minor);
        m_os.Present(c.platform, c.major, c.minor);
        // Has to be made after Present, as it describes the system presented at that time.
        const OSINFO running;
        EXPECT_EQ(c.kindBit, running.GetKindBit());
        EXPECT_STREQ(c.name, running.GetName());
        EXPECT_STREQ(c.family, running.GetFamilyName());
        EXPECT_EQ(c.kindBit == OS_BIT_NT4 || c.kindBit == OS_BIT_NT5, IsWindowsNT());
    }
}

TEST_F(OsDetection, RunningSystemIsAskedOnce)
{
    m_os.Present(VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    // The one question has already been put when Present returns. The count staying at 1 further
    // down shows that later calls use the remembered answer.
    EXPECT_EQ(1, m_os.Questions());
    EXPECT_TRUE(OSINFO().IsOneOf(OS_BIT_WIN98));
    EXPECT_FALSE(IsWindowsNT());
    EXPECT_EQ(1, m_os.Questions());
}

TEST_F(OsDetection, SystemThatCannotSayIsNoneOfTheKnownOnes)
{
    // The last argument makes the version query fail. The result is 32 even though the numbers
    // given would mean NT 5.0.
    m_os.Present(VER_PLATFORM_WIN32_NT, 5, 0, false);
    EXPECT_EQ(32u, OSINFO().GetKindBit());
    EXPECT_FALSE(IsWindowsNT());
}

// Wine always presents itself as Windows NT 5.0 or later.
TEST_F(OsDetection, RealSystem)
{
    OSVERSIONINFOA info;
    ASSERT_TRUE(GetOsVersionInfo(info));
    EXPECT_EQ(DWORD(VER_PLATFORM_WIN32_NT), info.dwPlatformId);
    EXPECT_GE(info.dwMajorVersion, 5u);

    EXPECT_EQ(OS_BIT_NT5, OSINFO().GetKindBit());
    EXPECT_TRUE(IsWindowsNT());
}

TEST(OsInfo, MadeFromAKindBit)
{
    const SYSTEMCASE cases[] = {
        {0, 0, 0, OS_BIT_OTHER, "", ""},
        {0, 0, 0, OS_BIT_WIN95, "win95", "win9x"},
        {0, 0, 0, OS_BIT_NT4, "winnt", "winnt"},
        {0, 0, 0, OS_BIT_WIN98, "win98", "win9x"},
        {0, 0, 0, OS_BIT_NT5, "win2k", "winnt"},
        {0, 0, 0, 32, "", ""},
        {0, 0, 0, OS_BIT_WINME, "winme", "win9x"},
    };
    for (const SYSTEMCASE& c : cases) {
        SCOPED_TRACE(c.kindBit);
        const OSINFO os(static_cast<int>(c.kindBit));
        EXPECT_EQ(c.kindBit, os.GetKindBit());
        EXPECT_STREQ(c.name, os.GetName());
        EXPECT_STREQ(c.family, os.GetFamilyName());
        // One bit in common is enough, and further bits in the mask do no harm. The complement,
        // which has every bit but its own, must not match.
        EXPECT_TRUE(os.IsOneOf(c.kindBit | OS_MASK_UPGRADED_NT5));
        EXPECT_FALSE(os.IsOneOf(~c.kindBit));
    }
}

struct MASKCASE {
    DWORD stored;
    DWORD upgraded;
};

// The two high bits record which steps a mask has been through. Without 0x1000000, 0x2 brings in
// 0x8 and 0x4 brings in 0x10; without 0x2000000, 0x8 then brings in 0x40. So 0x2 becomes 0xA, then
// 0x4A, and ends as 0x300004A, while 0x1000002 skips the first step and gains no system bit. A
// mask with both high bits stays as it is.
TEST(OsInfo, UpgradesStoredMasks)
{
    const MASKCASE cases[] = {
        {0x2, 0x300004A},
        {0x4, 0x3000014},
        {0x8, 0x3000048},
        {0x0, 0x3000000},
        {0x1000002, 0x3000002},
        {0x2000008, 0x3000008},
        {0x3000002, 0x3000002},
        {0x1000008, 0x3000048},
    };
    for (const MASKCASE& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.stored);
        EXPECT_EQ(c.upgraded, UpgradeOsMask(c.stored));
    }
}

} // namespace

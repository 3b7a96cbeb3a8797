/*
 * Puts version questions straight to the library's functions, without a call record, using DLLs
 * beside the test program.
 */
#include "instlib/fileversion.h"

#include "foundation/version.h"
#include "tests/instlib/iwinstlbfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FileVersion, CommonControlsFrom4_72_2106_4On)
{
    struct CASE {
        LPCSTR file;
        bool current;
    };
    // A file without a version resource and one that does not exist both count as not current.
    const CASE cases[] = {
        {"ver4_72.dll", true},
        {"ver5_80.dll", true},
        {"ver4_71.dll", false},
        {"novers.dll", false},
        {"missing.dll", false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.current, IsCommonControlsCurrent((TestProgramFolder() + c.file).c_str())) << c.file;
}

TEST(FileVersion, WithoutMinimumOrNameAnyVersionResourcePasses)
{
    EXPECT_TRUE(CheckFileVersion((TestProgramFolder() + "ver3_99.dll").c_str(), nullptr, nullptr));
    EXPECT_TRUE(CheckFileVersion((TestProgramFolder() + "ver3_99.dll").c_str(), nullptr, "TestCtl.dll"));
    // Even with nothing asked for, a version resource must be there.
    EXPECT_FALSE(CheckFileVersion((TestProgramFolder() + "novers.dll").c_str(), nullptr, nullptr));
}

} // namespace

/*
 * Reads texts and dialog templates from the running program's resources and checks that they exist
 * and format as expected.
 */
#include "foundation/resstr.h"
#include "gui/resids.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiResources, RefusalTextsFormatTheirArguments)
{
    // The bounds are passed as strings, the character counts below as numbers.
    EXPECT_STREQ((LPCSTR)FormatResStrFor(IDS_ACCEPTED_VALUES, 0x409, "1", "10"), "Accepted values are 1 to 10.");
    EXPECT_STREQ((LPCSTR)FormatResStrFor(IDS_MIN_ONE_CHARACTER, 0x409, 1), "You must enter at least 1 character.");
    EXPECT_STREQ((LPCSTR)FormatResStrFor(IDS_MIN_CHARACTERS, 0x409, 3), "You must enter at least 3 characters.");
    EXPECT_STREQ((LPCSTR)ARESSTR(IDS_INVALID_DIRECTORY), "\"%s\" is not a valid directory name.");
}

TEST(GuiResources, GenericPromptTemplatesExist)
{
    // A null module means the running executable.
    for (LPCSTR name : {"GENERICSTRING", "GENERICSTRING2"})
        EXPECT_NE(FindResourceA(nullptr, name, RT_DIALOG), nullptr) << name;
}

} // namespace

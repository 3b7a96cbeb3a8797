/*
 * Checks that MayHaveChanged answers true once for a change to the options key or a key below it,
 * and true on every call while the key is missing.
 */
#include "checker/optionswatch.h"

#include "tests/checker/checkerreg.h"

#include <gtest/gtest.h>

namespace {

const char OPTIONS[] = "Settings\\Options";

class OptionsWatchTest : public CheckerRegistryTest {};

TEST_F(OptionsWatchTest, AKeyThatIsNotThereCountsAsChangedAtEveryLook)
{
    OPTIONSWATCH watch;
    EXPECT_TRUE(watch.MayHaveChanged());
    EXPECT_TRUE(watch.MayHaveChanged());
}

TEST_F(OptionsWatchTest, EachChangeOfTheKeyOrBelowItIsSeenOnce)
{
    SetDword(OPTIONS, "Ignore Folder Conflicts", 0);
    OPTIONSWATCH watch;
    EXPECT_FALSE(watch.MayHaveChanged());

    SetDword(OPTIONS, "Ignore Folder Conflicts", 1);
    EXPECT_TRUE(watch.MayHaveChanged());
    EXPECT_FALSE(watch.MayHaveChanged());

    // The length of 2 takes in the terminating null, which REG_SZ data should carry.
    SetRaw(std::string(OPTIONS) + "\\Below", "Value", REG_SZ, std::string("x", 2));
    EXPECT_TRUE(watch.MayHaveChanged());
    EXPECT_FALSE(watch.MayHaveChanged());
}

}  // namespace

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Death tests re-run this program; "threadsafe" is the only style Windows has.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Checks the exact bytes of the filter list that BROWSEMASKS builds: description and pattern
 * pairs, each text ended by a NUL, and one more NUL closing the list. Comparisons use whole byte
 * strings with explicit lengths, because a C string comparison would stop at the first NUL.
 */
#include "gui/browsemasks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes of a literal with its embedded NULs, without the compiler's own.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    // "\0" has N = 2 and yields one byte.
    return std::string(literal, N - 1);
}

// Relies on GetSize counting the closing NUL too.
std::string FilterBytes(const BROWSEMASKS& masks)
{
    return std::string(masks.GetFilter(), masks.GetSize());
}

TEST(BrowseMasksTest, EmptyListIsOneNul)
{
    BROWSEMASKS masks;
    EXPECT_EQ(Bytes("\0"), FilterBytes(masks));
    EXPECT_EQ(0, masks.GetTextCount());
}

TEST(BrowseMasksTest, PairsAreNulTerminatedAndTheListEndsWithOneMore)
{
    BROWSEMASKS masks;
    EXPECT_TRUE(masks.AddMask("Packages", "*.exe"));
    EXPECT_TRUE(masks.AddMask("Configurations", "*.cxc;*.txt"));
    EXPECT_TRUE(masks.AddAllFiles());
    EXPECT_EQ(Bytes("Packages\0*.exe\0Configurations\0*.cxc;*.txt\0All Files\0*.*\0\0"),
              FilterBytes(masks));
    // Counts texts, not pairs: three pairs make six.
    EXPECT_EQ(6, masks.GetTextCount());
}

struct HALFPAIR {
    const char* description;
    const char* pattern;
};

class BrowseMasksHalfPairTest : public testing::TestWithParam<HALFPAIR> {};

TEST_P(BrowseMasksHalfPairTest, IsNotAdded)
{
    BROWSEMASKS masks;
    // With a valid pair already present, the refused one must leave both the bytes and the count
    // as they were.
    ASSERT_TRUE(masks.AddMask("Packages", "*.exe"));
    EXPECT_FALSE(masks.AddMask(GetParam().description, GetParam().pattern));
    EXPECT_EQ(Bytes("Packages\0*.exe\0\0"), FilterBytes(masks));
    EXPECT_EQ(2, masks.GetTextCount());
}

// Null and empty are tried on either side, plus null on both.
INSTANTIATE_TEST_SUITE_P(Cases, BrowseMasksHalfPairTest,
                         testing::Values(HALFPAIR{nullptr, "*.txt"}, HALFPAIR{"Text", nullptr},
                                         HALFPAIR{"", "*.txt"}, HALFPAIR{"Text", ""},
                                         HALFPAIR{nullptr, nullptr}));

}  // namespace

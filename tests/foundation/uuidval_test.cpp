/*
 * Checks that UUIDVAL tells set from unset and keeps its 16 bytes through text, parsing and
 * copying. Values are compared bytewise through Get.
 */
#include "foundation/uuidval.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(UuidValTest, UnsetByDefaultAndNewWhenAsked)
{
    EXPECT_FALSE(UUIDVAL().IsSet());
    const UUIDVAL a(true);
    const UUIDVAL b(true);
    EXPECT_TRUE(a.IsSet());
    EXPECT_NE(0, memcmp(&a.Get(), &b.Get(), sizeof(UUID)));
}

TEST(UuidValTest, TextRoundTrip)
{
    const UUIDVAL original(true);
    STR text;
    original.ToText(text);
    ASSERT_EQ(36, text.GetLength());
    STR upper = text;
    upper.MakeUpper();
    // Raising the case changes nothing, so ToText must write its hex digits in upper case.
    EXPECT_STREQ(upper, text);

    UUIDVAL parsed;
    parsed.FromString(text);
    EXPECT_EQ(0, memcmp(&original.Get(), &parsed.Get(), sizeof(UUID)));
}

TEST(UuidValTest, KnownTextGivesGuidLayout)
{
    UUIDVAL id;
    id.FromString("00112233-4455-6677-8899-aabbccddeeff");
    // The first three groups are read as numbers; the last two fill Data4 byte by byte, from 0x88
    // to 0xff.
    EXPECT_EQ(0x00112233u, id.Get().Data1);
    EXPECT_EQ(0x4455, id.Get().Data2);
    EXPECT_EQ(0x6677, id.Get().Data3);
    EXPECT_EQ(0x88, id.Get().Data4[0]);
    EXPECT_EQ(0xff, id.Get().Data4[7]);
    STR text;
    id.ToText(text);
    EXPECT_STREQ("00112233-4455-6677-8899-AABBCCDDEEFF", text);
}

TEST(UuidValTest, NotAUuidClearsIt)
{
    // Starts set, so the check shows that a failed parse drops the old value.
    UUIDVAL id(true);
    id.FromString("not-a-uuid");
    EXPECT_FALSE(id.IsSet());
}

TEST(UuidValTest, CopiesAreEqual)
{
    const UUIDVAL original(true);
    const UUIDVAL copy(original);
    UUIDVAL assigned;
    assigned.Assign(original);
    EXPECT_EQ(0, memcmp(&original.Get(), &copy.Get(), sizeof(UUID)));
    EXPECT_EQ(0, memcmp(&original.Get(), &assigned.Get(), sizeof(UUID)));
}

} // namespace

/*
 * Exercises CString by comparing its results with literals or with std::string texts built to the
 * same length. The plain tests each stand alone, while the double-byte test runs in a fixture that
 * switches the multibyte code page and puts it back afterwards. The string-table test depends on
 * resources linked into the test program under fixed IDs.
 */
#include "mfc/afxstring.h"

#include <gtest/gtest.h>

#include <mbctype.h>

#include <string>

namespace {

TEST(CStringBasics, EditingAndSearching)
{
    CString text("Hello World");
    EXPECT_EQ(11, text.GetLength());
    EXPECT_STREQ("World", text.Mid(6));
    EXPECT_STREQ("lo W", text.Mid(3, 4));
    EXPECT_STREQ("He", text.Left(2));
    EXPECT_STREQ("ld", text.Right(2));
    EXPECT_STREQ("", text.Mid(20));
    EXPECT_EQ(4, text.Find('o'));
    EXPECT_EQ(7, text.Find('o', 5));
    EXPECT_EQ(7, text.ReverseFind('o'));
    EXPECT_EQ(6, text.Find("World"));
    EXPECT_EQ(-1, text.Find("world"));
    EXPECT_EQ(2, text.FindOneOf("lW"));
    EXPECT_EQ(0, text.CompareNoCase("hello world"));
    EXPECT_NE(0, text.Compare("hello world"));

    text.MakeUpper();
    EXPECT_STREQ("HELLO WORLD", text);
    text.Insert(5, ",");
    EXPECT_STREQ("HELLO, WORLD", text);
    text.Delete(0, 7);
    EXPECT_STREQ("WORLD", text);

    CString padded("  \t x y \n");
    padded.TrimLeft();
    padded.TrimRight();
    EXPECT_STREQ("x y", padded);

    CString formatted;
    formatted.Format("%s-%03d-%lu", "a", 7, 4000000000UL);
    EXPECT_STREQ("a-007-4000000000", formatted);

    CString buffer;
    // The text is written behind the object's back, so ReleaseBuffer must follow to set the length
    // from the NUL: 3 here, not the 10 asked for.
    lstrcpyA(buffer.GetBuffer(10), "abc");
    buffer.ReleaseBuffer();
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(3, buffer.GetLength());
}

// Texts on both sides of the sizes where their storage changes: the
// string's own buffer, then blocks of 32, 64 and 128 bytes, then the heap.
TEST(CStringBasics, TextsOfEveryStorageSizeGrowShrinkAndCopy)
{
    const int LENGTHS[] = {15, 16, 31, 32, 63, 64, 127, 128, 129, 1000};
    for (int length : LENGTHS) {
        SCOPED_TRACE(length);
        const std::string expected(size_t(length), 'x');
        CString text(expected.c_str());
        CString copy(text);
        copy += "yz";
        EXPECT_EQ(length + 2, copy.GetLength());
        EXPECT_STREQ((expected + "yz").c_str(), copy);
        EXPECT_STREQ(expected.c_str(), copy.Left(length));
        EXPECT_STREQ("xyz", copy.Mid(length - 1, 10));
        copy = text;
        EXPECT_STREQ(text, copy);
        text.Empty();
        EXPECT_STREQ(expected.c_str(), copy);
    }
}

// Mid takes its part as a C text: it ends at a NUL within the text.
TEST(CStringBasics, MidEndsAtANulWithinTheText)
{
    CString text;
    // The length is fixed at 7 while the NUL lands at index 3, so Mid(1, 5) gives just indexes 1
    // and 2.
    lstrcpyA(text.GetBufferSetLength(7), "abc");
    EXPECT_EQ(7, text.GetLength());
    EXPECT_STREQ("bc", text.Mid(1, 5));
    EXPECT_EQ(2, text.Mid(1, 5).GetLength());
}

class CStringDoubleByte : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, _setmbcp(932)); }
    void TearDown() override { _setmbcp(_MB_CP_ANSI); }
};

// "\x95\x5C" is one character whose trail byte has the value of a backslash.
TEST_F(CStringDoubleByte, TrailBytesNeverMatchSingleBytes)
{
    // The literal is split because a hex escape would take the following b as another digit. The
    // real backslash is at index 4, the trail byte at 2.
    const CString text("a\x95\x5C" "b\\");
    EXPECT_EQ(4, text.Find('\\'));
    EXPECT_EQ(4, text.ReverseFind('\\'));
    CString replaced(text);
    EXPECT_EQ(1, replaced.Replace('\\', '/'));
    EXPECT_STREQ("a\x95\x5C" "b/", replaced);
    EXPECT_EQ(2, AfxCharSize(text, 1));
    EXPECT_EQ(1, AfxCharSize("\x95", 0));
}

TEST(CStringLoad, StringTableEntriesOfAnyLength)
{
    CString text;
    EXPECT_TRUE(text.LoadString(100));
    EXPECT_STREQ("short", text);
    EXPECT_TRUE(text.LoadString(101));
    EXPECT_EQ(600, text.GetLength());
    EXPECT_TRUE(text.LoadString(117));
    EXPECT_STREQ("second block", text);
    // String tables are stored in blocks of 16 IDs: 102 falls in the block of 100 and 101 (96 to
    // 111), 117 in the next. So a block can exist while the entry is absent, and the failed load
    // must clear the earlier text.
    EXPECT_FALSE(text.LoadString(102));
    EXPECT_STREQ("", text);
    EXPECT_FALSE(text.LoadString(5000));
}

} // namespace

/*
 * Checks the string and number arrays: adding, searching, splitting, sorting and conversion to and
 * from multi-string buffers. Most tests fill an array, flatten it through TextsOf into plain
 * strings and compare that with a literal list, so order, count and letter case are checked
 * together. Targets that should be overwritten are given an "old" entry first, which would show up
 * if a method appended instead of replacing. The multibyte code page belongs to the whole process,
 * so the test that changes it does so through CODEPAGE.
 */
#include "foundation/strarray.h"

#include <gtest/gtest.h>

#include <mbctype.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Copies the characters, so the result outlives the array; callers may pass a temporary.
std::vector<std::string> TextsOf(const MIARRAY<STR>& array)
{
    std::vector<std::string> texts;
    for (IARRAYITER<STR> it(array); it.More(); it.Next())
        texts.push_back(static_cast<LPCSTR>(*it.Current()));
    return texts;
}

typedef std::vector<std::string> TEXTS;

// Runs a test body under a double-byte code page, restoring the previous one.
class CODEPAGE {
public:
    explicit CODEPAGE(int codePage) : m_previous(_getmbcp()), m_set(_setmbcp(codePage) == 0) {}
    // Runs even when the page could not be set; the saved page is then simply set again.
    ~CODEPAGE() { _setmbcp(m_previous); }
    bool IsSet() const { return m_set; }

private:
    // Must stay declared before m_set: members are initialised in declaration order, and _getmbcp
    // has to run before _setmbcp replaces the page.
    int m_previous;
    bool m_set;
};

} // namespace

TEST(StrArrayTest, AddsCopiesAndAddUniqueIgnoresCase)
{
    STRARRAY array;
    STR text("Alpha");
    EXPECT_TRUE(array.Add(text));
    // The first entry must still read "Alpha" afterwards, which shows that the array does not
    // refer to this object.
    text = "changed";
    EXPECT_TRUE(array.AddText("beta"));
    EXPECT_FALSE(array.AddUnique(STR("ALPHA")));
    EXPECT_TRUE(array.AddUnique(STR("gamma")));
    EXPECT_EQ((TEXTS{"Alpha", "beta", "gamma"}), TextsOf(array));
    EXPECT_EQ(1, array.Find(STR("BETA")));
    EXPECT_EQ(-1, array.Find(STR("delta")));
}

TEST(StrArrayTest, SplitSkipsRunsOfSeparators)
{
    struct CASE {
        LPCSTR text;
        LPCSTR separators;
        TEXTS fields;
    } cases[] = {
        {",,a,,b,", ",", {"a", "b"}},
        {"one two;three", " ;", {"one", "two", "three"}},
        {"whole", ",", {"whole"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {nullptr, ",", {}},
    };
    for (const CASE& c : cases) {
        STRARRAY array;
        // Must be gone after Split in every case, including those with null text or nothing but
        // separators.
        array.AddText("old");
        array.Split(c.text, c.separators);
        EXPECT_EQ(c.fields, TextsOf(array)) << (c.text ? c.text : "(null)");
    }
}

TEST(StrArrayTest, SplitPathAndTokenList)
{
    STRARRAY path;
    // The doubled and the closing backslash give no empty fields, so JoinPath below yields single
    // separators and none at the end.
    path.SplitPath("C:\\Program Files\\\\App\\");
    EXPECT_EQ((TEXTS{"C:", "Program Files", "App"}), TextsOf(path));

    STR joined;
    path.JoinPath(joined);
    EXPECT_STREQ("C:\\Program Files\\App", joined);

    TOKENLIST tokens("a|b", "|");
    EXPECT_EQ((TEXTS{"a", "b"}), TextsOf(tokens));
    // Without separators the list stays empty; the text does not become one token "a|b".
    TOKENLIST noSeparators("a|b", nullptr);
    EXPECT_TRUE(noSeparators.empty());
}

TEST(StrArrayTest, ATrailByteIsNeverASeparator)
{
    CODEPAGE japanese(932);
    // The page may not be installed, and without it 0x5C would count as an ordinary backslash.
    if (!japanese.IsSet())
        GTEST_SKIP() << "code page 932 is not available";
    // 0x95 0x5C is one character whose trail byte is a backslash.
    STRARRAY path;
    // The bytes are a, 5C, 95 5C, 5C, b. Splitting byte by byte would cut the middle character and
    // leave a lone 0x95.
    path.SplitPath("a\\\x95\x5C\\b");
    EXPECT_EQ((TEXTS{"a", "\x95\x5C", "b"}), TextsOf(path));
}

TEST(StrArrayTest, AddMultiSzStopsAtTheEndOfTheData)
{
    struct CASE {
        // Built with an explicit count, because a std::string made from a bare literal would end
        // at the first NUL.
        std::string bytes;   // exactly the data; nothing follows it in memory
        int length;          // -1: up to the first empty string
        TEXTS strings;
    } cases[] = {
        {std::string("a\0bc\0\0", 6), -1, {"a", "bc"}},
        {std::string("a\0bc\0\0", 6), 6, {"a", "bc"}},
        {std::string("a\0bc\0", 5), 5, {"a", "bc"}},   // no list terminator
        {std::string("a\0bc", 4), 4, {"a", "bc"}},     // nor the last string's NUL
        {std::string("a\0\0b\0\0", 6), 6, {"a", "", "b"}},
        {std::string("abcdef", 6), 3, {"abc"}},
        {std::string("\0\0", 2), 2, {""}},           // only the last byte ends the list
        {std::string("\0", 1), -1, {}},
        {std::string("a", 1), 0, {}},
    };
    for (const CASE& c : cases) {
        // A heap block of exactly the data's size, without the NUL that std::string keeps behind
        // its characters, so a read past the end leaves the block.
        std::vector<char> data(c.bytes.begin(), c.bytes.end());
        STRARRAY array;
        // With a length given, an empty string inside the data is an entry: "a", "", "b" for six
        // bytes. With -1 the first empty string ends the list.
        array.AddMultiSz(data.data(), c.length);
        EXPECT_EQ(c.strings, TextsOf(array)) << "length " << c.length << ", " << c.bytes.size() << " bytes";
    }
}

TEST(StrArrayTest, ToMultiSzWritesOnlyIntoABufferThatHoldsIt)
{
    STRARRAY array;
    array.AddText("ab");
    array.AddText("c");

    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    // The list needs 6 bytes: 3 for "ab" with its NUL, 2 for "c" with its NUL and 1 for the end
    // character. With 5 the call fails, reports 6 and leaves the buffer alone.
    DWORD size = 5;
    EXPECT_FALSE(array.ToMultiSz(buffer, &size, '\0'));
    EXPECT_EQ(6u, size);
    EXPECT_EQ(std::string(8, '#'), std::string(buffer, 8));

    // Uses the 6 left in size by the failed call, an exact fit. The two remaining '#' show that
    // nothing is written beyond it.
    EXPECT_TRUE(array.ToMultiSz(buffer, &size, '!'));
    EXPECT_EQ(std::string("ab\0c\0!##", 8), std::string(buffer, 8));

    DWORD needed = 0;
    EXPECT_FALSE(array.ToMultiSz(nullptr, &needed, '\0'));
    EXPECT_EQ(6u, needed);
    EXPECT_FALSE(array.ToMultiSz(buffer, nullptr, '\0'));

    STRARRAY empty;
    size = sizeof buffer;
    // An empty array still writes the end character, so size drops from 8 to 1.
    EXPECT_TRUE(empty.ToMultiSz(buffer, &size, 'E'));
    EXPECT_EQ(1u, size);
    EXPECT_EQ('E', buffer[0]);
}

TEST(StrArrayTest, AssignEqualsAndCopyToSorted)
{
    STRARRAY source;
    for (LPCSTR text : {"b", "A", "a"})
        source.AddText(text);
    STRARRAY copy;
    copy.AddText("old");
    copy.Assign(source);
    EXPECT_TRUE(copy.Equals(source));

    STRARRAY otherCase;
    for (LPCSTR text : {"B", "a", "A"})
        otherCase.AddText(text);
    // Equals compares place by place and ignores case: B with b, a with A, A with a.
    EXPECT_TRUE(otherCase.Equals(source));
    otherCase.RemoveLast(DELETE_IF_OWNED);
    EXPECT_FALSE(otherCase.Equals(source));
    // The count is three again, but the last place now holds "b" against "a".
    otherCase.AddText("b");
    EXPECT_FALSE(otherCase.Equals(source));

    SSTRARRAY sorted;
    sorted.AddText("old");
    source.CopyToSorted(sorted);
    // The second "a" goes before the equal "A" the search met.
    EXPECT_EQ((TEXTS{"a", "A", "b"}), TextsOf(sorted));
}

TEST(SStrArrayTest, KeepsCaseInsensitiveOrderAndAddUniqueRefusesEqualStrings)
{
    SSTRARRAY array;
    array.AddText("b");
    array.Add(STR("a"));
    EXPECT_EQ((TEXTS{"a", "b"}), TextsOf(array));
    EXPECT_FALSE(array.AddUnique(STR("A")));
    EXPECT_FALSE(array.AddTextUnique("B"));
    EXPECT_TRUE(array.AddTextUnique("C"));
    EXPECT_EQ((TEXTS{"a", "b", "C"}), TextsOf(array));

    // Changing case in place cannot disturb an order that ignores case, so no new sort is needed.
    array.MakeUpper();
    EXPECT_EQ((TEXTS{"A", "B", "C"}), TextsOf(array));
}

TEST(SStrArrayTest, CopyToAndAppendToReplaceTheTarget)
{
    SSTRARRAY array;
    for (LPCSTR text : {"y", "x", "z"})
        array.AddText(text);

    SSTRARRAY sortedCopy;
    sortedCopy.AddText("old");
    array.CopyTo(sortedCopy);
    EXPECT_EQ((TEXTS{"x", "y", "z"}), TextsOf(sortedCopy));

    STRARRAY plain;
    plain.AddText("old");
    // Despite its name this replaces the contents: "old" is gone afterwards. The pointers compared
    // below differ because the target holds string objects of its own.
    array.AppendTo(plain);
    EXPECT_EQ((TEXTS{"x", "y", "z"}), TextsOf(plain));
    EXPECT_NE(array.GetAt(0), plain.GetAt(0));
}

TEST(IntArrayTest, FindIndexGivesTheFirstEqualValue)
{
    INTARRAY values;
    for (int value : {4, 7, 4})
        values.Add(value);
    EXPECT_EQ(0, values.FindIndex(4));
    EXPECT_EQ(1, values.FindIndex(7));
    EXPECT_EQ(-1, values.FindIndex(5));

    std::vector<int> seen;
    for (INTITER it(values); it.More(); it.Next())
        seen.push_back(it.Current());
    EXPECT_EQ((std::vector<int>{4, 7, 4}), seen);
}

TEST(SdwordArrayTest, ComparesTheValuesAsUnsignedNumbers)
{
    SDWORDARRAY values;
    for (DWORD value : {0x80000000u, 1u, 0xFFFFFFFFu, 2u}) {
        // Starts as true so that the check below proves Find clears it.
        bool found = true;
        unsigned place = values.Find(value, &found);
        EXPECT_FALSE(found);
        // For a missing value Find returns the place that keeps the order. The four values go in
        // at 0, 0, 2 and 1; a signed comparison would put 0x80000000 first.
        values.InsertAt(value, place);
    }
    EXPECT_EQ((std::vector<DWORD>{1u, 2u, 0x80000000u, 0xFFFFFFFFu}), std::vector<DWORD>(values.begin(), values.end()));
    EXPECT_EQ(2, values.FindIndex(0x80000000u));
    EXPECT_EQ(-1, values.FindIndex(3u));
}

TEST(StrArrayTest, LinesOfATextAtEveryKindOfLineEnd)
{
    // "\r\n" is one line end but "\n\r" is two. A line end closes its line, so one at the very end
    // adds no empty line.
    struct {
        const char* text;
        TEXTS lines;
    } const cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"\n\r", {"", ""}},
        {"", {}},
        {nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lines, TextsOf(STRARRAY(c.text))) << (c.text ? c.text : "null");
}

TEST(StrArrayTest, JoinGetTextAndAddTextUnique)
{
    STRARRAY array("one\ntwo");
    EXPECT_FALSE(array.AddTextUnique("TWO"));
    EXPECT_TRUE(array.AddTextUnique("three"));
    STR joined;
    // Without a separator argument the lines are joined with "\r\n", even though the array was
    // split at "\n".
    array.Join(joined);
    EXPECT_STREQ("one\r\ntwo\r\nthree", joined);
    array.Join(joined, ", ");
    EXPECT_STREQ("one, two, three", joined);
    // Joining an empty array must clear the text left by the previous call.
    STRARRAY().Join(joined);
    EXPECT_STREQ("", joined);

    EXPECT_STREQ("two", array.GetText(1));
    EXPECT_EQ(nullptr, array.GetText(3));
    EXPECT_EQ(nullptr, array.GetText(-1));
    SSTRARRAY sorted;
    array.CopyToSorted(sorted);
    // The sorted order is one, three, two, so index 1 differs from the "two" of the unsorted
    // array.
    EXPECT_STREQ("three", sorted.GetText(1));
    EXPECT_EQ(nullptr, sorted.GetText(3));
}

TEST(StrArrayTest, ToBufferEndsWithTheEndCharacter)
{
    STRARRAY array("ab\nc");
    DWORD size = 0;
    // The caller owns the returned array and must release it with delete[]. The size counts the
    // end character, here 3 + 2 + 1 = 6.
    std::unique_ptr<char[]> buffer(array.ToBuffer(&size, '|'));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(std::string("ab\0c\0|", 6), std::string(buffer.get(), size));

    std::unique_ptr<char[]> empty(STRARRAY().ToBuffer(&size, '\0'));
    ASSERT_TRUE(empty);
    EXPECT_EQ(1u, size);
    EXPECT_EQ('\0', empty[0]);
}

TEST(StrArrayTest, IsEqualToNeedsEqualNonEmptyArrays)
{
    EXPECT_TRUE(STRARRAY("a\nB").IsEqualTo(STRARRAY("A\nb")));
    EXPECT_FALSE(STRARRAY("a\nb").IsEqualTo(STRARRAY("a\nc")));
    EXPECT_FALSE(STRARRAY("a").IsEqualTo(STRARRAY("a\nb")));
    EXPECT_FALSE(STRARRAY().IsEqualTo(STRARRAY()));
}

TEST(SStrArrayTest, ResortAfterEditsRestoresTheOrder)
{
    SSTRARRAY sorted;
    for (LPCSTR text : {"b", "c", "d"})
        sorted.AddText(text);
    // Edits through GetAt do not move an entry: the order is now c, c, a until Resort runs. Equal
    // strings both stay.
    sorted.GetAt(2)->SetText("a");
    sorted.GetAt(0)->SetText("c");
    sorted.Resort();
    EXPECT_EQ(TEXTS({"a", "c", "c"}), TextsOf(sorted));
}

TEST(DwordArrayTest, FindIndexAndIterators)
{
    DWORDARRAY values;
    for (DWORD value : {7u, 0xFFFFFFFFu, 7u})
        values.Add(value);
    EXPECT_EQ(0, values.FindIndex(7));
    // The largest value is found at its index 1 and is not confused with the -1 that means "not
    // found".
    EXPECT_EQ(1, values.FindIndex(0xFFFFFFFF));
    EXPECT_EQ(-1, values.FindIndex(8));
    std::vector<DWORD> seen;
    for (DWORDITER it(values); it.More(); it.Next())
        seen.push_back(it.Current());
    EXPECT_EQ(std::vector<DWORD>({7, 0xFFFFFFFF, 7}), seen);

    SDWORDARRAY sorted;
    for (DWORD value : {5u, 1u}) {
        bool found = false;
        // The 1 arrives second and is placed at 0, before the 5.
        sorted.InsertAt(value, sorted.Find(value, &found));
    }
    seen.clear();
    for (SDWORDITER it(sorted); it.More(); it.Next())
        seen.push_back(it.Current());
    EXPECT_EQ(std::vector<DWORD>({1, 5}), seen);
}

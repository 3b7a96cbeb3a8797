/*
 * Checks the string class STR and the free text functions around it: comparison, construction,
 * editing, searching, variable expansion, wildcards, time texts and character stepping. Many tests
 * run a table of cases through one loop, with a streamed label to show which row failed. Two
 * pieces of state are global to the process and must be put back: g_caseSensitiveStrings, and the
 * multibyte code page that the DoubleByteCodePage fixture sets. Under that code page a trail byte
 * may equal a backslash, which shows whether code steps by characters or by bytes.
 */
#include "foundation/str.h"

#include <gtest/gtest.h>

#include <mbstring.h>

#include <mbctype.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Makes Shift-JIS the multibyte code page for one test, so that lead bytes exist.
class DoubleByteCodePage : public testing::Test {
protected:
    // _setmbcp returns 0 on success. The setting holds for the whole process, so TearDown has to
    // go back to the ANSI code page or later tests would treat bytes above 0x7F as lead bytes.
    void SetUp() override { ASSERT_EQ(0, _setmbcp(932)); }
    void TearDown() override { _setmbcp(_MB_CP_ANSI); }
};

// "\x95\x5C" is one Shift-JIS character whose trail byte is a backslash.
const char KANJI_WITH_BACKSLASH_TRAIL[] = "\x95\x5C";

TEST(StrCompare, IgnoresCaseUnlessTheSwitchIsOn)
{
    EXPECT_TRUE(StrEqual(STR("Abc"), STR("aBC")));
    EXPECT_TRUE(StrLess(STR("apple"), STR("Banana")));
    EXPECT_TRUE(StrGreater(STR("Banana"), STR("apple")));
    EXPECT_TRUE(StrEqualsText(STR("ABC"), "abc"));
    EXPECT_FALSE(StrDiffersText(STR("ABC"), "abc"));

    // The switch is on just for the two calls, and the results are checked after it is off again.
    // By byte value 'a' (0x61) comes after 'B' (0x42), so "apple" is no longer less than "Banana".
    g_caseSensitiveStrings = true;
    const bool equal = StrEqual(STR("Abc"), STR("aBC"));
    const bool less = StrLess(STR("apple"), STR("Banana"));
    g_caseSensitiveStrings = false;
    EXPECT_FALSE(equal);
    EXPECT_FALSE(less);
}

TEST(StrConstruct, NumbersAndParts)
{
    EXPECT_STREQ("-5", STR(-5));
    EXPECT_STREQ("-70000", STR(-70000L));
    EXPECT_STREQ("4294967295", STR(4294967295UL));
    EXPECT_STREQ("1.50", STR(1.5f));

    const STR source("abcdef");
    // A count of -1 means up to the end, and a count that is too large is cut: 4,10 gives "ef". A
    // start at or past the end gives an empty string, and so does a negative start, which is not
    // moved up to 0.
    struct {
        int start, count;
        const char* expected;
    } const substrings[] = {
        {2, 3, "cde"}, {2, -1, "cdef"}, {4, 10, "ef"}, {6, 1, ""}, {9, 1, ""}, {1, 0, ""}, {-1, 2, ""},
    };
    for (const auto& c : substrings)
        EXPECT_STREQ(c.expected, STR(source, c.start, c.count)) << c.start << "," << c.count;

    // Construction from plain text follows the same rules: offset 1 with length -1 gives "bcdef",
    // length 50 is cut to "bc", and offset -1 gives nothing.
    struct {
        const char* text;
        int offset, length;
        const char* expected;
    } const parts[] = {
        {"abc", -1, 2, ""}, {"abcdef", 1, -1, "bcdef"}, {"abc", 1, 1, "b"}, {"abc", 1, 50, "bc"}, {"abc", 7, 1, ""},
    };
    for (const auto& c : parts)
        EXPECT_STREQ(c.expected, STR(c.text, c.offset, c.length)) << c.text << "," << c.offset;
}

// One row of an editing table: edit is applied to a STR made from before, the result must equal
// after, and name labels a failure.
struct EDIT_CASE {
    const char* name;
    const char* before;
    std::function<void(STR&)> edit;
    const char* after;
};

TEST(StrEdit, Operations)
{
    // Some rules the rows fix: a backslash at the start of a path part is kept, so "C:\A\" and
    // "\B" join with two. Replaced text is not searched again, or "a" to "aa" would never end.
    // Ellipsize(8) keeps five characters plus three dots, while a limit of 2 has no room for dots
    // and changes nothing. ReplaceAt(1, 3, "XY") takes out "bcd". EnsureTrailingChar leaves an
    // empty text empty, so it does not turn into a root path.
    const EDIT_CASE cases[] = {
        {"path part after backslash", "C:\\A\\", [](STR& s) { s.AppendPathPart("\\B"); }, "C:\\A\\\\B"},
        {"path part joined", "C:\\A", [](STR& s) { s.AppendPathPart("B"); }, "C:\\A\\B"},
        {"path part onto empty", "", [](STR& s) { s.AppendPathPart("B"); }, "B"},
        {"empty path part", "C:\\A", [](STR& s) { s.AppendPathPart(""); }, "C:\\A"},
        {"null path part", "C:\\A", [](STR& s) { s.AppendPathPart(nullptr); }, "C:\\A"},
        {"replace grows", "aXa", [](STR& s) { s.ReplaceAll("a", "aa"); }, "aaXaa"},
        {"replace ignores case", "XxX", [](STR& s) { s.ReplaceAll("x", "y"); }, "yyy"},
        {"replace empty text", "abc", [](STR& s) { s.ReplaceAll("", "y"); }, "abc"},
        {"replace char", "a.b.c", [](STR& s) { s.ReplaceChar('.', '_'); }, "a_b_c"},
        {"ellipsize", "0123456789", [](STR& s) { s.Ellipsize(8); }, "01234..."},
        {"ellipsize to 2", "0123456789", [](STR& s) { s.Ellipsize(2); }, "0123456789"},
        {"ellipsize short", "0123", [](STR& s) { s.Ellipsize(8); }, "0123"},
        {"trailing char added", "a", [](STR& s) { s.EnsureTrailingChar('\\'); }, "a\\"},
        {"trailing char present", "a\\", [](STR& s) { s.EnsureTrailingChar('\\'); }, "a\\"},
        {"trailing char on empty", "", [](STR& s) { s.EnsureTrailingChar('\\'); }, ""},
        {"trailing NUL", "a", [](STR& s) { s.EnsureTrailingChar('\0'); }, "a"},
        {"remove trailing", "a\\", [](STR& s) { s.RemoveTrailingChar('\\'); }, "a"},
        {"remove trailing other", "a\\", [](STR& s) { s.RemoveTrailingChar('/'); }, "a\\"},
        {"remove leading", "\\a", [](STR& s) { s.RemoveLeadingChar('\\'); }, "a"},
        {"remove leading on empty", "", [](STR& s) { s.RemoveLeadingChar('\\'); }, ""},
        {"remove last", "abc", [](STR& s) { s.RemoveLastChar(); }, "ab"},
        {"remove last of empty", "", [](STR& s) { s.RemoveLastChar(); }, ""},
        {"truncate 0", "abc", [](STR& s) { s.Truncate(0); }, ""},
        {"truncate inside", "abc", [](STR& s) { s.Truncate(2); }, "ab"},
        {"truncate past end", "abc", [](STR& s) { s.Truncate(10); }, "abc"},
        {"replace at", "abcdef", [](STR& s) { s.ReplaceAt(1, 3, "XY"); }, "aXYef"},
        {"prepend", "b", [](STR& s) { s.Prepend("a"); s.PrependChar('_'); }, "_ab"},
        {"quote empty", "", [](STR& s) { s.QuoteIfNeeded(); }, "\"\""},
        {"quote blank", "a b", [](STR& s) { s.QuoteIfNeeded(); }, "\"a b\""},
        {"no quote needed", "ab", [](STR& s) { s.QuoteIfNeeded(); }, "ab"},
        {"capitalize", "hELLO wORLD", [](STR& s) { s.CapitalizeWords(); }, "Hello World"},
        {"trim", " \t a b \t", [](STR& s) { s.Trim(); }, "a b"},
        {"ellipsis", "Wait", [](STR& s) { s.AppendEllipsis(); }, "Wait..."},
    };
    for (const EDIT_CASE& c : cases) {
        STR text(c.before);
        c.edit(text);
        EXPECT_STREQ(c.after, text) << c.name;
    }
}

TEST(StrInspect, CharactersAndLengths)
{
    EXPECT_EQ('c', STR("abc").LastChar());
    EXPECT_EQ('\0', STR("").LastChar());
    // There is no last character to point at, so the pointer is null and not the address of the
    // terminator.
    EXPECT_EQ(nullptr, STR("").LastCharPtr());
    EXPECT_TRUE(STR("").IsPrintable());
    // A tab and a byte above 0x7F count as printable; the control character 0x01 below does not.
    EXPECT_TRUE(STR("a\tb\xE9").IsPrintable());
    EXPECT_FALSE(STR("a\x01").IsPrintable());
    EXPECT_EQ(4, STR("abc").LengthWithTerminator(true));
    EXPECT_EQ(3, STR("abc").LengthWithTerminator(false));
    // The search starts at index 2 and so passes over the first backslash at 1. A start equal to
    // the length, as in the next check, finds nothing.
    EXPECT_EQ(3, STR("a\\b\\c").FindBackslash(2));
    EXPECT_EQ(-1, STR("a\\b").FindBackslash(3));
    EXPECT_EQ(0, NotFoundToZero(-1));
    EXPECT_EQ(5, NotFoundToZero(5));
    EXPECT_EQ('a', SwapCase('A'));
    EXPECT_EQ('A', SwapCase('a'));
    EXPECT_TRUE(CharsEqual('a', 'A', false));
    EXPECT_FALSE(CharsEqual('a', 'A', true));
}

TEST(StrFind, CaseAndWholeWords)
{
    // Whole-word search looks at the neighbours: "cat" inside "concatenate" is rejected, but a
    // blank before and a full stop after are accepted. The "." in "x.y" is found although letters
    // touch it, since it is no word character itself. A start of 1 in "cat cat" skips the first
    // match and gives 4.
    struct {
        const char* text;
        const char* sought;
        bool caseSensitive, wholeWord;
        int start;
        int expected;
    } const cases[] = {
        {"the cat", "CAT", false, false, 0, 4},
        {"the cat", "CAT", true, false, 0, -1},
        {"concatenate", "cat", false, true, 0, -1},
        {"concatenate", "cat", false, false, 0, 3},
        {"a cat.", "cat", false, true, 0, 2},
        {"cat cat", "cat", false, false, 1, 4},
        {"cat", "cat", false, false, 3, -1},
        {"ca", "cat", false, false, 0, -1},
        {"x.y", ".", false, true, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, STR(c.text).Find(c.sought, c.caseSensitive, c.wholeWord, c.start, -1))
            << c.text << " / " << c.sought;
    // The last argument limits where the search ends; -1 above means no limit, while 0 leaves
    // nothing to search.
    EXPECT_EQ(-1, STR("abc").Find("abc", false, false, 0, 0));
}

// A resolver that answers "R" to any name, used below for variables the environment does not
// define.
void ResolveToR(LPCSTR, STR& value) { value = "R"; }

TEST(StrExpand, EnvironmentVariables)
{
    SetEnvironmentVariableA("STRTEST_PLAIN", "value");
    // The value itself contains a variable, to show that inserted text is not expanded a second
    // time.
    SetEnvironmentVariableA("STRTEST_NESTED", "%STRTEST_PLAIN%");
    SetEnvironmentVariableA("STRTEST_LONG", std::string(300, 'x').c_str());

    EXPECT_STREQ("[value]", STR("[%strtest_plain%]").ExpandVariables());
    EXPECT_STREQ("%STRTEST_PLAIN%!", STR("%strtest_nested%!").ExpandVariables());
    // An unknown name stays with its percent signs, "%%" is not reduced to one, and the scan still
    // finds the variable after them.
    EXPECT_STREQ("%UNDEFINED_STRTEST% 100%% value",
                 STR("%UNDEFINED_STRTEST% 100%% %STRTEST_PLAIN%").ExpandVariables());
    // "%STRTEST_PLAIN%" is 15 characters long, so expansion starting at 15 leaves the first one
    // and replaces the second.
    EXPECT_STREQ("%STRTEST_PLAIN%value", STR("%STRTEST_PLAIN%%STRTEST_PLAIN%").ExpandVariables(nullptr, 15));
    // 300 characters are more than a buffer of MAX_PATH (260) would hold, so a value cut to that
    // size would show here.
    EXPECT_EQ(300, STR("%STRTEST_LONG%").ExpandVariables().GetLength());
    EXPECT_STREQ("R R", STR("%UNDEFINED_A% %UNDEFINED_B%").ExpandVariables(ResolveToR));
    EXPECT_STREQ("no closing %here", STR("no closing %here").ExpandVariables());
}

TEST(StrCopies, HeapAndBufferCopies)
{
    // Null is copied as an empty text, so the caller always has a block to release, and releases
    // it with free.
    char* copy = DuplicateText(nullptr);
    EXPECT_STREQ("", copy);
    free(copy);
    copy = DuplicateStr(STR("abc"));
    EXPECT_STREQ("abc", copy);
    free(copy);

    // Room for three characters and the terminator: "abcdef" is cut to "abc", still terminated.
    char buffer[4] = "zzz";
    CopyTextOrEmpty(buffer, sizeof buffer, "abcdef");
    EXPECT_STREQ("abc", buffer);
    CopyTextOrEmpty(buffer, sizeof buffer, nullptr);
    EXPECT_STREQ("", buffer);
}

TEST(Wildcard, Matches)
{
    // Wildcards count on either side. A "?" also matches the missing character at the end, so
    // "abc?" equals "abc", but in "a?c" against "a" the "c" is left over and makes the first text
    // greater. Limits cut both texts before comparing: with 3 and 3, "ab?" meets "ab." and
    // matches, while "ab." against "abc" is less because '.' sorts before 'c'.
    struct {
        const char* a;
        const char* b;
        int limitA, limitB;
        int sign;
    } const cases[] = {
        {"ABC*", "abcdef", -1, -1, 0},
        {"a?c", "abc", -1, -1, 0},
        {"abc", "abd", -1, -1, -1},
        {"abd", "abc", -1, -1, 1},
        {"abc", "ab", -1, -1, 1},
        {"abc?", "abc", -1, -1, 0},
        {"a?c", "a", -1, -1, 1},
        {"*", "", -1, -1, 0},
        {"ab?.txt", "ab.txt", 3, 3, 0},
        {"ab.txt", "abc.txt", 3, 3, -1},
        {"abX", "abY", 2, 2, 0},
    };
    for (const auto& c : cases) {
        const int result = WildcardCompare(c.a, c.b, c.limitA, c.limitB);
        // Only the sign of the result is compared, so its size is left open.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " / " << c.b;
    }
}

TEST(Wildcard, NeverStepsOverTheTerminator)
{
    // What lies behind each terminator differs, so a read past it would show.
    const char questionMark[] = {'a', '?', '\0', 'X', '\0'};
    const char shortText[] = {'a', '\0', 'Y', '\0'};
    // The "?" meets the terminator of the short text and must not consume it. If it did, the next
    // comparison would be the terminator against 'Y' and the texts would differ. The second call
    // puts the "?" on the other side.
    EXPECT_EQ(0, WildcardCompare(questionMark, shortText));
    EXPECT_EQ(0, WildcardCompare(shortText, questionMark));
}

TEST_F(DoubleByteCodePage, WildcardTakesCharactersWhole)
{
    // A lead byte with nothing after it. Taking the terminator as its trail byte would carry the
    // comparison on to 'X' and 'Y'.
    const char loneLeadA[] = {'\x82', '\0', 'X', '\0'};
    const char loneLeadB[] = {'\x82', '\0', 'Y', '\0'};
    EXPECT_EQ(0, WildcardCompare(loneLeadA, loneLeadB));
    EXPECT_NE(0, WildcardCompare("\x82\xA0", "\x82\xA1"));
    // The "?" takes both bytes of the character. The literal is split because "\xA0b" would be
    // read as one longer hex escape.
    EXPECT_EQ(0, WildcardCompare("?b", "\x82\xA0" "b"));
}

TEST_F(DoubleByteCodePage, TrailBytesAreNotBackslashes)
{
    STR text(KANJI_WITH_BACKSLASH_TRAIL);
    // LastChar gives the first byte of the last character, here the lead byte, and not the 0x5C at
    // the end.
    EXPECT_EQ('\x95', text.LastChar());
    EXPECT_STREQ(KANJI_WITH_BACKSLASH_TRAIL, STR(text).RemoveTrailingChar('\\'));
    EXPECT_STREQ("\x95\x5C\\", STR(text).EnsureTrailingChar('\\'));
    // The text ends in the byte 0x5C but not in a backslash, so a separator still has to be added.
    EXPECT_STREQ("\x95\x5C\\B", STR(text).AppendPathPart("B"));
    EXPECT_EQ(-1, text.FindBackslash(0));
    EXPECT_STREQ("", STR(text).RemoveLastChar());
    // Three of the six bytes go to the dots, leaving three. After "ab" the third would be a lone
    // lead byte, so the whole character is dropped and the result is only five bytes long.
    EXPECT_STREQ("ab...", STR("ab\x95\x5C" "cdef").Ellipsize(6));
}

} // namespace

TEST(StrEdit, ReplacingTrimmingAndAppending)
{
    // The arguments after the two texts are case-sensitive, whole-word and start; the result is
    // the number of replacements. Starting at 1 in "a-a-a" leaves the first "a" and replaces two.
    // RemoveTrailingAny and RemoveLeadingAny take off one character per call, so "a\/" becomes
    // "a\". A negative length for KeepLeft empties the text. FromBytesHex replaces the old content
    // and writes small letters, two digits a byte, while FormatHex writes capitals.
    const EDIT_CASE cases[] = {
        {"every, growing", "aXa", [](STR& s) { EXPECT_EQ(2, s.ReplaceEvery("a", "aa", false, false, 0)); }, "aaXaa"},
        {"every, case-sensitive", "XxX", [](STR& s) { EXPECT_EQ(1, s.ReplaceEvery("x", "y", true, false, 0)); }, "XyX"},
        {"every, whole words", "cat cats cat", [](STR& s) { s.ReplaceEvery("cat", "dog", false, true, 0); }, "dog cats dog"},
        {"every, from start", "a-a-a", [](STR& s) { EXPECT_EQ(2, s.ReplaceEvery("a", "b", false, false, 1)); }, "a-b-b"},
        {"every, empty text", "abc", [](STR& s) { EXPECT_EQ(0, s.ReplaceEvery("", "y", false, false, 0)); }, "abc"},
        {"trailing any", "a\\/", [](STR& s) { s.RemoveTrailingAny("/\\"); }, "a\\"},
        {"trailing any, no match", "ab", [](STR& s) { s.RemoveTrailingAny("/\\"); }, "ab"},
        {"leading any", "/\\a", [](STR& s) { s.RemoveLeadingAny("/\\"); }, "\\a"},
        {"leading any on empty", "", [](STR& s) { s.RemoveLeadingAny("/\\"); }, ""},
        {"parenthesized", "Size", [](STR& s) { s.AppendParenthesized("12 KB"); }, "Size (12 KB)"},
        {"parenthesized on empty", "", [](STR& s) { s.AppendParenthesized("x"); }, "(x)"},
        {"keep left", "abcdef", [](STR& s) { s.KeepLeft(2); }, "ab"},
        {"keep left past end", "ab", [](STR& s) { s.KeepLeft(9); }, "ab"},
        {"keep left negative", "ab", [](STR& s) { s.KeepLeft(-1); }, ""},
        {"hex bytes", "old", [](STR& s) { const BYTE b[] = {0x00, 0xAB, 0x0F}; s.FromBytesHex(b, 3); }, "00ab0f"},
        {"hex of no bytes", "old", [](STR& s) { s.FromBytesHex(nullptr, 0); }, ""},
        {"hex number", "", [](STR& s) { s.FormatHex(0xBEEFu); }, "BEEF"},
    };
    for (const EDIT_CASE& c : cases) {
        STR text(c.before);
        c.edit(text);
        EXPECT_STREQ(c.after, text) << c.name;
    }
}

TEST(StrSeconds, FormatAndParse)
{
    // Hours are not carried over into days: 90061 is 25 * 3600 + 1 * 60 + 1 and gives "25:01:01".
    // Below a minute the colon stays in front, as in ":59".
    struct {
        DWORD seconds;
        const char* text;
    } const formats[] = {{0, ":00"}, {59, ":59"}, {60, "1:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {90061, "25:01:01"}};
    for (const auto& c : formats) {
        STR text;
        FormatSeconds(c.seconds, text);
        EXPECT_STREQ(c.text, text) << c.seconds;
        // Each formatted text has to parse back to the same number, including those with an empty
        // minutes part.
        EXPECT_EQ(c.seconds, ParseSeconds(c.text)) << c.text;
    }

    // Blanks may separate parts as well: "2 5" is 2 * 60 + 5 = 125, and " 1 : 2 : 3 " is 3600 +
    // 120 + 3 = 3723. Four parts give 0 as a whole, whereas in "x:10" only the unreadable part
    // counts as 0.
    struct {
        const char* text;
        DWORD seconds;
    } const parses[] = {
        {"45", 45}, {"2 5", 125}, {" 1 : 2 : 3 ", 3723}, {"1:2:3:4", 0}, {"", 0}, {nullptr, 0}, {"x:10", 10},
    };
    for (const auto& c : parses)
        EXPECT_EQ(c.seconds, ParseSeconds(c.text)) << (c.text ? c.text : "null");
}

TEST(StrCompare, OperatorsBetweenTextAndStr)
{
    const STR b("b");
    // Each operator is tried with the plain text on either side, since each order needs an
    // overload of its own. The mixed case relies on g_caseSensitiveStrings being off.
    EXPECT_TRUE(b == "B" && "B" == b);
    EXPECT_TRUE(b != "c" && "c" != b);
    EXPECT_TRUE(b < "C" && "A" < b);
    EXPECT_TRUE(b > "A" && "C" > b);
    EXPECT_TRUE(b <= "B" && "a" <= b && b >= "B" && "c" >= b);
    EXPECT_FALSE(b < "a" || "c" < b);
}

TEST(StrConstruct, FromUtf16)
{
    EXPECT_STREQ("abc", STR(L"abc"));
    // The cast is needed to choose the UTF-16 constructor, because a bare nullptr would fit other
    // pointer parameters as well.
    EXPECT_STREQ("", STR(static_cast<LPCWSTR>(nullptr)));
    EXPECT_STREQ("", STR(L""));
}

TEST(StrCharacters, CodesAndToggledCase)
{
    EXPECT_EQ('B', ToggleCase('b'));
    EXPECT_EQ('b', ToggleCase('B'));
    EXPECT_EQ('1', ToggleCase('1'));
    EXPECT_EQ(unsigned('c'), STR("abc").LastCharCode());
    EXPECT_EQ(0u, STR("").LastCharCode());

    LPCSTR at = "a";
    // NextChar takes the pointer by reference and moves it on past the character it returns.
    EXPECT_EQ(unsigned('a'), NextChar(at));
    EXPECT_EQ(0u, NextChar(at));
    EXPECT_EQ(0u, NextChar(at)) << "the terminator is never stepped over";
}

TEST_F(DoubleByteCodePage, CharacterCodesTakeBothBytes)
{
    const STR text = STR("a") + KANJI_WITH_BACKSLASH_TRAIL;
    // The code holds the lead byte above the trail byte: 0x95 and 0x5C give 0x955C.
    EXPECT_EQ(0x955Cu, text.LastCharCode());
    LPCSTR at = text;
    NextChar(at);
    EXPECT_EQ(0x955Cu, NextChar(at));
    // The two steps moved one byte and then two, which ends exactly on the terminator.
    EXPECT_EQ('\0', *at);

    STR kept(text);
    EXPECT_STREQ(text, kept.RemoveTrailingAny("\\")) << "a trail byte is not a backslash";
}

TEST(StrFormat, UserLocaleWrapper)
{
    // The number after %s is the zero-based index of the argument, so a format can use the
    // arguments in another order.
    EXPECT_STREQ("B of A", FormatForUser("%s1 of %s0", "A", "B"));
}

TEST(CompareTextNoCase, OrdersAsTheLibraryCompareDoes)
{
    // '_' (0x5F) and '[' (0x5B) lie between the capitals and the small letters, so their order
    // against a letter depends on whether case is folded up or down. The bytes above 0x7F depend
    // on the code page, and 0xE9 against 0x7F shows whether bytes compare as unsigned. For that
    // reason the expected order is taken from _mbsicmp and not written down.
    const struct {
        LPCSTR a;
        LPCSTR b;
    } cases[] = {
        {"Shared.DLL", "shared.dll"}, {"a", "B"}, {"_x", "ax"}, {"_x", "Ax"}, {"abc", "abcd"}, {"", "a"},
        {"[", "a"}, {"Z", "["}, {"\xC4pfel", "\xE4PFEL"}, {"same\xE9", "SAME\xC9"}, {"ab\xE9", "ab\x7F"},
    };
    auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const auto& c : cases) {
        const int expected = sign(_mbsicmp(reinterpret_cast<const unsigned char*>(c.a),
                                           reinterpret_cast<const unsigned char*>(c.b)));
        EXPECT_EQ(expected, sign(CompareTextNoCase(c.a, c.b))) << c.a << " " << c.b;
        // Swapping the texts must reverse the sign, or a sort using this comparison could go
        // wrong.
        EXPECT_EQ(-expected, sign(CompareTextNoCase(c.b, c.a))) << c.b << " " << c.a;
    }
    // Null counts as an empty text.
    EXPECT_EQ(0, CompareTextNoCase(nullptr, ""));
}

// Texts with a common prefix of every length, each at every alignment, so
// that the prefix is passed over by words and by bytes alike.
TEST(CompareTextNoCase, LongCommonPrefixesAtEveryAlignment)
{
    const struct {
        LPCSTR a;
        LPCSTR b;
    } endings[] = {
        {"", ""}, {"A", "a"}, {"a", "B"}, {"abc", "ABD"}, {"", "x"}, {"\xC4pfel", "\xE4PFEL"}, {"x\xE9", "X\x7F"},
    };
    const std::string prefix = "C:\\Windows\\System\\shared";
    auto sign = [](int value) { return (value > 0) - (value < 0); };
    // Steps of three over the 24 characters give the lengths 0, 3, 6 up to 24, which leave every
    // remainder on division by four. The differing part therefore starts at each position within a
    // four-byte word.
    for (size_t length = 0; length <= prefix.size(); length += 3) {
        for (const auto& ending : endings) {
            const std::string a = prefix.substr(0, length) + ending.a;
            const std::string b = prefix.substr(0, length) + ending.b;
            const int expected = sign(_mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                                               reinterpret_cast<const unsigned char*>(b.c_str())));
            // All 16 pairs of offsets are tried, so the two texts are aligned alike in some rounds
            // and differently in others.
            for (int offsetA = 0; offsetA < 4; ++offsetA) {
                for (int offsetB = 0; offsetB < 4; ++offsetB) {
                    // Aligning the buffer makes the offset the true alignment of the text. The
                    // longest text is 24 + 5 bytes, which with its terminator and an offset of 3
                    // fits easily into 64.
                    alignas(4) char bufferA[64] = {};
                    alignas(4) char bufferB[64] = {};
                    memcpy(bufferA + offsetA, a.c_str(), a.size() + 1);
                    memcpy(bufferB + offsetB, b.c_str(), b.size() + 1);
                    EXPECT_EQ(expected, sign(CompareTextNoCase(bufferA + offsetA, bufferB + offsetB)))
                        << a << " " << b << " at " << offsetA << "/" << offsetB;
                }
            }
        }
    }
}

#include "foundation/hashindex.h"
#include "foundation/str.h"

#include <gtest/gtest.h>

#include <mbctype.h>

#include <string>
#include <vector>

namespace {

struct TEXTCASE {
    const char* a;
    const char* b;
};

// Texts that CompareTextNoCase holds equal, under the ANSI code page and
// under Shift-JIS, where "\x82\x60" is a double-byte character whose trail
// byte is the ASCII "`" and "\x95\x5C" one whose trail byte is a backslash.
const TEXTCASE EQUAL_TEXTS[] = {
    {"", ""},
    {"Kernel32.DLL", "kernel32.dll"},
    {"C:\\Windows\\System", "c:\\WINDOWS\\system"},
    {"\x82\x60" "file.TXT", "\x82\x60" "FILE.txt"},
    {"a\x95\x5C" "b", "A\x95\x5C" "B"},
};

void ExpectEqualTextsHashAlike()
{
    for (const TEXTCASE& c : EQUAL_TEXTS) {
        ASSERT_EQ(0, CompareTextNoCase(c.a, c.b)) << c.a;
        EXPECT_EQ(HashTextNoCase(c.a), HashTextNoCase(c.b)) << c.a;
    }
}

TEST(HashTextNoCase, TextsEqualIgnoringCaseHashAlike)
{
    ExpectEqualTextsHashAlike();
}

TEST(HashTextNoCase, TextsEqualIgnoringCaseHashAlikeUnderDoubleByteRules)
{
    ASSERT_EQ(0, _setmbcp(932));
    ExpectEqualTextsHashAlike();
    // The trail byte of the double-byte character is not the backslash it
    // looks like: the texts differ and so do their hashes.
    EXPECT_NE(HashTextNoCase("a\x95\x5C" "b"), HashTextNoCase("a\\b"));
    _setmbcp(_MB_CP_ANSI);
}

TEST(HashTextNoCase, TextsThatDifferHashApart)
{
    EXPECT_NE(HashTextNoCase("a.dll"), HashTextNoCase("b.dll"));
    EXPECT_NE(HashTextNoCase("ab"), HashTextNoCase("ba"));
    EXPECT_NE(HashTextNoCase("x\xE9"), HashTextNoCase("x"));
}

// All hashes alike, or each its own.
struct TESTHASH {
    bool colliding;
    DWORD operator()(const std::string& text) const
    {
        return colliding ? 7u : HashBytes(text.data(), text.size());
    }
};

// Many elements whose hashes all collide or all differ: each is found, and
// nothing else is, through every growth of the table.
TEST(HashIndex, FindsEveryElementAddedAndNothingElse)
{
    for (const bool colliding : {false, true}) {
        SCOPED_TRACE(colliding ? "colliding" : "distinct");
        const TESTHASH hashOf{colliding};
        std::vector<std::string> texts;
        for (int i = 0; i < 1000; ++i)
            texts.push_back("text" + std::to_string(i));
        HASHINDEX<std::string, TESTHASH> index(hashOf);
        EXPECT_EQ(nullptr, index.Find(hashOf(texts[0]), [](const std::string&) { return true; }));
        for (std::string& text : texts)
            index.Add(&text);
        EXPECT_EQ(texts.size(), index.size());
        for (const std::string& text : texts)
            EXPECT_EQ(&text, index.Find(hashOf(text), [&](const std::string& other) { return other == text; }));
        const std::string absent = "absent";
        EXPECT_EQ(nullptr, index.Find(hashOf(absent), [&](const std::string& other) { return other == absent; }));
        index.Clear();
        EXPECT_EQ(nullptr, index.Find(hashOf(texts[0]), [&](const std::string& other) { return other == texts[0]; }));
    }
}

// Elements taken out in runs of colliding and of neighbouring slots: the
// rest are still found, the removed ones are not, and a removed one can be
// added again.
TEST(HashIndex, RemovingKeepsTheOthersFindable)
{
    struct CASE {
        const char* name;
        DWORD (*hash)(const std::string& text);
    };
    const CASE cases[] = {
        {"distinct", [](const std::string& text) { return HashBytes(text.data(), text.size()); }},
        {"colliding", [](const std::string&) { return DWORD(7); }},
        // Runs that wrap around the end of the table.
        {"at the end", [](const std::string& text) { return DWORD(0xFFFFFFFF - text.size() % 3); }},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.name);
        struct HASHER {
            DWORD (*hash)(const std::string&);
            DWORD operator()(const std::string& text) const { return hash(text); }
        };
        std::vector<std::string> texts;
        for (int i = 0; i < 200; ++i)
            texts.push_back("text" + std::to_string(i));
        HASHINDEX<std::string, HASHER> index(HASHER{test.hash});
        for (std::string& text : texts)
            index.Add(&text);
        const auto find = [&](const std::string& text) {
            return index.Find(test.hash(text), [&](const std::string& other) { return other == text; });
        };
        for (size_t i = 0; i < texts.size(); i += 3)
            EXPECT_TRUE(index.Remove(&texts[i]));
        EXPECT_FALSE(index.Remove(&texts[0]));
        EXPECT_EQ(texts.size() - (texts.size() + 2) / 3, index.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(i % 3 == 0 ? nullptr : &texts[i], find(texts[i])) << texts[i];
        index.Add(&texts[3]);
        EXPECT_EQ(&texts[3], find(texts[3]));
    }
}

}  // namespace

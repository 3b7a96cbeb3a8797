// Lines split into words: quotes, blanks, "%%", unknown variables, and values
// of variables that hold blanks, quotes, switch characters or percent signs,
// which never change how the line splits.
#include "script/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line to split, what TokenizeLine must return for it and the words it must leave. The words
// are compared even where ok is false, so a failed split has a fixed result too.
struct TOKENCASE {
    LPCSTR line;
    bool ok;
    std::vector<std::string> words;
};

// Copies the words into plain strings, so that one EXPECT_EQ compares count, order and text
// together and prints both lists when they differ.
std::vector<std::string> Words(const STRARRAY& words)
{
    std::vector<std::string> list;
    for (unsigned i = 0; i < words.size(); ++i)
        list.push_back(static_cast<LPCSTR>(*words.GetAt(i)));
    return list;
}

class TokenizerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("TOKTEST_BLANKS", "a b");
        SetEnvironmentVariableA("TOKTEST_QUOTE", "q\"r");
        SetEnvironmentVariableA("TOKTEST_SWITCH", "/Uninstall x");
        SetEnvironmentVariableA("TOKTEST_KEYWORD", "AF");
        // This value is itself a variable reference: if values were scanned again, the word would
        // come out as "a b" and not as "%TOKTEST_BLANKS%".
        SetEnvironmentVariableA("TOKTEST_NESTED", "%TOKTEST_BLANKS%");
        SetEnvironmentVariableA("TOKTEST_PERCENT", "50%");
        // A null value removes the variable, so one inherited from the environment cannot spoil
        // the cases that need an unknown name.
        SetEnvironmentVariableA("TOKTEST_NOSUCH", nullptr);
    }
    void TearDown() override
    {
        for (LPCSTR name : {"TOKTEST_BLANKS", "TOKTEST_QUOTE", "TOKTEST_SWITCH", "TOKTEST_KEYWORD", "TOKTEST_NESTED",
                            "TOKTEST_PERCENT"})
            SetEnvironmentVariableA(name, nullptr);
    }
};

TEST_F(TokenizerTest, SplitsAsTheRulesSay)
{
    // An unclosed "%" or quote gives false but keeps the text read. A quote may open inside a
    // word, and its closing ends the word: ab"c d"e gives "abc d" and "e". Blanks just inside the
    // quotes are trimmed, yet "" still counts as an empty word.
    const TOKENCASE cases[] = {
        {"", true, {}},
        {"   ", true, {}},
        {"a%%b", true, {"a%b"}},
        {"x %TOKTEST_NOSUCH% y", true, {"x", "", "y"}},
        {"x \"%TOKTEST_NOSUCH%\" y", true, {"x", "", "y"}},
        {"a %b", false, {"a", "%b"}},
        {"ab\"c d\"e", true, {"abc d", "e"}},
        {"\"abc", false, {"abc"}},
        {"\"\"", true, {""}},
        {" a\t b ", true, {"a", "b"}},
        {"/AF \"c:\\my files\\p.qzc\" /Prompt", true, {"/AF", "c:\\my files\\p.qzc", "/Prompt"}},
        {"\" padded \"", true, {"padded"}},
    };
    for (const TOKENCASE& c : cases) {
        STRARRAY words;
        // The old word must be gone afterwards, also for the empty line, which expects no words at
        // all.
        words.AddText("left over");
        EXPECT_EQ(c.ok, TokenizeLine(c.line, words)) << c.line;
        EXPECT_EQ(c.words, Words(words)) << c.line;
    }
}

// A value is one piece of its word: its blanks, quotes and percent signs
// stay in it and it is not scanned again.
TEST_F(TokenizerTest, ValuesNeverChangeTheLinesStructure)
{
    const TOKENCASE cases[] = {
        {"x %TOKTEST_BLANKS% y", true, {"x", "a b", "y"}},
        {"x %toktest_quote% y", true, {"x", "q\"r", "y"}},
        {"x \"%TOKTEST_BLANKS%\"", true, {"x", "a b"}},
        {"x %TOKTEST_NESTED%", true, {"x", "%TOKTEST_BLANKS%"}},
        {"a %TOKTEST_PERCENT% b", true, {"a", "50%", "b"}},
        {"c:\\%TOKTEST_BLANKS%\\f.qzc", true, {"c:\\a b\\f.qzc"}},
        {"%TOKTEST_SWITCH%", true, {"/Uninstall x"}},
    };
    for (const TOKENCASE& c : cases) {
        STRARRAY words;
        EXPECT_EQ(c.ok, TokenizeLine(c.line, words)) << c.line;
        EXPECT_EQ(c.words, Words(words)) << c.line;
    }
}

TEST_F(TokenizerTest, MarksTheWordsThatAValueBegins)
{
    // One flag for each word. A literal "/" or "-" before the value makes it false, while blanks
    // skipped inside a quote do not count as a beginning. An unknown variable leads no word, so
    // its case expects false twice.
    const struct {
        LPCSTR line;
        std::vector<bool> valueLed;
    } cases[] = {
        {"/%TOKTEST_KEYWORD% %TOKTEST_SWITCH% x", {false, true, false}},
        {"\"  %TOKTEST_SWITCH%\"", {true}},
        {"-%TOKTEST_SWITCH%", {false}},
        {"%TOKTEST_NOSUCH%/Prompt", {false, false}},
    };
    for (const auto& c : cases) {
        STRARRAY words;
        std::vector<bool> valueLed;
        EXPECT_TRUE(TokenizeLine(c.line, words, &valueLed)) << c.line;
        EXPECT_EQ(c.valueLed, valueLed) << c.line;
    }
}

TEST_F(TokenizerTest, ProgramAndFolderVariablesExpand)
{
    STRARRAY words;
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    ASSERT_TRUE(TokenizeLine("%WINDIR%\\x.qzc", words));
    // An assertion that stops the test here, because GetAt(0) below needs a word to read.
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ(0, _stricmp((std::string(windows) + "\\x.qzc").c_str(), *words.GetAt(0)));
}

} // namespace

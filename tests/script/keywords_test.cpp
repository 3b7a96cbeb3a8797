// The keyword table, its look-ups and the result texts, held against the
// command class table that the parser builds components from.
#include "script/keywords.h"

#include "script/cmdtable.h"
#include "script/results.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(KeywordsTest, LookupsFindKeywordsAndAbbreviationsInAnyCase)
{
    // A word belongs to at most one of the two tables, and 0 means that a look-up did not find it.
    // "Apply" gives 0 in both although "ApplyFile" is a keyword, so the beginning of a keyword is
    // not enough.
    const struct {
        LPCSTR word;
        int command;
        int flow;
    } cases[] = {
        {"AF", 11, 0},          {"applyfile", 11, 0}, {"ApplyFile", 11, 0}, {"INSTALLPACKAGE", 11, 0},
        {"drf", 22, 0},         {"Install", 40, 0},   {"InstallClient", 40, 0}, {"SystemInstall", 77, 0},
        {"if", 0, 1},           {"ELSE", 0, 2},       {"elseif", 0, 3},     {"EndIf", 0, 4},
        {"end", 0, 5},          {"rem", 0, 7},        {"", 0, 0},           {"Apply", 0, 0},
        {"SubscriberCommand", 70, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.command, LookupCommandKeyword(c.word)) << c.word;
        EXPECT_EQ(c.flow, LookupFlowKeyword(c.word)) << c.word;
    }
    EXPECT_EQ(0, LookupCommandKeyword(nullptr));
}

TEST(KeywordsTest, TheFirstRowOfAnIdGivesItsPrintedName)
{
    // Several keywords can share an id: "AF", "ApplyFile" and "InstallPackage" all look up as 11,
    // and 11 prints as "/InstallPackage". Command names come back with their slash, flow words
    // without one, and an id with no printed name gives an empty string.
    const struct {
        int id;
        LPCSTR text;
    } cases[] = {
        {11, "/InstallPackage"}, {21, "/UninstallPackage"}, {40, "/InstallClient"}, {41, "/UninstallClient"},
        {17, "/Prompt"},         {1, "if"},                 {7, "REM"},             {9, ""},
        {0, ""},                 {6, ""},                   {79, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, KeywordText(c.id)) << c.id;
    // Both start with values a failed look-up must clear; otherwise the checks below would pass on
    // variables that were left alone.
    LPCSTR keyword = "x";
    BYTE flag = 1;
    EXPECT_FALSE(KeywordEntry(70 + 100, keyword, flag));
    EXPECT_EQ(nullptr, keyword);
    EXPECT_EQ(0, flag);
}

TEST(KeywordsTest, SwitchCharactersAreSlashAndDash)
{
    EXPECT_TRUE(IsSwitchChar('/'));
    EXPECT_TRUE(IsSwitchChar('-'));
    EXPECT_FALSE(IsSwitchChar('\\'));
    EXPECT_FALSE(IsSwitchChar('a'));
}

TEST(KeywordsTest, PromptSwitchIsASwitchWordNotASubstring)
{
    // The switch counts when a slash or dash begins a word outside quotes and the whole word is
    // "prompt" in any case. The slash in "c:\a/prompt.qzc" stands inside a word, the dash in "my
    // -Prompt file.qzc" stands inside quotes, and "/Prompts" is a longer word.
    const struct {
        LPCSTR line;
        bool prompt;
    } cases[] = {
        {"/InstallPackage x.qzc /Prompt", true},
        {"/InstallPackage x.qzc -prompt", true},
        {"/Prompt", true},
        {"/AF x.qzc /PROMPT /NoRollback", true},
        {"/InstallPackage x-prompt.qzc", false},
        {"/InstallPackage c:\\a/prompt.qzc", false},
        {"/InstallPackage \"my -Prompt file.qzc\"", false},
        {"/InstallPackage x.qzc /Prompts", false},
        {"/InstallPackage x.qzc /NoBeforePrompt", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.prompt, HasPromptSwitch(c.line)) << c.line;
    EXPECT_FALSE(HasPromptSwitch(nullptr));
}

TEST(KeywordsTest, EveryResultCodeHasItsText)
{
    // Code 15 has its text at 10200 + 15.
    EXPECT_EQ(10215u, ResultTextId(RESULT_INVALID_COMMAND));
    EXPECT_STREQ("No error occurred", ResultText(0));
    EXPECT_STREQ("***Invalid command", ResultText(15));
    EXPECT_STREQ("***No user is logged on to provide the variable's value", ResultText(RESULT_LAST));
    for (int code = 0; code <= RESULT_LAST; ++code)
        EXPECT_FALSE(ResultText(code).IsEmpty()) << code;
    // Failures are marked for the log; the first three codes are not failures.
    for (int code = 3; code <= RESULT_LAST; ++code)
        EXPECT_EQ(0, strncmp(ResultText(code), "***", 3)) << code;
    // The code after the last gives an empty text.
    EXPECT_TRUE(ResultText(RESULT_LAST + 1).IsEmpty());
}

// Every command keyword builds a component but SubscriberCommand, and the
// class table holds no id the keyword table lacks.
TEST(KeywordsTest, TheClassTableCoversTheCommandKeywords)
{
    // A set, because keywords that share an id would otherwise have it checked several times.
    std::set<int> commandIds;
    const KEYWORDROW* rows = KeywordRows();
    // Pins the size of the table, so a row added to or taken from the keywords needs this number
    // changed too.
    ASSERT_EQ(80, KeywordRowCount());
    for (int i = 0; i < KeywordRowCount(); ++i)
        if (rows[i].flag)
            commandIds.insert(rows[i].id);
    // For id 70 the left side is false, so the test demands that no class is found for it.
    for (int id : commandIds)
        EXPECT_EQ(id != 70, FindCommandClass(id) != nullptr) << id;
    std::set<int> classIds;
    for (int i = 0; i < CommandClassRowCount(); ++i) {
        const CMDCLASSROW& row = CommandClassRows()[i];
        EXPECT_TRUE(commandIds.count(row.id)) << row.id;
        // The second member of insert's result is false when the id was in the set already, which
        // catches two class rows with one id.
        EXPECT_TRUE(classIds.insert(row.id).second) << "twice: " << row.id;
        std::unique_ptr<CMDCOMP> component = MakeCommandComponent(row.id);
        // Asserted, not just expected, because the next line dereferences the component.
        ASSERT_TRUE(component);
        EXPECT_EQ(row.id, component->GetId());
    }
    // Flow words, ids without a keyword and the command that has no class must all give a null
    // component.
    for (int id : {0, 1, 7, 9, 70, 79})
        EXPECT_FALSE(MakeCommandComponent(id)) << id;
}

TEST(KeywordsTest, PlainOptionsAreTheOptionClass)
{
    // Checked in both directions: an id in this set must have the option class, and an id outside
    // it must have another. A new plain option has to be added here as well.
    const std::set<int> options = {13, 14, 15, 17, 18, 19, 26, 27, 28, 30, 35, 37, 38, 42, 43, 45, 46, 47, 53,
                                   57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 72, 73, 78};
    for (int i = 0; i < CommandClassRowCount(); ++i) {
        const CMDCLASSROW& row = CommandClassRows()[i];
        // Made a std::string so that the characters are compared, not the addresses of two
        // literals.
        EXPECT_EQ(options.count(row.id) == 1, std::string(row.className) == "CX_SOPT") << row.id;
    }
}

} // namespace

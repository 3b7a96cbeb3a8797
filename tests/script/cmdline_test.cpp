// Lines parsed into components: which component each word starts or joins,
// the classes built, and which lines parse.
#include "script/cmdline.h"

#include "script/applycmds.h"
#include "script/cmdtable.h"
#include "script/flowline.h"
#include "script/scriptcmds.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

// "id[arg,arg] id[...]" of the line's components.
std::string Shape(const CMDLINE& line)
{
    // The text tells one argument from two: "11[x.qzc /Uninstall]" holds a single argument with a
    // space in it, while "10[a.txt,b.txt]" holds two. A line that left no component gives an empty
    // string, unlike one whose component has no arguments, such as "9[]".
    std::string shape;
    for (unsigned i = 0; i < line.size(); ++i) {
        const CMDCOMP& component = *line.GetAt(i);
        if (!shape.empty())
            shape += ' ';
        shape += std::to_string(component.GetId()) + "[";
        for (unsigned a = 0; a < component.size(); ++a)
            shape += (a ? "," : "") + std::string(*component.GetAt(a));
        shape += "]";
    }
    return shape;
}

class CmdLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The values look like a switch and like a file followed by a switch. The table expects
        // each to arrive as one plain argument of component 11, so words that come out of a
        // variable are neither split at spaces nor read as switches.
        SetEnvironmentVariableA("PARSETEST_SWITCH", "/Uninstall");
        SetEnvironmentVariableA("PARSETEST_FILE", "x.qzc /Uninstall");
    }
    void TearDown() override
    {
        // A null value removes the variable, so that tests run later in the same process don't
        // inherit it.
        SetEnvironmentVariableA("PARSETEST_SWITCH", nullptr);
        SetEnvironmentVariableA("PARSETEST_FILE", nullptr);
    }
};

TEST_F(CmdLineTest, ComponentsArgumentsAndParsedFlag)
{
    // The script flag changes how the same text reads: "else" is component 2 in a script but an
    // argument of component 11 outside one, and an empty line is 6 or 9. A shape is expected of
    // refused lines as well, because parsing may keep what it had built: "/AF x.qzc /Bogus" still
    // shows 11[x.qzc], whereas "/SubscriberCommand" leaves nothing. Empty quoted words vanish, as
    // the /PS row with two of them shows.
    const struct {
        LPCSTR line;
        bool script;
        bool parsed;
        LPCSTR shape;
    } cases[] = {
        {"", false, true, "9[]"},
        {"", true, true, "6[]"},
        {"/Size -1", false, true, "31[-1]"},
        {"/ TakePicture c:\\x.qzf", false, true, "25[c:\\x.qzf]"},
        {"- tp c:\\x.qzf", false, true, "25[c:\\x.qzf]"},
        {"c:\\pkg.qzc", false, true, "11[c:\\pkg.qzc]"},
        {"c:\\pkg.qzc /Prompt", true, true, "11[c:\\pkg.qzc] 17[]"},
        {"-1", false, false, "11[-1]"},
        {"else", true, true, "2[]"},
        {"else", false, false, "11[else]"},
        {"REM /Bogus /AF x", true, true, "7[]"},
        {"rem", false, false, "11[rem]"},
        {"if 1 == 1", true, true, "1[1,1]"},
        {"if", true, false, "1[]"},
        {"end", true, false, "5[]"},
        {"end if", true, true, "4[]"},
        {"else if a", true, true, "3[a]"},
        {"endif whatever", true, true, "4[whatever]"},
        {"/ExitError 8 /All", false, true, "23[8] 13[]"},
        {"/EE 0", false, false, "23[0]"},
        {"/ExitError 8 /Prompt", false, false, "23[8] 17[]"},
        {"/ExitScript now", false, false, "12[now]"},
        {"/ES /All", true, true, "12[] 13[]"},
        {"/MessageError 0", false, true, "24[0]"},
        {"/ME", false, false, "24[]"},
        {"/PlayScript .\\a.txt /Prompt", false, true, "10[.\\a.txt] 17[]"},
        {"/PlayScript a.txt", false, false, "10[a.txt]"},
        {"/PS a.txt b.txt", false, false, "10[a.txt,b.txt]"},
        {"/PS \"\" c:\\a.txt \"\"", false, true, "10[c:\\a.txt]"},
        {"/All", false, true, "13[]"},
        {"/All x", false, false, "13[x]"},
        {"/AF x.qzc /Bogus", false, false, "11[x.qzc]"},
        {"/SubscriberCommand", false, false, ""},
        {"\"\"", false, false, ""},
        {"a \"b", false, false, ""},
        {"/AF %PARSETEST_FILE%", false, false, "11[x.qzc /Uninstall]"},
        {"%PARSETEST_SWITCH%", true, false, "11[/Uninstall]"},
    };
    for (const auto& c : cases) {
        CMDLINE line(c.line, c.script, true);
        // The line's text goes with each failure, since the loop carries on through the remaining
        // rows.
        EXPECT_EQ(c.parsed, line.IsParsed()) << c.line;
        EXPECT_EQ(c.shape, Shape(line)) << c.line;
    }
}

TEST_F(CmdLineTest, BuildsTheClassOfEachId)
{
    const struct {
        LPCSTR line;
        bool script;
        // A type_info can't be copied, so the row holds a reference; what typeid returns lives
        // until the program ends.
        const std::type_info& type;
    } cases[] = {
        {"", false, typeid(CX_GUI)},
        {"", true, typeid(CX_BLANK)},
        {"if 1", true, typeid(CX_SCRLINE)},
        {"/PS c:\\a.txt", false, typeid(CX_SCRIPT)},
        {"/ES", true, typeid(CX_EXITSCRIPT)},
        {"/EE 3", true, typeid(CX_EXITERROR)},
        {"/ME 3", true, typeid(CX_MSGERROR)},
        {"/Reboot", false, typeid(CX_SOPT)},
        {"pkg.qzc", false, typeid(CX_APPLYFILE)},
    };
    for (const auto& c : cases) {
        CMDLINE line(c.line, c.script, true);
        // This has to stop the test on null, because typeid of a dereferenced null pointer throws.
        ASSERT_TRUE(line.GetMain()) << c.line;
        // Dereferencing makes typeid give the object's own class rather than the declared one, and
        // the match is exact: a class derived from the expected one would fail.
        EXPECT_EQ(c.type, typeid(*line.GetMain())) << c.line;
    }
}

// Both words would be refused with the check on: the table above rejects "/EE 0" for its argument
// and "/ExitError 8 /Prompt" for its option. With the last constructor argument false the line
// parses, and its components are built just the same.
TEST_F(CmdLineTest, WithoutCheckArgumentsAndOptionsAreNotJudged)
{
    CMDLINE line("/ExitError 0 /Prompt", false, false);
    EXPECT_TRUE(line.IsParsed());
    EXPECT_EQ("23[0] 17[]", Shape(line));
}

TEST_F(CmdLineTest, ConditionsReadTheirOperatorAndNegation)
{
    // The expected value already includes the negation: "a b" has no operator and gives false, so
    // "NOT a b" gives true. Two numbers compare by size, so 10 > 9 holds; against 9x it fails, as
    // it would character by character, where 1 sorts before 9. Equality ignores case, and an empty
    // word passes as at most 0.
    const struct {
        LPCSTR line;
        bool parsed;
        int op;
        bool negated;
        bool value;
    } cases[] = {
        {"if a == A", true, CONDITION_EQUAL, false, true},
        {"if a = b", true, CONDITION_EQUAL, false, false},
        {"if a <> b", true, CONDITION_NOT_EQUAL, false, true},
        {"if 10 > 9", true, CONDITION_GREATER, false, true},
        {"if 10 > 9x", true, CONDITION_GREATER, false, false},
        {"if 1.5 < +2", true, CONDITION_LESS, false, true},
        {"if \"\" <= 0", true, CONDITION_LESS_EQUAL, false, true},
        {"if 3 >= 4", true, CONDITION_GREATER_EQUAL, false, false},
        {"if 0", true, CONDITION_TRUTH, false, false},
        {"if 0.5", true, CONDITION_TRUTH, false, true},
        {"if word", true, CONDITION_TRUTH, false, true},
        {"if !word", true, CONDITION_TRUTH, true, false},
        {"if ! 0", true, CONDITION_TRUTH, true, true},
        {"if NOT EXISTS c:\\no\\such\\file.txt", true, CONDITION_EXISTS, true, true},
        {"if !EXISTS c:\\no\\such\\file.txt", true, CONDITION_EXISTS, true, true},
        {"if EXISTS c:\\no\\such\\file.txt", true, CONDITION_EXISTS, false, false},
        {"if EXISTS", false, CONDITION_EXISTS, false, false},
        {"if a b", true, CONDITION_NONE, false, false},
        {"if NOT a b", true, CONDITION_NONE, true, true},
        {"if a b c d", true, CONDITION_NONE, false, false},
        {"if ==", false, CONDITION_NONE, false, false},
        {"if a ~ b", false, CONDITION_NONE, false, false},
        {"if EXISTS a b", false, CONDITION_EXISTS, false, false},
    };
    for (const auto& c : cases) {
        CMDLINE line(c.line, true, true);
        EXPECT_EQ(c.parsed, line.IsParsed()) << c.line;
        const CX_SCRLINE* flow = dynamic_cast<const CX_SCRLINE*>(line.GetMain());
        // Even a condition that doesn't parse must yield this class, since its operator and
        // negation are compared below; stopping here also keeps a null pointer from being used.
        ASSERT_TRUE(flow) << c.line;
        EXPECT_EQ(c.op, flow->GetOperator()) << c.line;
        EXPECT_EQ(c.negated, flow->IsNegated()) << c.line;
        // Evaluate is called for parsed conditions only, so the value column counts for nothing in
        // the other rows.
        if (c.parsed) {
            EXPECT_EQ(c.value, flow->Evaluate()) << c.line;
        }
    }
}

} // namespace

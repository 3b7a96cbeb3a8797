/*
 * Checks the merging of INI and text files by comparing whole file contents as strings. Collect
 * turns an older and a newer text into a record of changes, Apply carries a record out on a
 * target, optionally twice, and Remove takes it out again. The file name passed to them matters as
 * much as the text, since MERGERULES decides by name which keys are merged in a special way.
 * IniMergeTest puts those rules in use before a test body runs. Further tests cover the parsing of
 * command lines, replace mode and stopping through a yielder.
 */
#include "foundation/inifile.h"

#include "foundation/gmem.h"
#include "foundation/inirules.h"
#include "foundation/mergecommand.h"
#include "foundation/yielder.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The default rules' INI entries, with a counter added to the related rule:
// win.ini [windows] run and load are MultiValue, system.ini [386Enh] device
// MultiKey, system.ini [Network] UserName and AUTOEXEC.BAT's "SET LOCKED=1"
// Protected, progman.ini [Groups] Group# Related Keys with the counter
// [Settings] Count and the list [Settings] Order.
class MERGERULES : public INIFILERULES {
public:
    MERGERULES()
    {
        m_textFiles.Split("AUTOEXEC.BAT,CONFIG.SYS", ",");
        m_include.Split("*.INI", ",");
    }
    const STRARRAY& GetTextFilesList() override { return m_textFiles; }
    const STRARRAY& GetIncludeIniList() override { return m_include; }
    const STRARRAY& GetExcludeIniList() override { return m_exclude; }
    // Single keys are tested first; what is left gets INIRULE_NONE unless it is a numbered Group
    // key of progman.ini. related may be null. Otherwise it must have room for two entries, which
    // are written only when the result is INIRULE_RELATED.
    int GetIniKeyRule(const INIFILE& file, LPCSTR section, const KEY& key, INIRELATEDENTRY* related) override
    {
        const STR name = GetFileNamePart(file.GetName());
        // A line of a text file is compared as a whole, an INI key by its name alone. So "SET
        // LOCKED=1" is protected with exactly this value, while UserName is protected whatever its
        // value is.
        const STR keyName = file.IsTextMode() ? key.GetText() : STR(key.GetName());
        auto is = [&](LPCSTR f, LPCSTR s, LPCSTR k) {
            return name.CompareNoCase(f) == 0 && STR(section).CompareNoCase(s) == 0 && keyName.CompareNoCase(k) == 0;
        };
        if (is("win.ini", "windows", "run") || is("win.ini", "windows", "load"))
            return INIRULE_MULTIVALUE;
        if (is("system.ini", "386Enh", "device"))
            return INIRULE_MULTIKEY;
        if (is("system.ini", "Network", "UserName") || is("AUTOEXEC.BAT", TOPTEXTSEC::NAME, "SET LOCKED=1"))
            return INIRULE_PROTECTED;
        if (is("progman.ini", "Settings", "Count"))
            return INIRULE_RELATED_SECOND;
        if (is("progman.ini", "Settings", "Order"))
            return INIRULE_RELATED_THIRD;
        // The number is cut off before comparing, so Group1 and Group12 both count as Group.
        if (name.CompareNoCase("progman.ini") != 0 || STR(section).CompareNoCase("Groups") != 0
            || SplitTrailingNumber(keyName).CompareNoCase("Group") != 0)
            return INIRULE_NONE;
        // The order is fixed: the counter goes first and the list second, matching
        // INIRULE_RELATED_SECOND and INIRULE_RELATED_THIRD above.
        if (related) {
            related[0] = {"Settings", "Count"};
            related[1] = {"Settings", "Order"};
        }
        return INIRULE_RELATED;
    }

private:
    STRARRAY m_textFiles;
    STRARRAY m_include;
    STRARRAY m_exclude;
};

// Returns void because ASSERT_TRUE needs that. A failed read ends only this helper; the caller
// goes on with the file as it is.
void Read(INIFILE& file, const std::string& text)
{
    GMEM memory(text.data(), static_cast<DWORD>(text.size()));
    ASSERT_TRUE(file.Read(memory)) << text;
}

std::string Written(const INIFILE& file)
{
    GMEM memory;
    EXPECT_TRUE(file.WriteToMemory(memory));
    // DataAt is not called for an empty result, where there is no first byte to point at.
    return memory.GetSize() ? std::string(reinterpret_cast<char*>(memory.DataAt(0)), memory.GetSize()) : "";
}

// The record collected from older to newer, as written.
std::string Collect(LPCSTR name, const std::string& older, const std::string& newer, bool newKeysOnly = false)
{
    // The record needs the same name as the two files, because text mode and key rules are looked
    // up by name.
    INIFILE olderFile(name), newerFile(name), record(name);
    Read(olderFile, older);
    Read(newerFile, newer);
    bool changed = false;
    // CollectChanges takes the newer file before the older one, the reverse of this helper's own
    // parameters.
    EXPECT_TRUE(record.CollectChanges(nullptr, newerFile, olderFile, changed, newKeysOnly, nullptr));
    const std::string written = Written(record);
    // The flag and the record must agree: changed is set exactly when there is something to write.
    EXPECT_EQ(!written.empty(), changed);
    return written;
}

// target after the record (read from its text) was applied once, and after
// it was applied a second time.
std::string Apply(LPCSTR name, const std::string& record, const std::string& target, int mode = INIMERGE_MERGE,
                  std::string* twice = nullptr)
{
    INIFILE recordFile(name), targetFile(name);
    Read(recordFile, record);
    if (!target.empty())
        Read(targetFile, target);
    EXPECT_TRUE(recordFile.ApplyChanges(nullptr, targetFile, mode, nullptr));
    const std::string once = Written(targetFile);
    // The second pass works on the same object in memory, without writing and reading it in
    // between. A record is expected to find its own changes there and add nothing.
    if (twice) {
        EXPECT_TRUE(recordFile.ApplyChanges(nullptr, targetFile, mode, nullptr));
        *twice = Written(targetFile);
    }
    return once;
}

// With the three flags left false, a key is removed by its name even if its value differs, and
// protected keys stay.
std::string Remove(LPCSTR name, const std::string& record, const std::string& target, bool byValue = false,
                   bool sameValue = false, bool removeProtected = false)
{
    INIFILE recordFile(name), targetFile(name);
    Read(recordFile, record);
    Read(targetFile, target);
    EXPECT_TRUE(recordFile.RemoveFrom(nullptr, targetFile, byValue, sameValue, removeProtected, nullptr));
    return Written(targetFile);
}

class IniMergeTest : public testing::Test {
protected:
    MERGERULES m_rules;
    // Declared after m_rules because it holds that object's address. Members are destroyed in
    // reverse order, so the rules outlive the swap.
    const INIRULESSWAP m_rulesInUse{&m_rules};
};

TEST(MergeCommandTest, ParsesAndWritesCommandLines)
{
    struct CASE {
        const char* line;
        int code;
        const char* argument;
        bool exact;
    };
    // Three dots at the end make the argument a prefix: "ab..." gives "ab" with exact false, and
    // "..." alone gives an empty prefix. Two dots are ordinary text, so ".." stays and exact is
    // true. Case is ignored, but the command words must match completely: "Append to lines x" is
    // no command, although it begins like "Append to line".
    const CASE cases[] = {
        {"merge command: delete line ab...", MERGE_DELETE_LINE, "ab", false},
        {"Merge Command: Delete line ...", MERGE_DELETE_LINE, "", false},
        {"Merge Command: Delete line ..", MERGE_DELETE_LINE, "..", true},
        {"Merge Command: If possible Append to line PATH=C:\\DOS", MERGE_IF_POSSIBLE_APPEND_TO_LINE, "PATH=C:\\DOS",
         true},
        {"Merge Command: Merge text", MERGE_TEXT, "", true},
        {"Merge Command: Append to section", MERGE_APPEND_TO_SECTION, "", true},
        {"Merge Command: ", MERGE_NONE, "", true},
        {"Merge Command:", MERGE_NONE, "", true},
        {"Merge Command: Append to lines x", MERGE_NONE, "", true},
        {"Merge Command: Frobnicate", MERGE_NONE, "", true},
        {"PATH=C:\\DOS", MERGE_NONE, "", true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.line);
        // Both outputs start with wrong values, so a parse that leaves one of them unset fails,
        // also for lines that are no command.
        STR argument = "stale";
        bool exact = !c.exact;
        EXPECT_EQ(c.code, ParseMergeCommand(c.line, argument, exact));
        EXPECT_STREQ(c.argument, argument);
        EXPECT_EQ(c.exact, exact);
    }
    // Indexed by the command code itself, so the order must follow the codes. A code added before
    // MERGE_NONE needs its words at the same place here, or the loop below reads the wrong entry
    // or runs past the end. The capitals count too: parsing ignores case, but the written text is
    // compared exactly.
    const char* const words[] = {"Prepend to section",
                                 "Append to section",
                                 "If possible append after line",
                                 "Append after line",
                                 "Delete line",
                                 "Replace line",
                                 "If possible replace line",
                                 "Append to line",
                                 "Prepend to line",
                                 "If possible Append to line",
                                 "If possible Prepend to line",
                                 "Merge text"};
    for (int code = MERGE_PREPEND_TO_SECTION; code < MERGE_NONE; ++code) {
        EXPECT_STREQ((STR("Merge Command: ") + words[code] + " A=1").operator LPCSTR(),
                     FormatMergeCommand(code, "A=1"));
        STR argument;
        bool exact = false;
        EXPECT_EQ(code, ParseMergeCommand(FormatMergeCommand(code, "A=1"), argument, exact));
        EXPECT_STREQ("A=1", argument);
    }
    // Without an argument no space is left at the end of the line. MERGE_NONE writes nothing, even
    // if an argument is given.
    EXPECT_STREQ("Merge Command: Merge text", FormatMergeCommand(MERGE_TEXT, nullptr));
    EXPECT_STREQ("", FormatMergeCommand(MERGE_NONE, "x"));
}

// A macro and not a constant, so that the compiler can join it with the string literals next to
// it.
#define CMD "Merge Command: "

// Text files: the record of each pair, and applying it to the older file
// gives the newer one, the second time changing nothing.
TEST_F(IniMergeTest, TextRecordsTurnTheOlderFileIntoTheNewer)
{
    struct CASE {
        const char* what;
        const char* name;
        std::string older;
        std::string newer;
        // A command applies to the one line after it, and a line without a command is placed
        // behind the line before it. When B becomes X and Y, the record replaces B by X and then
        // lists Y alone. When B and C become X, B is replaced and C gets a Delete line of its own.
        std::string record;
    };
    // PATH=C:\DOS;C:\TOOLS begins with the old line, so the record appends, with the old line as
    // argument and the full new line below it. For PATH=C:\BIN;C:\DOS the common start PATH= is
    // the argument and the line below stops where the old rest C:\DOS begins. SET B=2 becoming SET
    // B=23 would also be an append, but SET B=2A stands earlier and begins with the same argument,
    // so it would get the 3; a replacement names the line exactly.
    const CASE cases[] = {
        {"the same file", "AUTOEXEC.BAT", "A\r\nB\r\n", "A\r\nB\r\n", ""},
        {"a folder added to PATH", "AUTOEXEC.BAT", "@ECHO OFF\r\nPATH=C:\\DOS\r\nSET TEMP=C:\\TEMP\r\n",
         "@ECHO OFF\r\nPATH=C:\\DOS;C:\\TOOLS\r\nSET TEMP=C:\\TEMP\r\n",
         CMD "Merge text\r\n" CMD "Append to line PATH=C:\\DOS\r\nPATH=C:\\DOS;C:\\TOOLS\r\n"},
        {"a folder put first in PATH", "AUTOEXEC.BAT", "PATH=C:\\DOS\r\nX\r\n", "PATH=C:\\BIN;C:\\DOS\r\nX\r\n",
         CMD "Merge text\r\n" CMD "Prepend to line PATH=\r\nPATH=C:\\BIN;\r\n"},
        {"a line after the last common one", "AUTOEXEC.BAT", "A\r\nB\r\nZ\r\n", "A\r\nB\r\nC\r\nZ\r\n",
         CMD "Merge text\r\n" CMD "If possible append after line B\r\nC\r\n"},
        {"lines at the end", "AUTOEXEC.BAT", "A\r\nB\r\n", "A\r\nB\r\nC\r\nD\r\n",
         CMD "Merge text\r\n" CMD "Append to section\r\nC\r\nD\r\n"},
        {"a line at the start", "AUTOEXEC.BAT", "A\r\nB\r\n", "X\r\nA\r\nB\r\n", CMD "Merge text\r\nX\r\n"},
        {"a line deleted", "AUTOEXEC.BAT", "A\r\nB\r\nC\r\n", "A\r\nC\r\n",
         CMD "Merge text\r\n" CMD "Delete line B\r\n"},
        {"a line replaced, then one added", "AUTOEXEC.BAT", "A\r\nB\r\nC\r\n", "A\r\nX\r\nY\r\nC\r\n",
         CMD "Merge text\r\n" CMD "If possible replace line B\r\nX\r\nY\r\n"},
        {"two lines become one", "AUTOEXEC.BAT", "A\r\nB\r\nC\r\nD\r\n", "A\r\nX\r\nD\r\n",
         CMD "Merge text\r\n" CMD "If possible replace line B\r\nX\r\n" CMD "Delete line C\r\n"},
        {"an addition that an earlier line could take replaces", "AUTOEXEC.BAT", "SET B=2A\r\nSET B=2\r\n",
         "SET B=2A\r\nSET B=23\r\n", CMD "Merge text\r\n" CMD "If possible replace line SET B=2\r\nSET B=23\r\n"},
        {"changes far apart", "AUTOEXEC.BAT", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n", "A\r\nC\r\nD\r\nE\r\nF\r\nG\r\n",
         CMD "Merge text\r\n" CMD "Delete line B\r\n" CMD "Append to section\r\nG\r\n"},
        {"a new section of CONFIG.SYS", "CONFIG.SYS", "FILES=30\r\n", "FILES=30\r\n[menu]\r\nmenuitem=A\r\n",
         "[menu]\r\n" CMD "Merge text\r\n" CMD "Append to section\r\nmenuitem=A\r\n"},
        {"all lines new", "AUTOEXEC.BAT", "A\r\nB\r\n", "C\r\nD\r\nE\r\n",
         CMD "Merge text\r\n" CMD "If possible replace line A\r\nC\r\n" CMD "If possible replace line B\r\nD\r\n" CMD
             "Append to section\r\nE\r\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string record = Collect(c.name, c.older, c.newer);
        EXPECT_EQ(c.record, record);
        std::string twice;
        // Equal files give an empty record. A record with only the Merge text line is applied in
        // its place and must leave the older file as it was.
        EXPECT_EQ(c.newer,
                  Apply(c.name, record.empty() ? CMD "Merge text\r\n" : record, c.older, INIMERGE_MERGE, &twice));
        EXPECT_EQ(c.newer, twice);
    }
}

// Records applied to a PC whose file differs from the older one.
TEST_F(IniMergeTest, TextRecordsApplyToOtherFiles)
{
    // "If possible" decides what happens when no line matches the argument. Without these words
    // the line below the command is dropped: with target A, "Append to line PATH=" loses PATH=X,
    // and only the plain line Y goes in, before A. With them the line is still added, at the start
    // for an append to a line and at the end for an append after a line.
    struct CASE {
        const char* what;
        std::string record;
        std::string target;
        std::string merged;
    };
    // Only the part after the argument is added, and the target's line just has to begin with the
    // argument. With argument PATH=C:\DOS the record adds ;C:\TOOLS, so PATH=C:\DOS;C:\WIN becomes
    // PATH=C:\DOS;C:\WIN;C:\TOOLS. A folder already in the line is not added again, and a missing
    // ; is supplied.
    const CASE cases[] = {
        {"PATH gains the folder after its own",
         CMD "Merge text\r\n" CMD "Append to line PATH=C:\\DOS\r\nPATH=C:\\DOS;C:\\TOOLS\r\n",
         "PATH=C:\\DOS;C:\\WIN\r\n", "PATH=C:\\DOS;C:\\WIN;C:\\TOOLS\r\n"},
        {"the ; is put between",
         CMD "Merge text\r\n" CMD "Append to line SET PATH=C:\\DOS\r\nSET PATH=C:\\DOSC:\\X\r\n",
         "SET PATH=C:\\DOS\r\n", "SET PATH=C:\\DOS;C:\\X\r\n"},
        {"a folder already there is not added", CMD "Merge text\r\n" CMD "Append to line PATH=\r\nPATH=;C:\\TOOLS\r\n",
         "PATH=C:\\DOS;C:\\TOOLS\r\n", "PATH=C:\\DOS;C:\\TOOLS\r\n"},
        {"prepending after the argument", CMD "Merge text\r\n" CMD "Prepend to line PATH=\r\nPATH=C:\\BIN;\r\n",
         "PATH=C:\\WIN\r\n", "PATH=C:\\BIN;C:\\WIN\r\n"},
        {"no line to append to: skipped", CMD "Merge text\r\n" CMD "Append to line PATH=\r\nPATH=X\r\nY\r\n", "A\r\n",
         "Y\r\nA\r\n"},
        {"no line to append to: added", CMD "Merge text\r\n" CMD "If possible Append to line PATH=\r\nPATH=X\r\n",
         "A\r\n", "PATH=X\r\nA\r\n"},
        {"no anchor: at the end", CMD "Merge text\r\n" CMD "If possible append after line B\r\nC\r\n", "A\r\nZ\r\n",
         "A\r\nZ\r\nC\r\n"},
        {"no anchor: nothing", CMD "Merge text\r\n" CMD "Append after line B\r\nC\r\n", "A\r\n", "A\r\n"},
        {"a prefix argument", CMD "Merge text\r\n" CMD "Delete line set temp=...\r\n", "SET TEMP=C:\\T\r\nX\r\n",
         "X\r\n"},
        {"replace without the line: skipped", CMD "Merge text\r\n" CMD "Replace line B\r\nX\r\nY\r\n", "A\r\n",
         "Y\r\nA\r\n"},
        {"a protected line is never deleted or replaced",
         CMD "Merge text\r\n" CMD "Delete line SET LOCKED=1\r\n" CMD "If possible replace line SET LOCKED=1\r\nX\r\n",
         "SET LOCKED=1\r\n", "X\r\nSET LOCKED=1\r\n"},
        {"prepend to section", CMD "Merge text\r\n" CMD "Append to section\r\nZ\r\n" CMD "Prepend to section\r\nA\r\n",
         "M\r\n", "A\r\nM\r\nZ\r\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        std::string twice;
        EXPECT_EQ(c.merged, Apply("AUTOEXEC.BAT", c.record, c.target, INIMERGE_MERGE, &twice));
        EXPECT_EQ(c.merged, twice);
    }
}

// INI files under each rule kind: the record, the target after applying it,
// after applying it again, and after removing it.
TEST_F(IniMergeTest, IniRecordsFollowTheRules)
{
    struct CASE {
        const char* what;
        const char* name;
        std::string older;
        std::string newer;
        std::string record;
        std::string target;
        std::string applied;
        // Often equal to target, but not in the last row: there [Groups] loses its last key and
        // goes, while the Count key that applying had created stays with the value 0.
        std::string removed;
        bool givesNewer; // the record turns the older file into the newer one
    };
    // MultiKey and MultiValue records hold only what was added: device=b.386 as a further key, or
    // b.exe as a further part of run. Related keys are renumbered to fit the target. Group9
    // becomes Group1 where no group exists, Count is raised and the new number is put at the end
    // of Order, as in "1 3" becoming "1 3 2".
    const CASE cases[] = {
        {"no rule", "app.ini", "[S]\r\na=1\r\nb=2\r\n", "[S]\r\na=1\r\nb=3\r\nc=4\r\n[T]\r\nx=1\r\n",
         "[S]\r\nb=3\r\nc=4\r\n[T]\r\nx=1\r\n", "[S]\r\na=1\r\n", "[S]\r\na=1\r\nb=3\r\nc=4\r\n[T]\r\nx=1\r\n",
         "[S]\r\na=1\r\n", true},
        {"MultiKey", "system.ini", "[386Enh]\r\ndevice=a.386\r\n", "[386Enh]\r\ndevice=a.386\r\ndevice=b.386\r\n",
         "[386Enh]\r\ndevice=b.386\r\n", "[386Enh]\r\ndevice=c.386\r\n", "[386Enh]\r\ndevice=c.386\r\ndevice=b.386\r\n",
         "[386Enh]\r\ndevice=c.386\r\n", true},
        {"MultiValue", "win.ini", "[windows]\r\nrun=a.exe\r\n", "[windows]\r\nrun=a.exe b.exe\r\n",
         "[windows]\r\nrun=b.exe\r\n", "[windows]\r\nrun=c.exe\r\n", "[windows]\r\nrun=c.exe b.exe\r\n",
         "[windows]\r\nrun=c.exe\r\n", true},
        {"Protected", "system.ini", "[Network]\r\nUserName=old\r\n", "[Network]\r\nUserName=new\r\nShare=1\r\n",
         "[Network]\r\nUserName=new\r\nShare=1\r\n", "[Network]\r\nUserName=mine\r\n",
         "[Network]\r\nUserName=mine\r\nShare=1\r\n", "[Network]\r\nUserName=mine\r\n", false},
        {"Related Keys", "progman.ini", "[Groups]\r\nGroup1=C:\\W\\MAIN.GRP\r\n",
         "[Groups]\r\nGroup1=C:\\W\\MAIN.GRP\r\nGroup2=C:\\APP\\APP.GRP\r\n", "[Groups]\r\nGroup2=C:\\APP\\APP.GRP\r\n",
         "[Groups]\r\nGroup1=C:\\W\\MAIN.GRP\r\nGroup3=C:\\X\\X.GRP\r\n[Settings]\r\nCount=2\r\nOrder=1 3\r\n",
         "[Groups]\r\nGroup1=C:\\W\\MAIN.GRP\r\nGroup3=C:\\X\\X.GRP\r\nGroup2=C:\\APP\\APP.GRP\r\n[Settings]\r\nCount="
         "3\r\n"
         "Order=1 3 2\r\n",
         "[Groups]\r\nGroup1=C:\\W\\MAIN.GRP\r\nGroup3=C:\\X\\X.GRP\r\n[Settings]\r\nCount=2\r\nOrder=1 3\r\n", true},
        {"Related Keys in a group of their own", "progman.ini", "[Groups]\r\n",
         "[Groups]\r\nGroup9=C:\\APP\\APP.GRP\r\n", "[Groups]\r\nGroup9=C:\\APP\\APP.GRP\r\n",
         "[Groups]\r\n[Settings]\r\nOrder=\r\n",
         "[Groups]\r\nGroup1=C:\\APP\\APP.GRP\r\n[Settings]\r\nOrder=1\r\nCount=1\r\n",
         "[Settings]\r\nOrder=\r\nCount=0\r\n", false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string record = Collect(c.name, c.older, c.newer);
        EXPECT_EQ(c.record, record);
        // Two rows cannot give the newer file: the protected UserName keeps its old value, and
        // Group9 is renumbered to Group1. In the first progman.ini row the older file has no
        // [Settings], and applying must not create one.
        if (c.givesNewer) {
            EXPECT_EQ(c.newer, Apply(c.name, record, c.older));
        }
        std::string twice;
        EXPECT_EQ(c.applied, Apply(c.name, record, c.target, INIMERGE_MERGE, &twice));
        EXPECT_EQ(c.applied, twice);
        // In the last row the record says Group9 but the target holds Group1, so a related key has
        // to be found by its value and not by its name.
        EXPECT_EQ(c.removed, Remove(c.name, record, c.applied));
    }
}

TEST_F(IniMergeTest, NewKeysOnlyCollectsOnlyNewNames)
{
    // b exists in the older file, so its new value 3 is not collected; only c is a new name.
    EXPECT_EQ("[S]\r\nc=4\r\n", Collect("app.ini", "[S]\r\na=1\r\nb=2\r\n", "[S]\r\na=1\r\nb=3\r\nc=4\r\n", true));
    // device may occur many times, so for a MultiKey a new value counts as a new key.
    EXPECT_EQ(
        "[386Enh]\r\ndevice=b.386\r\n",
        Collect("system.ini", "[386Enh]\r\ndevice=a.386\r\n", "[386Enh]\r\ndevice=a.386\r\ndevice=b.386\r\n", true));
    // Text lines have no names, and in this mode a text file gives no record at all, although B is
    // new.
    EXPECT_EQ("", Collect("AUTOEXEC.BAT", "A\r\n", "A\r\nB\r\n", true));
}

TEST_F(IniMergeTest, RemovingByValueAndSameValueAndProtected)
{
    const std::string record = "[Network]\r\nUserName=new\r\nShare=1\r\n";
    const std::string target = "[Network]\r\nUserName=new\r\nShare=2\r\nOther=x\r\n";
    // Share goes although the record says 1 and the target 2. UserName has the same value in both
    // but is protected.
    EXPECT_EQ("[Network]\r\nUserName=new\r\nOther=x\r\n", Remove("system.ini", record, target));
    // With either of the next two flags the different value saves Share, and UserName is still
    // protected, so nothing changes.
    EXPECT_EQ(target, Remove("system.ini", record, target, true));
    EXPECT_EQ(target, Remove("system.ini", record, target, false, true));
    EXPECT_EQ("[Network]\r\nOther=x\r\n", Remove("system.ini", record, target, false, false, true));
    // A section left without keys by the removal goes (the comment after it
    // leads the next section); one that had none stays.
    EXPECT_EQ(";c\r\n[Empty]\r\n",
              Remove("app.ini", "[S]\r\na=1\r\n[Empty]\r\nb=1\r\n", "[S]\r\na=1\r\n;c\r\n[Empty]\r\n"));
}

TEST_F(IniMergeTest, ReplaceModeKeepsOnlyProtectedKeys)
{
    const std::string record = "[Network]\r\nUserName=new\r\nShare=1\r\n";
    // Other and [Boot] are not in the record and are dropped. UserName keeps the target's value
    // because it is protected.
    EXPECT_EQ(
        "[Network]\r\nUserName=mine\r\nShare=1\r\n",
        Apply("system.ini", record, "[Network]\r\nUserName=mine\r\nOther=1\r\n[Boot]\r\nx=1\r\n", INIMERGE_REPLACE));
    EXPECT_EQ(record, Apply("system.ini", record, "[Boot]\r\nx=1\r\n", INIMERGE_REPLACE));

    INIFILE recordFile("app.ini"), target("app.ini");
    Read(recordFile, "[S]\r\na=1\r\n");
    Read(target, "[S]\r\na=1\r\n");
    ASSERT_TRUE(recordFile.ApplyChanges(nullptr, target, INIMERGE_REPLACE, nullptr));
    // Replacing a file by equal content must not mark it as changed.
    EXPECT_FALSE(target.IsChanged());
}

TEST_F(IniMergeTest, RecordsStartingWithMergeText)
{
    struct CASE {
        std::string text;
        bool starts;
    };
    // Only a plain line ahead of the command makes the answer false. An empty record and one whose
    // first line is a section header both count as starting with it.
    const CASE cases[] = {
        {"", true},
        {CMD "Merge text\r\nA\r\n", true},
        {"[menu]\r\n", true},
        {"A\r\n" CMD "Merge text\r\n", false},
    };
    for (const CASE& c : cases) {
        INIFILE record("AUTOEXEC.BAT");
        Read(record, c.text);
        EXPECT_EQ(c.starts, record.StartsWithMergeText()) << c.text;
    }
}

// A yielder that says stop at its first poll, or after some polls.
class STOPYIELDER : public OLDBASEYIELDER {
public:
    explicit STOPYIELDER(int goOns = 0) : m_goOns(goOns) { }
    // With m_goOns 1 the first poll gives true and the second false. The count then runs below
    // zero, so later polls keep saying stop and one object can serve several operations.
    bool Continue() override { return m_goOns-- > 0; }

private:
    int m_goOns;
};

TEST_F(IniMergeTest, AStoppedYielderStopsEachOperation)
{
    INIFILE older("AUTOEXEC.BAT"), newer("AUTOEXEC.BAT"), record("AUTOEXEC.BAT");
    Read(older, "A\r\n");
    Read(newer, "B\r\n");
    STOPYIELDER stop;
    bool changed = false;
    EXPECT_FALSE(record.CollectChanges(nullptr, newer, older, changed, false, &stop));
    EXPECT_FALSE(newer.ApplyChanges(nullptr, older, INIMERGE_MERGE, &stop));
    INIFILE ini("app.ini");
    Read(ini, "[S]\r\na=1\r\n");
    // The file is its own target here, since only the return value is looked at.
    EXPECT_FALSE(ini.RemoveFrom(nullptr, ini, false, false, false, &stop));
}

// The diff of one large section asks the yielder as it goes, not only
// before the section.
TEST_F(IniMergeTest, ALongTextSectionIsStoppedInside)
{
    std::string olderText, newerText;
    for (int i = 0; i < 20000; ++i) {
        // The remainders by 7 and by 5 agree only for the first 5 of every 35 numbers, so 30 of 35
        // lines differ and the diff has much to do.
        olderText += "SET A" + std::to_string(i) + "=" + std::to_string(i % 7) + "\r\n";
        newerText += "SET A" + std::to_string(i) + "=" + std::to_string(i % 5) + "\r\n";
    }
    INIFILE older("AUTOEXEC.BAT"), newer("AUTOEXEC.BAT");
    Read(older, olderText);
    Read(newer, newerText);
    INIFILE record("AUTOEXEC.BAT");
    // One poll is answered with go on, so the call can fail only if the yielder is asked again
    // later.
    STOPYIELDER stopInside(1);
    bool changed = false;
    EXPECT_FALSE(record.CollectChanges(nullptr, newer, older, changed, false, &stopInside));
}

TEST_F(IniMergeTest, ReplaceModeRebuildsATextFileFromTheCommands)
{
    const std::string record = CMD "Merge text\r\n" CMD "Append to section\r\nA\r\nB\r\n";
    // X and Y do not survive: the commands work as if on an empty file.
    EXPECT_EQ("A\r\nB\r\n", Apply("AUTOEXEC.BAT", record, "X\r\nY\r\n", INIMERGE_REPLACE));
}

} // namespace

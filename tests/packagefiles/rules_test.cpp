/*
 * Checks how a rules file in INI form becomes a process-wide table and how the queries for
 * registry keys, files and INI keys answer from it. The path given to SetRulesFilePath selects the
 * text, and later queries see that file's rules, or the built-in default text when the file is
 * absent or unusable. Since path and table are shared by the whole process, the fixture selects
 * its sample file before each test and again afterwards. The query tests walk case tables whose
 * expected answers follow from the lines of TEST_RULES. The last test lets the search choose the
 * file, so it changes the current folder and PATH under a guard.
 */
#include "packagefiles/rules.h"

#include "foundation/resdata.h"
#include "foundation/sysfolders.h"
#include "packagefiles/resids.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A rules file with a case of each kind of line, good and bad.
const char TEST_RULES[] =
    "[File Definitions]\r\n"
    "Ignore Files=*.BAK, pagefile.sys,,\r\n"
    "Text Files=STARTUP.CMD\r\n"
    "Ignore System Files=1\r\n"
    "Ignore Temporary Files=yes\r\n"
    "Ignore Hidden Files=\r\n"
    "[Ignore Folders]\r\n"
    "Key=C:\\Data\\Logs\\*.log\r\n"
    "Key=C:\\Data\\Deep\\*.tmp,1\r\n"
    "Key=C:\\Data\\Only,0,1\r\n"
    "Key=C:\\Data\\FilesOnly\\,,1,1,0,1\r\n"
    "Key=%TEMP%\r\n"
    "Key=\\RECYCLED\r\n"
    "Key=TEMPORARY INTERNET FILES\r\n"
    "Key=C:\\Bad,2\r\n"
    "Key=C:\\Bad2,1,1,1,1,1\r\n"
    "Key=C:\\a*\\*.txt\r\n"
    "[Ignore Registry]\r\n"
    "Key=UuidPersistentData\r\n"
    "Key=HKEY_LOCAL_MACHINE\\System\\ControlSet???\r\n"
    "Key=HKEY_LOCAL_MACHINE\\Software\\Vendor,Secret\r\n"
    "Value=HKEY_LOCAL_MACHINE\\Software\\NotARule\r\n"
    "[Protect Registry]\r\n"
    "Key=HKEY_LOCAL_MACHINE\\Software\\Keep\r\n"
    "Key=Software\\*\\Run\r\n"
    "[MultiKey]\r\n"
    "Key=system.ini,386Enh,device\r\n"
    "keY = sys*.ini , Boot , shell\r\n"
    "Other=system.ini,386Enh,ignored\r\n"
    "Key=nosection.ini,,device\r\n"
    "[Related Keys]\r\n"
    "Key=progman.ini,Groups,Group#,,,Settings,Order\r\n"
    "Key=progman.ini,Groups,Window,Settings,Size\r\n"
    "[MultiValue]\r\n"
    "Key=startup.cmd,Imagewright Initial Section,set x=1\r\n";

// Returns the folder without a closing backslash, so callers add "\\" themselves.
std::string ProgramFolder()
{
    char module[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string path(module);
    return path.substr(0, path.rfind('\\'));
}

// Cuts exactly one character, which relies on Path("") ending in a single separator.
std::string FolderOf(const TEMPFOLDER& folder)
{
    const std::string inside = folder.Path("");
    return inside.substr(0, inside.size() - 1);
}

class RulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.Write("TestRules.ini", TEST_RULES);
        SetRulesFilePath(m_path.c_str());
        // The attribute flags are read once per run: from this file.
        GetIgnoredAttributes();
    }
    // Runs while m_folder still exists, so a path that a test has switched away from is replaced
    // by one whose file is there.
    void TearDown() override { SetRulesFilePath(m_path.c_str()); }

    TEMPFOLDER m_folder;
    std::string m_path;
};

TEST_F(RulesTest, DefaultTextIsTheBuiltInResource)
{
    const RESDATA text(IDR_DEFAULT_RULES, MAKEINTRESOURCEA(10));
    ASSERT_TRUE(text.HasData());
    const std::string bytes(reinterpret_cast<const char*>(text.GetData()), text.GetSize());
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find("\r\n", start);
        // Must be a fatal check: with end at npos, end + 2 wraps round to 1 and the loop would
        // never finish.
        ASSERT_NE(std::string::npos, end) << "every line ends with CR LF";
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(62u, lines.size());
    // Catches a lone CR or LF, which the search for the pair leaves inside a line: "a\rb\r\n"
    // would be split off as "a\rb".
    for (const std::string& line : lines)
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    // The checks below go by position, so a line added to or taken from the resource shifts the
    // indexes after it as well as the total of 62.
    EXPECT_EQ("[MultiValue]", lines[0]);
    EXPECT_EQ("Key=progman.ini,Groups,Group#,,,Settings,Order", lines[9]);
    EXPECT_EQ("Key=%WINSYSDIR%\\NtmsData", lines[14]);
    EXPECT_EQ("Key=HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\*\\*\\*\\Control,DeviceReference",
              lines[42]);
    EXPECT_EQ("Key=HKEY_CURRENT_USER\\Environment,PATHEXT", lines[52]);
    EXPECT_EQ("Key=HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\*\\*\\*", lines[61]);
}

TEST_F(RulesTest, MissingFileFallsBackToTheDefaultText)
{
    SetRulesFilePath(m_folder.Path("absent.ini").c_str());
    EXPECT_TRUE(KTARR::IsIgnoredRegistry("HKEY_USERS\\S-1\\Software\\Classes\\UuidPersistentData", nullptr));
    EXPECT_TRUE(KTARR::IsMergeValue("HKEY_CURRENT_USER\\Environment", "path"));
    EXPECT_FALSE(KTARR::IsMergeValue("HKEY_CURRENT_USER\\Environment", "TEMP"));
    // The three levels below Enum matter: PCI, VEN and 3 each fill one * of a rule ending in
    // Enum\*\*\*.
    EXPECT_TRUE(KTARR::IsAlwaysRollback("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\PCI\\VEN\\3", nullptr));
    INIRELATEDENTRY related[2];
    const INIFILE progman("C:\\WINDOWS\\PROGMAN.INI");
    // Group3 fits the pattern Group#. The rule's second section and key are blank, its third pair
    // is Settings and Order, and that third pair arrives in related[1].
    EXPECT_EQ(INIRULE_RELATED, KTARR::GetIniKeyRule(progman, "Groups", KEY("Group3"), related));
    EXPECT_STREQ("Settings", related[1].section);
    EXPECT_STREQ("Order", related[1].key);
    const STR temp = TEMPPATH();
    EXPECT_TRUE(KTARR::IsIgnoredFile(temp, FILE_ATTRIBUTE_DIRECTORY, nullptr));
    EXPECT_TRUE(KTARR::IsIgnoredFile(temp + "\\sub\\f.txt", 0, nullptr));
    EXPECT_TRUE(INIFILE("C:\\AUTOEXEC.BAT").IsTextMode());
}

TEST_F(RulesTest, RegistryQueries)
{
    struct CASE {
        int kind;
        const char* key;
        // Null asks about the key alone; a rule that names a value then reports its key as matched
        // but does not match itself.
        const char* value;
        bool matches;
        bool keyMatched;
    };
    // A rule without a root, such as UuidPersistentData, matches whole key names at the end of a
    // path, so MyUuidPersistentData fails. Each ? takes one character, as in ControlSet001, and
    // wildcards count only in the rule, so a queried "Control*" is plain text. Software\*\Run
    // needs a level between its two names. A rule without a value covers any value of its key but
    // no subkey, and a rule of one kind is not seen by a query for another.
    const CASE cases[] = {
        {REGRULE_IGNORE, "HKEY_CURRENT_USER\\Software\\A\\UuidPersistentData", nullptr, true, true},
        {REGRULE_IGNORE, "UuidPersistentData", "x", true, true},
        {REGRULE_IGNORE, "HKEY_CURRENT_USER\\Software\\MyUuidPersistentData", nullptr, false, false},
        {REGRULE_IGNORE, "HKEY_LOCAL_MACHINE\\System\\ControlSet001", nullptr, true, true},
        {REGRULE_IGNORE, "hkey_local_machine\\system\\controlset002", nullptr, true, true},
        {REGRULE_IGNORE, "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet", nullptr, false, false},
        {REGRULE_IGNORE, "HKEY_LOCAL_MACHINE\\System\\Control*", nullptr, false, false},
        {REGRULE_IGNORE, "HKEY_LOCAL_MACHINE\\Software\\Vendor", "secret", true, true},
        {REGRULE_IGNORE, "HKEY_LOCAL_MACHINE\\Software\\Vendor", "Other", false, true},
        {REGRULE_IGNORE, "HKEY_LOCAL_MACHINE\\Software\\Vendor", nullptr, false, true},
        {REGRULE_IGNORE, "HKEY_LOCAL_MACHINE\\Software\\NotARule", nullptr, false, false},
        {REGRULE_PROTECT, "HKEY_LOCAL_MACHINE\\Software\\Keep", "any", true, true},
        {REGRULE_PROTECT, "HKEY_LOCAL_MACHINE\\Software\\Keep\\Sub", nullptr, false, false},
        {REGRULE_PROTECT, "HKEY_CURRENT_USER\\Software\\Acme\\Run", nullptr, true, true},
        {REGRULE_PROTECT, "HKEY_CURRENT_USER\\Software\\Run", nullptr, false, false},
        {REGRULE_COUNTER, "HKEY_LOCAL_MACHINE\\Software\\Keep", nullptr, false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts as the opposite of the expected answer, so a query that leaves it unset fails the
        // check below.
        bool keyMatched = !c.keyMatched;
        EXPECT_EQ(c.matches, KTARR::QueryRegistry(c.kind, c.key, c.value, &keyMatched));
        EXPECT_EQ(c.keyMatched, keyMatched);
    }
}

TEST_F(RulesTest, FolderAndFileQueries)
{
    const STR temp = TEMPPATH();
    struct CASE {
        STR path;
        DWORD attributes;
        bool ignored;
        // Set when the path itself is not ignored but a rule concerns something below it, or when
        // it lies in a folder that a rule covers only in part.
        bool partial;
    };
    const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
    // Logs\*.log reaches direct children only, so sub\a.log is merely partial, while the 1 after
    // Deep\*.tmp extends that rule to any depth. Only drops the folder but keeps its files;
    // FilesOnly does the reverse. The lines for C:\Bad, C:\Bad2 and C:\a*\*.txt must produce no
    // rule. An empty setting counts as off, hence the hidden file stays, and *.BAK applies to
    // files but not to a folder of that name.
    const CASE cases[] = {
        {"C:\\Data\\Logs\\a.log", 0, true, false},
        {"C:\\Data\\Logs\\sub\\a.log", 0, false, true},
        {"C:\\Data\\Logs\\a.txt", 0, false, false},
        {"C:\\Data\\Logs\\x.log", folder, true, false},
        {"C:\\Data\\Logs\\sub", folder, false, true},
        {"C:\\Data\\Logs", folder, false, true},
        {"C:\\Data\\Deep\\x\\y\\a.tmp", 0, true, false},
        {"C:\\Data\\Only", folder, true, false},
        {"C:\\Data\\Only\\x.txt", 0, false, true},
        {"C:\\Data\\FilesOnly\\sub", folder, false, false},
        {"C:\\Data\\FilesOnly\\sub\\f.txt", 0, true, false},
        {"C:\\Data", folder, false, true},
        {"D:\\Stuff\\Recycled\\x.txt", 0, true, false},
        {"D:\\RECYCLEDX", folder, false, false},
        {"C:\\Users\\u\\Temporary Internet Files\\a.htm", 0, true, false},
        {temp + "\\x.txt", 0, true, false},
        {"C:\\Bad", folder, false, false},
        {"C:\\Bad2", folder, false, false},
        {"C:\\ab\\x.txt", 0, false, false},
        {"C:\\x.txt", FILE_ATTRIBUTE_TEMPORARY, true, false},
        {"C:\\x.txt", FILE_ATTRIBUTE_SYSTEM, true, false},
        {"C:\\x.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, false, false},
        {"C:\\stuff\\old.bak", 0, true, false},
        {"C:\\stuff\\old.bak", folder, false, false},
        {"C:\\PAGEFILE.SYS", 0, true, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(static_cast<LPCSTR>(c.path));
        bool partial = false;
        EXPECT_EQ(c.ignored, KTARR::IsIgnoredFile(c.path, c.attributes, &partial));
        EXPECT_EQ(c.partial, partial);
    }
    EXPECT_TRUE(IsVersionInfoFile("C:\\x\\lib.DLL"));
    EXPECT_FALSE(IsProtectedReadOnlyFile("C:\\x\\lib.DLL"));
    // Exactly one entry: the list in the file replaces the built-in one instead of adding to it.
    ASSERT_EQ(1u, GetTextFilesList().size());
    EXPECT_STREQ("STARTUP.CMD", *GetTextFilesList().GetAt(0));
}

TEST_F(RulesTest, IniRuleQueries)
{
    struct CASE {
        const char* file;
        const char* section;
        const char* key;
        int kind;
    };
    // Rules compare the file name without its folder and ignore case. The # accepts a number or
    // itself, so Group12 and Group# match but Grouping does not. The Window line has five fields
    // where the Group# line has seven, and gives no rule for either of its keys.
    const CASE cases[] = {
        {"C:\\WINDOWS\\SYSTEM.INI", "386enh", "DEVICE", INIRULE_MULTIKEY},
        {"C:\\x\\sysfoo.ini", "boot", " Shell", INIRULE_MULTIKEY},
        {"C:\\x\\sysfoo.ini", "boot", "Shell", INIRULE_NONE},   // the last field keeps its blanks
        {"system.ini", "386Enh", "ignored", INIRULE_NONE},
        {"progman.ini", "Groups", "Group12", INIRULE_RELATED},
        {"progman.ini", "Groups", "Group#", INIRULE_RELATED},
        {"progman.ini", "Groups", "Grouping", INIRULE_NONE},
        {"progman.ini", "Settings", "Order", INIRULE_RELATED_THIRD},
        {"progman.ini", "Groups", "Window", INIRULE_NONE},
        {"progman.ini", "Settings", "Size", INIRULE_NONE},
        {"win.ini", "windows", "run", INIRULE_NONE},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.section + " " + c.key);
        INIFILE file(c.file);
        EXPECT_EQ(c.kind, KTARR::GetIniKeyRule(file, c.section, KEY(c.key), nullptr));
    }
    INIRELATEDENTRY related[2];
    // Slot 0 receives the blank fourth and fifth fields, slot 1 the sixth and seventh, so the
    // empty pair keeps its place.
    KTARR::GetIniKeyRule(INIFILE("progman.ini"), "Groups", KEY("Group1"), related);
    EXPECT_STREQ("", related[0].section);
    EXPECT_STREQ("Settings", related[1].section);
    EXPECT_STREQ("Order", related[1].key);

    // Text mode comes from the Text Files line, and the whole line of text then plays the part of
    // the key.
    INIFILE startup("C:\\STARTUP.CMD");
    ASSERT_TRUE(startup.IsTextMode());
    EXPECT_EQ(INIRULE_MULTIVALUE,
              KTARR::GetIniKeyRule(startup, TOPTEXTSEC::NAME, TEXTLINE("SET X=1"), nullptr));

    EXPECT_TRUE(KTARR::HasIniFileRules("C:\\WINDOWS\\progman.ini"));
    // Settings appears only as the third section of the Group# rule, and that is enough.
    EXPECT_TRUE(KTARR::HasIniSectionRules("progman.ini", "settings"));
    EXPECT_FALSE(KTARR::HasIniSectionRules("progman.ini", "Other"));
    EXPECT_FALSE(KTARR::HasIniFileRules("win.ini"));
    // A rule without its section is no rule at all.
    EXPECT_FALSE(KTARR::HasIniFileRules("nosection.ini"));
    EXPECT_EQ(INIRULE_NONE, KTARR::GetIniKeyRule(INIFILE("nosection.ini"), "", KEY("device"), nullptr));
}

TEST_F(RulesTest, NewPathReloadsTheTable)
{
    EXPECT_FALSE(KTARR::IsRegistryCounter("HKEY_LOCAL_MACHINE\\Counted", nullptr));
    const std::string other = m_folder.Write("Other.ini", "[Registry Counters]\r\nKey=Counted\r\n"
                                                          "[File Definitions]\r\nText Files=X.TXT\r\n");
    SetRulesFilePath(other.c_str());
    EXPECT_TRUE(KTARR::IsRegistryCounter("HKEY_LOCAL_MACHINE\\Counted", nullptr));
    // The new file has no such rule, so a true here would mean that the old table or the default
    // text was mixed in.
    EXPECT_FALSE(KTARR::IsIgnoredRegistry("UuidPersistentData", nullptr));
    EXPECT_TRUE(INIFILE("C:\\x.txt").IsTextMode());
}

TEST_F(RulesTest, BadRulesFilesGiveWayToTheDefaultText)
{
    // The first two texts open with a valid rule, which must not take effect either: a file is
    // used whole or not at all. In the third, the literal is split after \x7f because E is a hex
    // digit and would join the escape, and the length 16 keeps the zero bytes.
    const std::string cases[] = {
        std::string("[Ignore Registry]\r\nKey=Planted\r\n") + std::string(100000, 'x'),
        std::string("[Ignore Registry]\r\nKey=Pla\x01nted\r\n"),
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16) + std::string(5000, '\x90'),
    };
    for (const std::string& text : cases) {
        SetRulesFilePath(m_folder.Write("Bad.ini", text).c_str());
        EXPECT_TRUE(KTARR::IsIgnoredRegistry("UuidPersistentData", nullptr));
        EXPECT_FALSE(KTARR::IsIgnoredRegistry("Planted", nullptr));
        // Bad.ini is rewritten under the same name, so each round starts again from a different
        // path.
        SetRulesFilePath(m_path.c_str());
    }
}

// Restores the current folder and PATH on scope exit.
class ENVIRONMENTGUARD {
public:
    ENVIRONMENTGUARD()
    {
        char folder[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, folder);
        m_folder = folder;
        // An environment variable holds at most 32767 characters, plus the closing zero.
        std::vector<char> path(32768, '\0');
        GetEnvironmentVariableA("PATH", path.data(), static_cast<DWORD>(path.size()));
        m_path = path.data();
    }
    // A copy would restore the saved state a second time, at the end of its own scope.
    ENVIRONMENTGUARD(const ENVIRONMENTGUARD&) = delete;
    ENVIRONMENTGUARD& operator=(const ENVIRONMENTGUARD&) = delete;
    ~ENVIRONMENTGUARD()
    {
        SetCurrentDirectoryA(m_folder.c_str());
        SetEnvironmentVariableA("PATH", m_path.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

TEST_F(RulesTest, SearchIgnoresARulesFilePlantedInTheCurrentFolder)
{
    ENVIRONMENTGUARD guard;
    TEMPFOLDER planted;
    planted.Write("Rules.ini", "[Ignore Registry]\r\nKey=Planted\r\n");
    ASSERT_TRUE(SetCurrentDirectoryA(FolderOf(planted).c_str()));
    // The path expected when the search finds nothing: it is reported even though the rules then
    // come from the default text.
    const std::string fallback = ProgramFolder() + "\\Rules.ini";

    SetRulesFilePath("");
    EXPECT_STREQ(fallback.c_str(), GetRulesFilePath());
    EXPECT_FALSE(KTARR::IsIgnoredRegistry("Planted", nullptr));
    EXPECT_TRUE(KTARR::IsIgnoredRegistry("UuidPersistentData", nullptr));

    // A "." on PATH names the current folder again and must not bring the planted file back in.
    SetEnvironmentVariableA("PATH", (".;" + guard.Path()).c_str());
    SetRulesFilePath("");
    EXPECT_STREQ(fallback.c_str(), GetRulesFilePath());

    // The counterpart: a real folder on PATH is searched, and its file is both reported and
    // loaded.
    TEMPFOLDER onPath;
    const std::string found = onPath.Write("Rules.ini", "[Ignore Registry]\r\nKey=OnPath\r\n");
    SetEnvironmentVariableA("PATH", (FolderOf(onPath) + ";" + guard.Path()).c_str());
    SetRulesFilePath("");
    // Ignores case because the search may spell the path differently from the test.
    EXPECT_EQ(0, STR(GetRulesFilePath()).CompareNoCase(found.c_str()));
    EXPECT_TRUE(KTARR::IsIgnoredRegistry("OnPath", nullptr));
}

} // namespace

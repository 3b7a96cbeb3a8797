// The conflicts report's text, byte for byte, after checks over built
// packages; dates in the C locale's form.
#include "checker/cxrptmem.h"
#include "checker/cxselreport.h"
#include "checker/regconflictstate.h"
#include "checker/cxentrydata.h"

#include "tests/checker/checkfixture.h"

#include <clocale>
#include <string>
#include <vector>

namespace {

using fixtures::DwordData;
using fixtures::FILEDESC;
using fixtures::InRoot;
using fixtures::MultiTextData;
using fixtures::PACKAGEBUILDER;
using fixtures::ROOT_SYSTEM;
using fixtures::ROOT_WINDOWS;
using fixtures::TextData;

const std::string OPTIONS = "Settings\\Options";
// Holds one value for each data type the reports have to print.
const std::string TYPES = "Software\\Types";

std::string Sys(const std::string& name)
{
    return InRoot(ROOT_SYSTEM, name);
}

std::string Win(const std::string& name)
{
    return InRoot(ROOT_WINDOWS, name);
}

// The bytes count up from first and wrap after 0xFF: Bytes(8, 0x10) is 10 to 17 in hex.
fixtures::BYTEVEC Bytes(size_t count, BYTE first)
{
    fixtures::BYTEVEC bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = BYTE(first + i);
    return bytes;
}

std::string Text(const CXRPTMEM& stream)
{
    // An empty stream has no byte at 0 to point to, so the size is tested first. The text is taken
    // by size and needs no terminator.
    return stream.GetSize() ? std::string(reinterpret_cast<const char*>(stream.DataAt(0)), stream.GetSize())
                            : std::string();
}

// The lines, each ended by CR LF, with "<dir>" standing for the packages'
// folder.
std::string Lines(const std::vector<std::string>& lines, const std::string& folder)
{
    std::string text;
    // Taken by value, so that replacing the marker leaves the caller's lines alone.
    for (std::string line : lines) {
        // The search starts again from the front after each replacement, so the folder itself must
        // not contain "<dir>". The 5 below is the marker's length.
        for (size_t at = line.find("<dir>"); at != std::string::npos; at = line.find("<dir>"))
            line.replace(at, 5, folder);
        text += line + "\r\n";
    }
    return text;
}

class ReportTest : public CheckTest {
protected:
    void SetUp() override
    {
        CheckTest::SetUp();
        // The expected dates have month, day and year in two digits each: 2002, 2, 2 at 23:59:58
        // reads 02/02/02 23:59:58. The setting holds for the whole process.
        setlocale(LC_ALL, "C");
    }

    // a and b conflict in every way; c has nothing to do with them.
    void BuildAll()
    {
        PACKAGEBUILDER a;
        // The first version argument holds the two high words, so 0x10000 with 0 prints as 1.0.
        // b's copy differs in size and version but not in time.
        a.AddFile(Win("App\\app.exe"), FILEDESC().Size(5).Time(2001, 1, 1).Version(0x10000, 0));
        // Differs from b's copy in the last version word alone: 1.2.3 here against 1.2.3.1.
        a.AddFile(Sys("ver.dll"), FILEDESC().Size(7).Version(0x10002, 0x30000));
        // Size and version match b's copy, so the time alone makes this a conflict.
        a.AddFile(Sys("time.dll"), FILEDESC().Size(1).Time(2001, 1, 1, 10, 20, 30));
        // Same size in both packages, but b puts the file in the Windows folder instead of the
        // System folder.
        a.AddFile(Sys("shared.dll"), FILEDESC().Size(7));
        // A deleted file is reported with size 0 under "Deleted Items", against the real file in
        // b.
        a.AddDeletedFile(Sys("gone.dll"));
        // c brings the same file with the same size, so this name must not show up in a report.
        a.AddFile(Sys("quiet.dll"), FILEDESC().Size(3));
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Text", REG_SZ, TextData("one"));
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Expand", REG_EXPAND_SZ, TextData("%WINDIR%\\a"));
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Binary", REG_BINARY, Bytes(100, 0));
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Word", REG_DWORD, DwordData(1));
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "List", REG_MULTI_SZ, MultiTextData({"a", "b"}));
        // The 70 characters are over the limit of 60 and get cut, while b's 60 just fit.
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Long", REG_SZ, TextData(std::string(70, 'L')));
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "", REG_SZ, TextData("d1"));
        // Type 11 has no name and is printed as a number.
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Odd", 11, Bytes(8, 0x10));
        a.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Counter", 30001, DwordData(2));
        // Percent signs would garble the line if the data were ever used as a format string; they
        // must come out unchanged.
        a.AddRegistryValue(HKEY_CURRENT_USER, "Software\\User", "Name", REG_SZ, TextData("%s%n"));

        PACKAGEBUILDER b;
        // Five digits make the size column wider, so a's size 5 is padded to line up with it.
        b.AddFile(Win("App\\app.exe"), FILEDESC().Size(12345).Time(2001, 1, 1).Version(0x20000, 0x30004));
        b.AddFile(Sys("ver.dll"), FILEDESC().Size(7).Version(0x10002, 0x30001));
        b.AddFile(Sys("time.dll"), FILEDESC().Size(1).Time(2002, 2, 2, 23, 59, 58));
        b.AddFile(Win("shared.dll"), FILEDESC().Size(7));
        b.AddFile(Sys("gone.dll"), FILEDESC().Size(9));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Text", REG_SZ, TextData("two"));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Expand", REG_EXPAND_SZ, TextData("%WINDIR%\\b"));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Binary", REG_BINARY, Bytes(100, 1));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Word", REG_DWORD, DwordData(0x12345678));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "List", REG_MULTI_SZ, MultiTextData({"c"}));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Long", REG_SZ, TextData(std::string(60, 'M')));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "", REG_SZ, TextData("d2"));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Odd", 11, Bytes(8, 0x20));
        b.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Counter", 30001, DwordData(3));
        b.AddRegistryValue(HKEY_CURRENT_USER, "Software\\User", "Name", REG_SZ, TextData("%s%s"));

        PACKAGEBUILDER c;
        c.AddFile(Sys("quiet.dll"), FILEDESC().Size(3));
        // Repeats a's value, but that still differs from b's, so c is listed in the conflict over
        // "Text".
        c.AddRegistryValue(HKEY_LOCAL_MACHINE, TYPES, "Text", REG_SZ, TextData("one"));

        Load({Build("a", a), Build("b", b), Build("c", c)});
        // Set before Start runs the check; otherwise time.dll, which differs in its time only,
        // might not be reported.
        SetDword(OPTIONS, "Ignore Timestamp Conflicts", 0);
    }

    // A package of the list that was never checked.
    void AddUnchecked()
    {
        STRARRAY names;
        // Tests call this after Start, so the package joins the list when the check is already
        // over.
        names.AddText(BuildSimple("unchecked").c_str());
        TMPFILES added;
        ASSERT_TRUE(Doc().AddNames(names, added));
    }

    // The selected names are used for the report by file only; the other form passes null. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    std::string Report(bool byFile, const std::vector<std::string>& selected = {})
    {
        STRARRAY names;
        for (const std::string& name : selected)
            names.AddText(folder.Path(name + ".pkg").c_str());
        CXRPTMEM stream;
        EXPECT_TRUE(Doc().BuildReport(stream, byFile, byFile ? &names : nullptr));
        return Text(stream);
    }

    std::string Lines(const std::vector<std::string>& lines) const
    {
        // The "::" is needed because this member hides the free function of the same name. The
        // path of an empty name ends in a separator, so "<dir>a.pkg" becomes a full path.
        return ::Lines(lines, folder.Path(""));
    }
};

// The record lines: size right-aligned, time, version padded, display
// path, package.
const std::vector<std::string> SYSTEM_ENTRIES = {
    "gone.dll",
    " 9,03/01/01 12:00:00,,\"System\",\"<dir>b.pkg\"",
    " 0,03/01/01 12:00:00,,\"Deleted Items\\System\",\"<dir>a.pkg\"",
    "shared.dll",
    " 7,03/01/01 12:00:00,,\"System\",\"<dir>a.pkg\"",
    " 7,03/01/01 12:00:00,,\"Windows\",\"<dir>b.pkg\"",
    "time.dll",
    " 1,01/01/01 10:20:30,,\"System\",\"<dir>a.pkg\"",
    " 1,02/02/02 23:59:58,,\"System\",\"<dir>b.pkg\"",
    "ver.dll",
    " 7,03/01/01 12:00:00,1.2.3  ,\"System\",\"<dir>a.pkg\"",
    " 7,03/01/01 12:00:00,1.2.3.1,\"System\",\"<dir>b.pkg\"",
};

TEST_F(ReportTest, AllFiles)
{
    BuildAll();
    Start();
    // The unchecked package is what brings the warning to the top of the report.
    AddUnchecked();

    std::vector<std::string> expected = {
        "Warning:  Not all the files have been checked for conflicts.",
        "",
        "System File Conflicts",
        "---------------------",
    };
    expected.insert(expected.end(), SYSTEM_ENTRIES.begin(), SYSTEM_ENTRIES.end());
    const std::vector<std::string> rest = {
        "",
        "Program File Conflicts",
        "----------------------",
        "app.exe",
        "     5,01/01/01 00:00:00,1.0    ,\"Windows\\App\",\"<dir>a.pkg\"",
        " 12345,01/01/01 00:00:00,2.0.3.4,\"Windows\\App\",\"<dir>b.pkg\"",
        "",
        "Registry Setting Conflicts",
        "--------------------------",
        "\\HKEY_CURRENT_USER\\Software\\User",
        " Name",
        "  REG_SZ,\"%s%n\",\"<dir>a.pkg\"",
        "  REG_SZ,\"%s%s\",\"<dir>b.pkg\"",
        "\\HKEY_LOCAL_MACHINE\\Software\\Types",
        " (Default)",
        "  REG_SZ,\"d1\",\"<dir>a.pkg\"",
        "  REG_SZ,\"d2\",\"<dir>b.pkg\"",
        " Binary",
        "  REG_BINARY,00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 ...,\"<dir>a.pkg\"",
        "  REG_BINARY,01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 ...,\"<dir>b.pkg\"",
        " Counter",
        "  REG_COUNTER,02 00 00 00 ,\"<dir>a.pkg\"",
        "  REG_COUNTER,03 00 00 00 ,\"<dir>b.pkg\"",
        " Expand",
        "  REG_EXPAND_SZ,\"%WINDIR%\\a\",\"<dir>a.pkg\"",
        "  REG_EXPAND_SZ,\"%WINDIR%\\b\",\"<dir>b.pkg\"",
        " List",
        "  REG_MULTI_SZ,61 00 62 00 00 ,\"<dir>a.pkg\"",
        "  REG_MULTI_SZ,63 00 00 ,\"<dir>b.pkg\"",
        " Long",
        "  REG_SZ,\"" + std::string(60, 'L') + "...\",\"<dir>a.pkg\"",
        "  REG_SZ,\"" + std::string(60, 'M') + "\",\"<dir>b.pkg\"",
        " Odd",
        "  11,10 11 12 13 14 15 16 17 ,\"<dir>a.pkg\"",
        "  11,20 21 22 23 24 25 26 27 ,\"<dir>b.pkg\"",
        " Text",
        "  REG_SZ,\"one\",\"<dir>a.pkg\"",
        "  REG_SZ,\"two\",\"<dir>b.pkg\"",
        "  REG_SZ,\"one\",\"<dir>c.pkg\"",
        " Word",
        "  REG_DWORD,01 00 00 00 ,\"<dir>a.pkg\"",
        "  REG_DWORD,78 56 34 12 ,\"<dir>b.pkg\"",
        "",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The whole text is compared, so the order counts too: HKEY_CURRENT_USER comes before
    // HKEY_LOCAL_MACHINE, and the default value before the named ones.
    EXPECT_EQ(Lines(expected), Report(false));
}

TEST_F(ReportTest, ByFile)
{
    BuildAll();
    Start();
    AddUnchecked();

    // The records are those of the full report, one blank further in, repeated under the selected
    // files that take part. A file block ends with a blank line and a section with one more. c has
    // no file conflict but does have "Text", where a's and b's values are shown beside its own.
    const std::vector<std::string> expected = {
        "Warning:  Not all the files have been checked for conflicts.",
        "",
        "System File Conflicts",
        "---------------------",
        "<dir>a.pkg",
        " gone.dll",
        "  9,03/01/01 12:00:00,,\"System\",\"<dir>b.pkg\"",
        "  0,03/01/01 12:00:00,,\"Deleted Items\\System\",\"<dir>a.pkg\"",
        " shared.dll",
        "  7,03/01/01 12:00:00,,\"System\",\"<dir>a.pkg\"",
        "  7,03/01/01 12:00:00,,\"Windows\",\"<dir>b.pkg\"",
        " time.dll",
        "  1,01/01/01 10:20:30,,\"System\",\"<dir>a.pkg\"",
        "  1,02/02/02 23:59:58,,\"System\",\"<dir>b.pkg\"",
        " ver.dll",
        "  7,03/01/01 12:00:00,1.2.3  ,\"System\",\"<dir>a.pkg\"",
        "  7,03/01/01 12:00:00,1.2.3.1,\"System\",\"<dir>b.pkg\"",
        "",
        "<dir>c.pkg",
        " No conflicts found",
        "",
        "<dir>unchecked.pkg",
        " Warning: file not checked for conflicts",
        "",
        "",
        "Program File Conflicts",
        "----------------------",
        "<dir>a.pkg",
        " app.exe",
        "      5,01/01/01 00:00:00,1.0    ,\"Windows\\App\",\"<dir>a.pkg\"",
        "  12345,01/01/01 00:00:00,2.0.3.4,\"Windows\\App\",\"<dir>b.pkg\"",
        "",
        "<dir>c.pkg",
        " No conflicts found",
        "",
        "<dir>unchecked.pkg",
        " Warning: file not checked for conflicts",
        "",
        "",
        "Registry Setting Conflicts",
        "--------------------------",
        "<dir>a.pkg",
        " \\HKEY_CURRENT_USER\\Software\\User",
        "  Name",
        "   REG_SZ,\"%s%n\",\"<dir>a.pkg\"",
        "   REG_SZ,\"%s%s\",\"<dir>b.pkg\"",
        " \\HKEY_LOCAL_MACHINE\\Software\\Types",
        "  (Default)",
        "   REG_SZ,\"d1\",\"<dir>a.pkg\"",
        "   REG_SZ,\"d2\",\"<dir>b.pkg\"",
        "  Binary",
        "   REG_BINARY,00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 ...,\"<dir>a.pkg\"",
        "   REG_BINARY,01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 ...,\"<dir>b.pkg\"",
        "  Counter",
        "   REG_COUNTER,02 00 00 00 ,\"<dir>a.pkg\"",
        "   REG_COUNTER,03 00 00 00 ,\"<dir>b.pkg\"",
        "  Expand",
        "   REG_EXPAND_SZ,\"%WINDIR%\\a\",\"<dir>a.pkg\"",
        "   REG_EXPAND_SZ,\"%WINDIR%\\b\",\"<dir>b.pkg\"",
        "  List",
        "   REG_MULTI_SZ,61 00 62 00 00 ,\"<dir>a.pkg\"",
        "   REG_MULTI_SZ,63 00 00 ,\"<dir>b.pkg\"",
        "  Long",
        "   REG_SZ,\"" + std::string(60, 'L') + "...\",\"<dir>a.pkg\"",
        "   REG_SZ,\"" + std::string(60, 'M') + "\",\"<dir>b.pkg\"",
        "  Odd",
        "   11,10 11 12 13 14 15 16 17 ,\"<dir>a.pkg\"",
        "   11,20 21 22 23 24 25 26 27 ,\"<dir>b.pkg\"",
        "  Text",
        "   REG_SZ,\"one\",\"<dir>a.pkg\"",
        "   REG_SZ,\"two\",\"<dir>b.pkg\"",
        "   REG_SZ,\"one\",\"<dir>c.pkg\"",
        "  Word",
        "   REG_DWORD,01 00 00 00 ,\"<dir>a.pkg\"",
        "   REG_DWORD,78 56 34 12 ,\"<dir>b.pkg\"",
        "",
        "<dir>c.pkg",
        " \\HKEY_LOCAL_MACHINE\\Software\\Types",
        "  Text",
        "   REG_SZ,\"one\",\"<dir>a.pkg\"",
        "   REG_SZ,\"two\",\"<dir>b.pkg\"",
        "   REG_SZ,\"one\",\"<dir>c.pkg\"",
        "",
        "<dir>unchecked.pkg",
        " Warning: file not checked for conflicts",
        "",
        "",
    };
    // The files come out as a, c, unchecked whatever the order of the selection, and a name that
    // is not in the list is dropped without a message.
    EXPECT_EQ(Lines(expected), Report(true, {"unchecked", "a", "c", "notlisted"}));
}

TEST_F(ReportTest, NoConflictAtAll)
{
    Load({BuildSimple("one"), BuildSimple("two", 10)});
    Start();
    const std::string expected = Lines({
        "System File Conflicts", "---------------------", "No conflicts found", "",
        "Program File Conflicts", "----------------------", "No conflicts found", "",
        "Registry Setting Conflicts", "--------------------------", "No conflicts found", "",
    });
    EXPECT_EQ(expected, Report(false));
    // An empty selection is passed as an empty array, not as null. With no file to report on, the
    // headings stand alone, without "No conflicts found".
    EXPECT_EQ(Lines({
                  "System File Conflicts", "---------------------", "",
                  "Program File Conflicts", "----------------------", "",
                  "Registry Setting Conflicts", "--------------------------", "",
              }),
              Report(true, {}))
        << "by file with none selected";
}

// The views' side of the selection report.
class SELECTION : public CXREPORTSELECTION {
public:
    // The paths are filled in whether or not the file list has the focus; the return value alone
    // tells the caller which side to report on.
    bool GetFocusedFiles(STRARRAY& paths) const override
    {
        for (const std::string& path : files)
            paths.AddText(path.c_str());
        return filesFocused;
    }
    const CXREPORTITEM* GetSelectedItem() const override { return item; }

    bool filesFocused = false;
    std::vector<std::string> files;
    // Not owned. It points to an item of the test, and null means that no tree item is selected.
    const CXREPORTITEM* item = nullptr;
};

class KEYITEM : public CXREPORTITEM {
public:
    explicit KEYITEM(LPCSTR path) : m_path(path) {}
    void WriteReport(CXRPTMEM& stream, STR& title) const override
    {
        // The registry state comes from the global document, so that has to be the one the fixture
        // has loaded.
        WriteKeyItemReport(GetCxDoc().GetRegistryState(), m_path, stream, title);
    }

private:
    // Only the pointer is kept. The tests pass string literals, which outlive the item.
    LPCSTR m_path;
};

TEST_F(ReportTest, SelectionReports)
{
    BuildAll();
    Start();
    SELECTION selection;
    CXRPTMEM stream;
    STR title;

    // The focus is on the file list but nothing is selected there: no report is made and the
    // stream stays empty.
    selection.filesFocused = true;
    EXPECT_FALSE(BuildSelectionReport(Doc(), selection, stream, title)) << "no file selected";
    EXPECT_EQ(0u, stream.GetSize());

    selection.files = {folder.Path("c.pkg")};
    ASSERT_TRUE(BuildSelectionReport(Doc(), selection, stream, title));
    // With a single file the title names it; with two, further down, it is the bare "Conflicts
    // Report".
    EXPECT_EQ("Conflicts Report for " + folder.Path("c.pkg"), std::string(title));
    EXPECT_EQ(Lines({"System File Conflicts", "---------------------", "<dir>c.pkg", " No conflicts found", "", "",
                     "Program File Conflicts", "----------------------", "<dir>c.pkg", " No conflicts found", "", "",
                     "Registry Setting Conflicts", "--------------------------", "<dir>c.pkg",
                     " \\HKEY_LOCAL_MACHINE\\Software\\Types", "  Text", "   REG_SZ,\"one\",\"<dir>a.pkg\"",
                     "   REG_SZ,\"two\",\"<dir>b.pkg\"", "   REG_SZ,\"one\",\"<dir>c.pkg\"", "", ""}),
              Text(stream));

    selection.files.push_back(folder.Path("a.pkg"));
    // A new stream keeps the earlier report out of the text.
    CXRPTMEM two;
    ASSERT_TRUE(BuildSelectionReport(Doc(), selection, two, title));
    EXPECT_STREQ("Conflicts Report", title);

    // The two files are still in the selection, but without the focus they do not count, and there
    // is no item to fall back on.
    selection.filesFocused = false;
    EXPECT_FALSE(BuildSelectionReport(Doc(), selection, stream, title)) << "no tree item";

    // A key item reports the conflicts at and below its key, not those of
    // a key whose name only begins the same way.
    const KEYITEM software("\\HKEY_LOCAL_MACHINE\\Software\\Type");
    selection.item = &software;
    CXRPTMEM none;
    // A key without conflicts still makes a report: the call returns true with an empty text, and
    // the title is the key's path.
    ASSERT_TRUE(BuildSelectionReport(Doc(), selection, none, title));
    EXPECT_EQ("", Text(none));
    EXPECT_STREQ("\\HKEY_LOCAL_MACHINE\\Software\\Type", title);

    // Written in capitals to show that the key is matched without regard to case, while the report
    // keeps the stored spelling.
    const KEYITEM machine("\\HKEY_LOCAL_MACHINE\\SOFTWARE");
    selection.item = &machine;
    CXRPTMEM below;
    ASSERT_TRUE(BuildSelectionReport(Doc(), selection, below, title));
    // Position 0 means that the text begins with these lines.
    EXPECT_EQ(0u, Text(below).find(Lines({" \\HKEY_LOCAL_MACHINE\\Software\\Types", "  (Default)"})));
    EXPECT_EQ(std::string::npos, Text(below).find("HKEY_CURRENT_USER"));
}

TEST_F(ReportTest, EntryAndValueItems)
{
    BuildAll();
    Start();
    CXRPTMEM entry;
    STR title;
    // Find's result is dereferenced at once, so the entry must exist, as it does after BuildAll
    // and Start.
    WriteEntryItemReport(*Doc().GetSystemEntries().Find("shared.dll"), entry, title);
    EXPECT_STREQ("Conflicts Report for shared.dll", title);
    EXPECT_EQ(Lines({"shared.dll", " 7,03/01/01 12:00:00,,\"System\",\"<dir>a.pkg\"",
                     " 7,03/01/01 12:00:00,,\"Windows\",\"<dir>b.pkg\""}),
              Text(entry));

    CXRPTMEM value;
    const REGHIERKEY* key = Doc().GetRegistryState().FindMergedKey("\\HKEY_LOCAL_MACHINE\\Software\\Types");
    ASSERT_NE(nullptr, key);
    // The empty name stands for the default value. c has none, so two records are listed, and the
    // name starts at the margin because no key line stands above it.
    WriteValueItemReport(*key, "", value, title);
    EXPECT_STREQ("(Default)", title);
    EXPECT_EQ(Lines({"(Default)", " REG_SZ,\"d1\",\"<dir>a.pkg\"", " REG_SZ,\"d2\",\"<dir>b.pkg\""}),
              Text(value));
}

// Tries both edges of the named ranges: 10 and 11, then 30000 to 30002 and 30003. An unnamed type
// is printed as an unsigned number, so 0xFFFFFFFF does not become -1.
TEST(RegistryTexts, TypeNames)
{
    const struct {
        DWORD type;
        LPCSTR name;
    } cases[] = {
        {0, "REG_NONE"}, {1, "REG_SZ"}, {2, "REG_EXPAND_SZ"}, {3, "REG_BINARY"}, {4, "REG_DWORD"},
        {5, "REG_DWORD_BIG_ENDIAN"}, {6, "REG_LINK"}, {7, "REG_MULTI_SZ"}, {8, "REG_RESOURCE_LIST"},
        {9, "REG_FULL_RESOURCE_DESCRIPTOR"}, {10, "REG_RESOURCE_REQUIREMENTS_LIST"}, {11, "11"},
        {30000, "REG_COUNTER"}, {30001, "REG_COUNTER"}, {30002, "REG_COUNTER"}, {30003, "30003"},
        {0xFFFFFFFF, "4294967295"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, RegTypeName(c.type)) << c.type;
}

TEST(RegistryTexts, DataTexts)
{
    const std::string sixty(60, 'x');
    const fixtures::BYTEVEC binary = Bytes(100, 0);
    std::string ones;
    for (int i = 0; i < 20; ++i)
        ones += "01 ";
    // Text is cut after 60 characters and binary data after 20 bytes, each tried at the limit and
    // one past it. The terminator does not count: 60 characters and a zero are shown whole.
    // Lengths are given where the data holds zeros, which would otherwise end the string early.
    // Type 30000 prints as quoted text, unlike 30001 in the reports above.
    const struct {
        DWORD type;
        std::string data;
        std::string text;
    } cases[] = {
        {REG_SZ, "", "(Default)"},
        {REG_BINARY, "", "(Default)"},
        {REG_SZ, std::string("abc\0", 4), "\"abc\""},
        {REG_SZ, "no terminator", "\"no terminator\""},
        {30000, std::string("12\0", 3), "\"12\""},
        {REG_SZ, sixty + std::string(1, '\0'), "\"" + sixty + "\""},
        {REG_EXPAND_SZ, sixty + "y", "\"" + sixty + "...\""},
        {REG_SZ, "100% %s %n", "\"100% %s %n\""},
        {REG_BINARY, std::string(20, '\x01'), ones},
        {REG_BINARY, std::string(21, '\x01'), ones + "..."},
        {REG_MULTI_SZ, std::string("a\0\0", 3), "61 00 00 "},
        {REG_DWORD, std::string("\xFF\0\0\x80", 4), "FF 00 00 80 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, std::string(RegValueDataText(c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                                         DWORD(c.data.size())))) << c.data;
    }
    // A null pointer gives "(Default)" even with a length of 4; the table covers the other way
    // round, a length of 0.
    EXPECT_STREQ("(Default)", RegValueDataText(REG_SZ, nullptr, 4));
    const STR hundred = RegValueDataText(REG_BINARY, binary.data(), DWORD(binary.size()));
    EXPECT_EQ(20 * 3 + 3, hundred.GetLength()) << "20 bytes as two digits and a blank, then ...";
}

TEST(RegistryTexts, VersionTexts)
{
    const struct {
        DWORD ms;
        DWORD ls;
        LPCSTR text;
    } cases[] = {
        {0x00010002, 0x00030004, "1.2.3.4"},
        {0x00010002, 0x00030000, "1.2.3"},
        {0x00010002, 0x00000000, "1.2"},
        {0x00010002, 0x00000004, "1.2.0.4"},
        {0x00000000, 0x00000000, "0.0"},
        {0xFFFF0001, 0xFFFF0000, "65535.1.65535"},
    };
    for (const auto& c : cases) {
        VERSTRINGS version;
        version.ms = c.ms;
        version.ls = c.ls;
        EXPECT_STREQ(c.text, VersionText(version));
    }
    VERSTRINGS read;
    read.ms = 0x00010002;
    read.ls = 0x00030000;
    read.state = VERSTRINGS::STATE_READ;
    EXPECT_STREQ("1.2.3", VersionText(read)) << "the words stay after the strings were read";
    // With all bits of ms set the text is empty, whatever ls holds here. The table's 0xFFFF0001
    // shows that a high word of 0xFFFF is not enough for that.
    EXPECT_STREQ("", VersionText(VERSTRINGS(VERSION(0xFFFFFFFF, 0))));
    EXPECT_STREQ("", VersionText(VERSTRINGS(VERSION(0xFFFFFFFF, 0xFFFFFFFF))));
    // One call shows three changes: a leading backslash is added, the doubled one becomes single,
    // and the trailing one goes.
    EXPECT_STREQ("\\HKEY_USERS\\a\\b", KeyPathDisplayText("HKEY_USERS\\a\\\\b\\"));
}

}  // namespace

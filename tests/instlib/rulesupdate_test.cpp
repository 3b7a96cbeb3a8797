#include "instlib/rulesupdate.h"

#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using std::string;

// Each line followed by CR LF, as the updater writes them.
string Lines(const std::vector<string>& lines)
{
    string text;
    for (const string& line : lines)
        text += line + "\r\n";
    return text;
}

// A rules file of the shape the steps meet: version, two key sections, the
// file definitions, then whatever follows.
string Rules(const string& version, const string& folders, const string& registry, const string& ignoreFiles,
             const string& excludeIni, const string& tail)
{
    return Lines({"[Installation]", "Version=" + version, "[Ignore Folders]", "Key=A"}) + folders +
           Lines({"[Ignore Registry]", "Key=B"}) + registry +
           Lines({"[File Definitions]", "Ignore Files=" + ignoreFiles, "ExcludeINI=" + excludeIni}) + tail;
}

const string COUNTERS_BLOCK = Lines({
    "[Registry Counters]",
    "",
    "; This section tells Imagewright which registry values are \"counters\" that ",
    "; are to be incremented or decremented rather than replaced when finding changes ",
    "; or applying files.",
    "",
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs)",
});

const string MERGE_BLOCK = Lines({
    "[Merge Registry Values]",
    "",
    "; This section defines which registry values are to be treated as a list of discrete ",
    "; pieces of text that are to merge with existing values rather than replace them.",
    "",
    R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment,Os2LibPath)",
    R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment,Path)",
    R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment,PATHEXT)",
    R"(Key=HKEY_CURRENT_USER\Environment,Os2LibPath)",
    R"(Key=HKEY_CURRENT_USER\Environment,Path)",
    R"(Key=HKEY_CURRENT_USER\Environment,PATHEXT)",
});

const string ROLLBACK_BLOCK = Lines({
    "[Always Rollback Registry]",
    "",
    "; This section defines the registry keys that are to be completely deleted when ",
    "; the package that created them is uninstalled, even if they contain sub-keys ",
    "; or values created or changed since the original installation.",
    "",
    R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\*\*\*)",
});

const string MERGE_350 = Lines({
    R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Eventlog\Application,Sources)",
    R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\VirtualDeviceDrivers,VDD)",
    R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ServiceGroupOrder,List)",
    R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\*\Linkage,Bind)",
    R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\*\Linkage,Export)",
    R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\*\Linkage,Route)",
});

const string REGISTRY_350 = Lines({
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Cryptography)",
    R"(Key=HKEY_LOCAL_MACHINE\Hardware\ResourceMap\PNPManager)",
    R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\*\*\*\Control,DeviceReference)",
    R"(Key=HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer)",
    R"(Key=Software\Velmora\Quorvan Deploy)",
});

const string MERGE_402 = Lines({
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,ClassPath)",
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,TrustedClassPath)",
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,TrustedLibsDirectory)",
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,LibsDirectory)",
});

const string NETCARDS_OLD =
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\WindowsNT\CurrentVersion\NetworkCards\5\NetRules,Block)";
const string NETCARDS_NEW =
    R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\WindowsNT\CurrentVersion\NetworkCards\*\NetRules,Block)";

class RulesUpdateTest : public testing::Test {
protected:
    string WriteRules(const string& bytes) { return m_folder.Write(RULES_FILE_NAME, bytes); }
    string ReadRules() const { return TEMPFOLDER::Read(m_folder.Path(RULES_FILE_NAME)); }
    string Dir() const { return m_folder.Path(""); }

    TEMPFOLDER m_folder;
};

TEST_F(RulesUpdateTest, EachStepAddsItsEntries)
{
    struct CASE {
        int step;
        string folders, registry, tail;   // in
        string outFolders, outRegistry, outFiles, outIni, outTail;
    } const cases[] = {
        {1, "", "", "",
         "", Lines({R"(Key=HKEY_LOCAL_MACHINE\System\ControlSet???)", R"(Key=HKEY_LOCAL_MACHINE\System\Clone)"}),
         "X", "Y", COUNTERS_BLOCK},
        {2, "", "", "", "", Lines({R"(Key=HKEY_LOCAL_MACHINE\Clone)"}), "X", "Y", ""},
        {3, "", "", "",
         Lines({"Key=%RECENT%"}), Lines({R"(Key=Software\Velmora\Imagewright Express)"}),
         "X,AVCONSOL.INI,NTUSER.DAT.LOG,SYSTEM.DAT.LOG", "Y", ""},
        {4, "", "", "", "", Lines({R"(Key=Software\Velmora\Imagewright Personal Edition)"}), "X", "Y", ""},
        {5, "", "", "",
         "",
         Lines({R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager,PendingFileRenameOperations)"}),
         "X,WININIT.INI", "Y,MMC.INI", ""},
        {6, Lines({R"(Key=%WINDIR%\TEMPORARY INTERNET FILES)", "Key=C"}), "", "",
         Lines({"Key=TEMPORARY INTERNET FILES", "Key=C"}),
         Lines({R"(Key=HKEY_LOCAL_MACHINE\SAM)", R"(Key=HKEY_LOCAL_MACHINE\SECURITY)"}), "X,CLASSES.DAT", "Y", ""},
        {7, "", "", "", "", Lines({R"(Key=Software\Velmora\IWCX)"}), "X", "Y", ""},
        {8, "", "", "",
         Lines({R"(Key=\RECYCLED)", R"(Key=\_RESTORE)", R"(Key=%WINSYSDIR%\NtmsData)"}), "", "X,SHELLICONCACHE", "Y",
         MERGE_BLOCK},
        {9, "", "", Lines({"[Merge Registry Values]", "; merged", "Key=M", ""}),
         Lines({R"(Key=\RECYCLER)", R"(Key=%WINDIR%\Debug)", R"(Key=%WINDIR%\Security)"}), REGISTRY_350,
         "X,SCHEDLGU.TXT,IMGWRITE.LOG,METABASE.BIN", "Y",
         Lines({"[Merge Registry Values]", "; merged", "Key=M"}) + MERGE_350 + Lines({""})},
        {10, "", "", Lines({"[Merge Registry Values]", "Key=M", NETCARDS_OLD, "Key=N"}),
         "", "", "X,*.SFTCH?", "Y",
         Lines({"[Merge Registry Values]", "Key=M", NETCARDS_NEW, "Key=N"}) + ROLLBACK_BLOCK},
        {11, "", "", "", "", Lines({R"(Key=Software\Velmora\Quorvan Pack)"}), "X", "Y", ""},
        {12, "", Lines({R"(Key=HKEY_LOCAL_MACHINE\Hardware\ResourceMap\PNPManager)", "Key=D"}),
         Lines({"[Merge Registry Values]", "Key=M"}),
         Lines({R"(Key=%WINDIR%\Prefetch)", R"(Key=\System Volume Information)"}),
         Lines({R"(Key=HKEY_LOCAL_MACHINE\Hardware\ResourceMap\PNP Manager)", "Key=D"}), "X,hiberfil.sys,wpa.dbl",
         "Y", Lines({"[Merge Registry Values]", "Key=M"}) + MERGE_402},
    };
    for (const CASE& c : cases) {
        const string version = GetRulesStepVersion(c.step);
        const string previous = c.step == 1 ? "1.01" : GetRulesStepVersion(c.step - 1);
        WriteRules(Rules(previous, c.folders, c.registry, "X", "Y", c.tail));
        EXPECT_TRUE(UpdateRulesStep(Dir().c_str(), c.step)) << c.step;
        EXPECT_EQ(Rules(version, c.outFolders, c.outRegistry, c.outFiles, c.outIni, c.outTail), ReadRules())
            << c.step;
    }
}

// The oldest rule set, as a user may have edited it, brought up to the current one.
TEST_F(RulesUpdateTest, ChainBringsTheOldestFileToTheCurrentRuleSet)
{
    WriteRules(Lines({"; my rules", "[Installation]", "Version=1.01", "[Ignore Folders]",
                      R"(Key=%WINDIR%\TEMPORARY INTERNET FILES)", "", "[Ignore Registry]", "[File Definitions]",
                      "Ignore Files=USER.DAT"}));
    UpdateRulesToCurrent(Dir().c_str());
    const string expected =
        Lines({"; my rules", "[Installation]", "Version=4.02", "[Ignore Folders]", "Key=TEMPORARY INTERNET FILES",
               "Key=%RECENT%", R"(Key=\RECYCLED)", R"(Key=\_RESTORE)", R"(Key=%WINSYSDIR%\NtmsData)",
               R"(Key=\RECYCLER)", R"(Key=%WINDIR%\Debug)", R"(Key=%WINDIR%\Security)", R"(Key=%WINDIR%\Prefetch)",
               R"(Key=\System Volume Information)", "", "[Ignore Registry]",
               R"(Key=HKEY_LOCAL_MACHINE\System\ControlSet???)", R"(Key=HKEY_LOCAL_MACHINE\System\Clone)",
               R"(Key=HKEY_LOCAL_MACHINE\Clone)", R"(Key=Software\Velmora\Imagewright Express)",
               R"(Key=Software\Velmora\Imagewright Personal Edition)",
               R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager,PendingFileRenameOperations)",
               R"(Key=HKEY_LOCAL_MACHINE\SAM)", R"(Key=HKEY_LOCAL_MACHINE\SECURITY)", R"(Key=Software\Velmora\IWCX)",
               R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Cryptography)",
               R"(Key=HKEY_LOCAL_MACHINE\Hardware\ResourceMap\PNP Manager)",
               R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\*\*\*\Control,DeviceReference)",
               R"(Key=HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer)",
               R"(Key=Software\Velmora\Quorvan Deploy)", R"(Key=Software\Velmora\Quorvan Pack)",
               "[File Definitions]", "ExcludeINI=MMC.INI",
               "Ignore Files=USER.DAT,AVCONSOL.INI,NTUSER.DAT.LOG,SYSTEM.DAT.LOG,WININIT.INI,CLASSES.DAT,"
               "SHELLICONCACHE,SCHEDLGU.TXT,IMGWRITE.LOG,METABASE.BIN,*.SFTCH?,hiberfil.sys,wpa.dbl"}) +
        COUNTERS_BLOCK + MERGE_BLOCK + MERGE_350 + Lines({NETCARDS_NEW}) + MERGE_402 + ROLLBACK_BLOCK;
    EXPECT_EQ(expected, ReadRules());
}

TEST_F(RulesUpdateTest, StepAppliesOnlyBelowItsVersion)
{
    struct CASE {
        const char* recorded;
        int step;
        bool applies;
    } const cases[] = {
        {"3.00", 6, false},     // equal
        {"3.00", 7, true},
        {"4.00.01", 11, false},
        {"4.00.01", 12, true},  // "4.00.01" sorts before "4.02"
        {"4.1", 12, false},     // text order, not numbers
        {"9", 1, false},
    };
    for (const CASE& c : cases) {
        const string before = Lines({"[Installation]", string("Version=") + c.recorded, "[Ignore Registry]"});
        WriteRules(before);
        EXPECT_EQ(c.applies, UpdateRulesStep(Dir().c_str(), c.step)) << c.recorded << " " << c.step;
        EXPECT_EQ(c.applies, ReadRules() != before) << c.recorded << " " << c.step;
    }
}

TEST_F(RulesUpdateTest, CurrentFileIsLeftAsItIs)
{
    const string current = "[Installation]\r\nversion=4.02\n[Ignore Registry]\r\nKey=x";
    WriteRules(current);
    UpdateRulesToCurrent(Dir().c_str());
    EXPECT_EQ(current, ReadRules());
}

TEST_F(RulesUpdateTest, MissingFileIsNotCreated)
{
    EXPECT_FALSE(UpdateRulesStep(Dir().c_str(), 1));
    UpdateRulesToCurrent(Dir().c_str());
    EXPECT_EQ("<missing>", ReadRules());
}

TEST_F(RulesUpdateTest, UnreadableFileIsLeftAsItIs)
{
    const string broken = string("[Ignore Registry]\r\nKey=A\r\n") + '\0' + "rest\r\n";
    WriteRules(broken);
    EXPECT_FALSE(UpdateRulesStep(Dir().c_str(), 2));
    EXPECT_EQ(broken, ReadRules());
}

TEST_F(RulesUpdateTest, FileThatCannotBeOpenedIsLeftAsItIs)
{
    const string old = "[Ignore Registry]\r\nKey=A\r\n";
    const string path = WriteRules(old);
    // Held open with no sharing, as another program may hold it.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(UpdateRulesStep(Dir().c_str(), 1));
    CloseHandle(held);
    EXPECT_EQ(old, ReadRules());
}

TEST(RulesSteps, VersionsOutsideTheStepsAreNone)
{
    EXPECT_EQ(nullptr, GetRulesStepVersion(0));
    EXPECT_STREQ("1.31", GetRulesStepVersion(1));
    EXPECT_STREQ("4.02", GetRulesStepVersion(RULES_STEP_COUNT));
    EXPECT_EQ(nullptr, GetRulesStepVersion(RULES_STEP_COUNT + 1));
}

// Without a recorded version every step applies each time: one-line entries
// stay single, entries of several lines and merged values come again.
TEST_F(RulesUpdateTest, FileWithoutVersionTakesEveryStepAgain)
{
    WriteRules(Lines({"[Ignore Registry]", "[File Definitions]", "ExcludeINI=A"}));
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(UpdateRulesStep(Dir().c_str(), 1));
        EXPECT_TRUE(UpdateRulesStep(Dir().c_str(), 2));
        EXPECT_TRUE(UpdateRulesStep(Dir().c_str(), 5));
    }
    const string controlSets =
        Lines({R"(Key=HKEY_LOCAL_MACHINE\System\ControlSet???)", R"(Key=HKEY_LOCAL_MACHINE\System\Clone)"});
    const string pending =
        R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager,PendingFileRenameOperations)";
    const string counters = COUNTERS_BLOCK.substr(COUNTERS_BLOCK.find("\r\n") + 2);
    EXPECT_EQ(Lines({"[Ignore Registry]"}) + controlSets + Lines({R"(Key=HKEY_LOCAL_MACHINE\Clone)", pending}) +
                  controlSets +
                  Lines({"[File Definitions]", "Ignore Files=WININIT.INI,WININIT.INI", "ExcludeINI=A,MMC.INI,MMC.INI"}) +
                  COUNTERS_BLOCK + counters,
              ReadRules());
}

// The line edits on a file of target 9.99, saved and read back.
TEST_F(RulesUpdateTest, EntriesAndValuesFindTheirPlace)
{
    using EDIT = std::function<void(INSTALLEDRULES&)>;
    struct CASE {
        const char* what;
        string in;
        EDIT edit;
        string out;
    } const cases[] = {
        {"after the last Key line", Lines({"[S]", "Key=A", "; note", "Key=B", "", "[T]", "Key=C"}),
         [](INSTALLEDRULES& r) { r.AddEntry("S", "Key=N"); },
         Lines({"[S]", "Key=A", "; note", "Key=B", "Key=N", "", "[T]", "Key=C"})},
        {"no Key line: after the header", Lines({"[S]", "; only a comment", "[T]"}),
         [](INSTALLEDRULES& r) { r.AddEntry("S", "Key=N"); }, Lines({"[S]", "Key=N", "; only a comment", "[T]"})},
        {"present in other case", Lines({"[S]", "KEY=n", "Key=A"}),
         [](INSTALLEDRULES& r) { r.AddEntry("S", "Key=N"); }, Lines({"[S]", "KEY=n", "Key=A"})},
        {"old entry replaced in place", Lines({"[S]", "Key=A", "key=OLD", "Key=B"}),
         [](INSTALLEDRULES& r) { r.AddEntry("S", "Key=N", "Key=old"); }, Lines({"[S]", "Key=A", "Key=N", "Key=B"})},
        {"only inside its section", Lines({"[S]", "Key=A", "[T]", "Key=N"}),
         [](INSTALLEDRULES& r) { r.AddEntry("S", "Key=N"); }, Lines({"[S]", "Key=A", "Key=N", "[T]", "Key=N"})},
        {"missing section at the end, last line ended", "[T]\r\nKey=C",
         [](INSTALLEDRULES& r) { r.AddEntry("S", "Key=N"); }, Lines({"[T]", "Key=C", "[S]", "Key=N"})},
        {"merge into A,B", Lines({"[F]", "X=1", "ignore files=A,B", "Y=2"}),
         [](INSTALLEDRULES& r) { r.MergeValue("F", "Ignore Files", "C"); },
         Lines({"[F]", "X=1", "Ignore Files=A,B,C", "Y=2"})},
        {"merge repeats a value", Lines({"[F]", "Ignore Files=C"}),
         [](INSTALLEDRULES& r) { r.MergeValue("F", "Ignore Files", "C"); }, Lines({"[F]", "Ignore Files=C,C"})},
        {"merge into an empty value", Lines({"[F]", "Ignore Files="}),
         [](INSTALLEDRULES& r) { r.MergeValue("F", "Ignore Files", "C"); }, Lines({"[F]", "Ignore Files=C"})},
        {"merge needs the equal sign", Lines({"[F]", "Ignore FilesX=A", "[G]", "Ignore Files=B"}),
         [](INSTALLEDRULES& r) { r.MergeValue("F", "Ignore Files", "C"); },
         Lines({"[F]", "Ignore Files=C", "Ignore FilesX=A", "[G]", "Ignore Files=B"})},
        {"merge under a last header", Lines({"[T]", "[F]"}),
         [](INSTALLEDRULES& r) { r.MergeValue("F", "Ignore Files", "C"); }, Lines({"[T]", "[F]", "Ignore Files=C"})},
        {"merge into a missing section", Lines({"[T]"}),
         [](INSTALLEDRULES& r) { r.MergeValue("F", "Ignore Files", "C"); }, Lines({"[T]", "[F]", "Ignore Files=C"})},
        {"version of [Installation] only", Lines({"[S]", "VERSION=1.00", "[Installation]", "X=1", "Version=1.00"}),
         [](INSTALLEDRULES&) {}, Lines({"[S]", "VERSION=1.00", "[Installation]", "X=1", "Version=9.99"})},
        {"no version line in [Installation]", Lines({"[Installation]", "X=1", "[S]", "Version=1.00"}),
         [](INSTALLEDRULES&) {}, Lines({"[Installation]", "X=1", "[S]", "Version=1.00"})},
    };
    for (const CASE& c : cases) {
        WriteRules(c.in);
        INSTALLEDRULES rules(Dir().c_str(), "9.99");
        ASSERT_TRUE(rules.Applies()) << c.what;
        c.edit(rules);
        EXPECT_TRUE(rules.Save()) << c.what;
        EXPECT_EQ(c.out, ReadRules()) << c.what;
    }
}

TEST_F(RulesUpdateTest, FailedSaveKeepsTheFile)
{
    const string before = Lines({"[Installation]", "Version=1.00", "[Ignore Registry]"});
    const string path = WriteRules(before);
    // Held open by another reader, the file can be read but not replaced.
    const HANDLE reader =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    MSGRECORDER boxes;
    EXPECT_FALSE(UpdateRulesStep(Dir().c_str(), 2));
    CloseHandle(reader);
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_NE(string::npos, boxes.LastText().find(RULES_FILE_NAME)) << boxes.LastText();
    EXPECT_EQ(before, ReadRules());
    EXPECT_EQ(1u, m_folder.Names().size());
}

} // namespace

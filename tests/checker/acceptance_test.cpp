// Whole checks over packages that hold known conflicts of every kind.
#include "tests/checker/checkfixture.h"

#include <string>
#include <vector>

namespace {

using fixtures::FILEDESC;
using fixtures::InRoot;
using fixtures::PACKAGEBUILDER;
using fixtures::ROOT_SYSTEM;
using fixtures::ROOT_WINDOWS;
using fixtures::TextData;

const std::string OPTIONS = "Settings\\Options";

std::string Sys(const std::string& name)
{
    return InRoot(ROOT_SYSTEM, name);
}

std::string Win(const std::string& name)
{
    return InRoot(ROOT_WINDOWS, name);
}

void SetHklm(PACKAGEBUILDER& package, const std::string& key, const std::string& name, const std::string& data,
             bool mergedList = false)
{
    package.AddRegistryValue(HKEY_LOCAL_MACHINE, key, name, REG_SZ, TextData(data), mergedList);
}

class AcceptanceTest : public CheckTest {
protected:
    // a and b are files to check, c and d previously checked files.
    void BuildAll()
    {
        PACKAGEBUILDER a;
        a.AddFile(Win("App\\app.exe"), FILEDESC().Size(10));
        a.AddFile(Win("One\\tool.exe"), FILEDESC().Size(5));
        a.AddFile(Sys("shared.dll"), FILEDESC().Size(7));
        a.AddFile(Sys("ver.dll"), FILEDESC().Version(0x10000, 0));
        a.AddFile(Sys("same.dll"), FILEDESC().Stored("abc").Time(2001, 1, 1));
        a.AddFile(Sys("diff.dll"), FILEDESC().Stored("abc").Time(2001, 1, 1));
        a.AddFile(Sys("half.dll"), FILEDESC().Stored("abc").Time(2001, 1, 1));
        a.AddDeletedFile(Sys("gone.dll"));
        a.AddDeletedFile(Win("other.dll"));
        a.AddFile(Win("Fonts\\font.fon"), FILEDESC().Size(1));
        a.AddFile(Sys("mixed.dll"), FILEDESC().Size(1));
        a.AddFile(Win("readme.txt"), FILEDESC().Size(1));
        SetHklm(a, "Software\\Shared", "Value", "1");
        SetHklm(a, "Software\\Shared", "Same", "x");
        SetHklm(a, "Software\\Shared", "List", "a", true);
        SetHklm(a, "Software\\Shared", "Mixed", "m", true);
        a.AddDeletedRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Shared", "Old", REG_SZ, TextData("p"));
        SetHklm(a, "Software\\Ignored", "V", "1");
        SetHklm(a, "Software\\Mixed", "V", "1");
        a.AddRegistryValue(HKEY_CURRENT_USER, "Software\\User", "Name", REG_SZ, TextData("a"));

        PACKAGEBUILDER b;
        b.AddFile(Win("App\\app.exe"), FILEDESC().Size(20));
        b.AddFile(Win("Two\\tool.exe"), FILEDESC().Size(6));
        b.AddFile(Win("shared.dll"), FILEDESC().Size(7));
        b.AddFile(Sys("ver.dll"), FILEDESC().Version(0x20000, 0));
        b.AddFile(Sys("same.dll"), FILEDESC().Stored("abc").Time(2002, 2, 2));
        b.AddFile(Sys("diff.dll"), FILEDESC().Stored("abd").Time(2002, 2, 2));
        b.AddFile(Sys("half.dll"), FILEDESC().Size(3).Time(2002, 2, 2));
        b.AddFile(Sys("gone.dll"), FILEDESC().Size(1));
        b.AddFile(Sys("other.dll"), FILEDESC().Size(1));
        b.AddFile(Win("Fonts\\font.fon"), FILEDESC().Size(2));
        b.AddFile(Win("readme.txt"), FILEDESC().Size(2));
        SetHklm(b, "Software\\Shared", "Value", "2");
        SetHklm(b, "Software\\Shared", "Same", "x");
        SetHklm(b, "Software\\Shared", "List", "b", true);
        SetHklm(b, "Software\\Shared", "Mixed", "n");
        SetHklm(b, "Software\\Shared", "Old", "q");
        SetHklm(b, "Software\\Ignored", "V", "2");
        b.AddRegistryValue(HKEY_CURRENT_USER, "Software\\User", "Name", REG_SZ, TextData("b"));

        PACKAGEBUILDER c;
        c.AddFile(Sys("old.dll"), FILEDESC().Size(1));
        c.AddFile(Sys("mixed.dll"), FILEDESC().Size(2));
        SetHklm(c, "Software\\Prev", "V", "1");
        SetHklm(c, "Software\\Mixed", "V", "2");

        PACKAGEBUILDER d;
        d.AddFile(Sys("old.dll"), FILEDESC().Size(2));
        SetHklm(d, "Software\\Prev", "V", "2");

        Load({Build("a", a), Build("b", b), Build("c", c), Build("d", d)});
        File("c").SetPreviouslyChecked(true);
        File("d").SetPreviouslyChecked(true);
        Doc().RebuildViewLists();
        SetRaw(OPTIONS, "Folders to Ignore", REG_MULTI_SZ, std::string("Windows\\Fonts\0\0", 15));
        SetRaw(OPTIONS, "Registry keys to Ignore", REG_MULTI_SZ, std::string("\\HKLM\\Software\\Ignored\0\0", 24));
    }
};

TEST_F(AcceptanceTest, EveryKindOfConflict)
{
    BuildAll();
    Start();

    EXPECT_EQ("a1 b1 c1 d1", States());
    // Marks F folder, V version, D deletion; the records in the order read,
    // deletions ("-") last.
    EXPECT_EQ((std::vector<std::string>{
                  "diff.dll V a:System b:System",            // equal sizes, different stored copies
                  "font.fon  a:Windows\\Fonts b:Windows\\Fonts",  // an ignored folder
                  "gone.dll D b:System -a:System",           // deleted where another installs it
                  "half.dll  a:System b:System",             // times differ, one copy not stored
                  "mixed.dll V a:System c:System",           // one side a file to check
                  "old.dll  c:System d:System",              // both previously checked
                  "other.dll  b:System -a:Windows",          // deleted in another folder
                  "same.dll  a:System b:System",             // times differ, equal stored copies
                  "shared.dll F a:System b:Windows",         // a system file in two folders
                  "ver.dll V a:System b:System",             // versions differ
              }),
              Entries(Doc().GetSystemEntries()));
    EXPECT_EQ((std::vector<std::string>{
                  "app.exe V a:Windows\\App b:Windows\\App",
                  "tool.exe  a:Windows\\One b:Windows\\Two",  // program files have no folder rule
              }),
              Entries(Doc().GetProgramEntries()))
        << "readme.txt is neither kind and merges into nothing";
    EXPECT_EQ((std::vector<std::string>{
                  "\\HKEY_CURRENT_USER\\Software\\User:Name",
                  "\\HKEY_LOCAL_MACHINE\\Software\\Mixed:V",          // one side a file to check
                  "\\HKEY_LOCAL_MACHINE\\Software\\Shared:Mixed",     // a merged list value against a plain one
                  "\\HKEY_LOCAL_MACHINE\\Software\\Shared:Old",       // deleted with other old data
                  "\\HKEY_LOCAL_MACHINE\\Software\\Shared:Value",
              }),
              RegistryConflicts())
        << "equal data, merged lists, the ignored key and previously checked files alone are no conflicts";
    EXPECT_EQ(std::vector<std::string>{"6 potential file conflicts and\n5 potential registry conflicts found\nin 4 files."},
              boxes.Boxes());
}

TEST_F(AcceptanceTest, TimestampsCountWhenNotIgnored)
{
    BuildAll();
    SetDword(OPTIONS, "Ignore Timestamp Conflicts", 0);
    SetDword(OPTIONS, "Ignore Registry Conflicts", 1);
    Start();

    const CXENTARR& system = Doc().GetSystemEntries();
    EXPECT_EQ("same.dll V a:System b:System", Describe(*system.Find("same.dll")));
    EXPECT_EQ("half.dll V a:System b:System", Describe(*system.Find("half.dll")));
    EXPECT_TRUE(RegistryConflicts().empty());
}

}  // namespace

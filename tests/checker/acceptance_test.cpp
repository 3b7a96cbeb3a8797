// Whole checks over packages that hold known conflicts of every kind.
#include "tests/checker/everyconflict.h"

#include <string>
#include <vector>

namespace {

using namespace everyconflict;

class AcceptanceTest : public EveryConflictTest {};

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

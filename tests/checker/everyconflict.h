// The package set with a known conflict of every kind: a and b are files
// to check, c and d previously checked files, with folders and registry
// keys to ignore set in the options. The check's acceptance tests and the
// views' tests share it.
#ifndef TESTS_CHECKER_EVERYCONFLICT_H
#define TESTS_CHECKER_EVERYCONFLICT_H

#include "tests/checker/checkfixture.h"

#include <string>

namespace everyconflict {

using fixtures::FILEDESC;
using fixtures::InRoot;
using fixtures::PACKAGEBUILDER;
using fixtures::ROOT_SYSTEM;
using fixtures::ROOT_WINDOWS;
using fixtures::TextData;

inline const std::string OPTIONS = "Settings\\Options";

// A name placed under both Sys and Win gives the same file in two different folders.
inline std::string Sys(const std::string& name)
{
    return InRoot(ROOT_SYSTEM, name);
}

inline std::string Win(const std::string& name)
{
    return InRoot(ROOT_WINDOWS, name);
}

// The flag marks the value as a merged list. It is set per package, so one value can be a merged
// list in one package and a plain value in another, as "Mixed" is below.
inline void SetHklm(PACKAGEBUILDER& package, const std::string& key, const std::string& name,
                    const std::string& data, bool mergedList = false)
{
    package.AddRegistryValue(HKEY_LOCAL_MACHINE, key, name, REG_SZ, TextData(data), mergedList);
}

class EveryConflictTest : public CheckTest {
protected:
    // a and b are files to check, c and d previously checked files.
    void BuildAll()
    {
        // Each entry of a has its partner in b or c, and the pair together makes the case, so a
        // change on one side has to be matched on the other. For app.exe the folder is the same
        // and the sizes are 10 and 20.
        PACKAGEBUILDER a;
        a.AddFile(Win("App\\app.exe"), FILEDESC().Size(10));
        a.AddFile(Win("One\\tool.exe"), FILEDESC().Size(5));
        // Same size in both packages, but in the system folder here and in the Windows folder in
        // b.
        a.AddFile(Sys("shared.dll"), FILEDESC().Size(7));
        a.AddFile(Sys("ver.dll"), FILEDESC().Version(0x10000, 0));
        // The next three differ in time, 2001 against 2002, and in what is known of the content:
        // same.dll holds "abc" in both, diff.dll holds "abc" and "abd" at equal length, and
        // half.dll has content here but only a size of 3 in b.
        a.AddFile(Sys("same.dll"), FILEDESC().Stored("abc").Time(2001, 1, 1));
        a.AddFile(Sys("diff.dll"), FILEDESC().Stored("abc").Time(2001, 1, 1));
        a.AddFile(Sys("half.dll"), FILEDESC().Stored("abc").Time(2001, 1, 1));
        // Both files are deleted here and installed by b. For gone.dll the folder is the same;
        // other.dll is deleted from the Windows folder but installed in the system folder.
        a.AddDeletedFile(Sys("gone.dll"));
        a.AddDeletedFile(Win("other.dll"));
        // Lies in the folder that the options set at the end ignore.
        a.AddFile(Win("Fonts\\font.fon"), FILEDESC().Size(1));
        // Its partner is in c, not in b, which pairs a file to check with a previously checked
        // one. The key Software\Mixed does the same for the registry.
        a.AddFile(Sys("mixed.dll"), FILEDESC().Size(1));
        // The extension txt is in neither default extension list.
        a.AddFile(Win("readme.txt"), FILEDESC().Size(1));
        SetHklm(a, "Software\\Shared", "Value", "1");
        // Equal data in both packages, the counterpart to "Value", where 1 meets 2.
        SetHklm(a, "Software\\Shared", "Same", "x");
        SetHklm(a, "Software\\Shared", "List", "a", true);
        SetHklm(a, "Software\\Shared", "Mixed", "m", true);
        // Deleted here while b sets it, and to other data, "q" instead of "p".
        a.AddDeletedRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Shared", "Old", REG_SZ, TextData("p"));
        SetHklm(a, "Software\\Ignored", "V", "1");
        SetHklm(a, "Software\\Mixed", "V", "1");
        a.AddRegistryValue(HKEY_CURRENT_USER, "Software\\User", "Name", REG_SZ, TextData("a"));

        PACKAGEBUILDER b;
        b.AddFile(Win("App\\app.exe"), FILEDESC().Size(20));
        b.AddFile(Win("Two\\tool.exe"), FILEDESC().Size(6));
        b.AddFile(Win("shared.dll"), FILEDESC().Size(7));
        // The first number holds the high half of the version, so this is 2.0 against 1.0 in a.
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
        // Only c and d contain old.dll and the key Software\Prev, so these differences lie between
        // two previously checked packages.
        c.AddFile(Sys("old.dll"), FILEDESC().Size(1));
        c.AddFile(Sys("mixed.dll"), FILEDESC().Size(2));
        SetHklm(c, "Software\\Prev", "V", "1");
        SetHklm(c, "Software\\Mixed", "V", "2");

        PACKAGEBUILDER d;
        d.AddFile(Sys("old.dll"), FILEDESC().Size(2));
        SetHklm(d, "Software\\Prev", "V", "2");

        Load({Build("a", a), Build("b", b), Build("c", c), Build("d", d)});
        // The packages must be loaded before they can be marked. The marks are set on the files
        // directly, so the view lists are rebuilt afterwards to take them into account.
        File("c").SetPreviouslyChecked(true);
        File("d").SetPreviouslyChecked(true);
        Doc().RebuildViewLists();
        // The length is given because the text contains NULs and would otherwise be cut at the
        // first one: 13 characters and 2 NULs make 15, and 22 and 2 make 24 for the key below.
        // Changing either text means changing its length too.
        SetRaw(OPTIONS, "Folders to Ignore", REG_MULTI_SZ, std::string("Windows\\Fonts\0\0", 15));
        SetRaw(OPTIONS, "Registry keys to Ignore", REG_MULTI_SZ, std::string("\\HKLM\\Software\\Ignored\0\0", 24));
    }
};

}  // namespace everyconflict

#endif

/*
 * Checks how the options are read from the registry, saved and compared, and how the extension
 * lists match paths. Constructing CXOPTIONS does the reading, so a test must write its raw values
 * under the options key first. Later changes stay in memory until Save, after which the raw values
 * and a second, newly constructed object show what was stored. The remaining tests compare two
 * option sets or use the extension lists directly.
 */
#include "checker/cxoptions.h"
#include "tests/checker/checkerreg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Relative to the program's own key; the full path is the one expected from GetOptionsKeyPath in
// the first test.
const char OPTIONS[] = "Settings\\Options";

std::vector<std::string> Strings(const SSTRARRAY& list)
{
    std::vector<std::string> strings;
    for (unsigned i = 0; i < list.size(); ++i)
        strings.push_back(static_cast<LPCSTR>(*list.GetAt(i)));
    return strings;
}

// Each string with its NUL.
std::string Listed(std::initializer_list<std::string> strings)
{
    // A std::string counts its characters, so the NULs inside it are kept as data and do not end
    // it.
    std::string data;
    for (const std::string& text : strings)
        data += text + '\0';
    return data;
}

// A REG_MULTI_SZ value's data.
std::string MultiSz(std::initializer_list<std::string> strings)
{
    // The extra NUL ends the whole list. With no strings the result is a single NUL, which is a
    // stored but empty list.
    return Listed(strings) + '\0';
}

using OptionsTest = CheckerRegistryTest;

TEST_F(OptionsTest, FreshRegistryGivesTheDefaults)
{
    CXOPTIONS options;
    // Of the switches, the timestamp one alone is on by default.
    EXPECT_TRUE(options.ignoreTimestamp);
    EXPECT_FALSE(options.ignoreFolder);
    EXPECT_FALSE(options.ignoreVersion);
    EXPECT_FALSE(options.ignoreRegistry);
    EXPECT_FALSE(options.ignoreDeletion);
    EXPECT_FALSE(options.programExtensions.IsIgnored());
    EXPECT_FALSE(options.systemExtensions.IsIgnored());
    EXPECT_STREQ("%TEMP%", options.temporaryFolder);
    EXPECT_TRUE(options.foldersToIgnore.empty());
    EXPECT_TRUE(options.keysToIgnore.empty());
    EXPECT_EQ((std::vector<std::string>{"COM", "EXE"}), Strings(options.programExtensions));
    EXPECT_EQ((std::vector<std::string>{"386", "DLL", "DRV", "FON", "OCX", "SYS", "VBX", "VXD"}),
              Strings(options.systemExtensions));
    EXPECT_STREQ("HKEY_CURRENT_USER\\Software\\Velmora\\Collidex\\Settings\\Options", GetOptionsKeyPath());
}

TEST_F(OptionsTest, StoredValuesAreRead)
{
    SetDword(OPTIONS, "Ignore Timestamp Conflicts", 0);
    // Any value other than 0 turns a switch on, hence the 7. The version switch is left unset on
    // purpose and keeps its default.
    SetDword(OPTIONS, "Ignore Folder Conflicts", 7);
    SetDword(OPTIONS, "Ignore Registry Conflicts", 1);
    // String data in the registry includes its closing NUL, which has to be added by hand here.
    SetRaw(OPTIONS, "Temporary Files Folder", REG_SZ, std::string("D:\\Scratch") + '\0');
    SetRaw(OPTIONS, "Folders to Ignore", REG_MULTI_SZ, MultiSz({"D:\\b", "C:\\a"}));
    SetRaw(OPTIONS, "Registry keys to Ignore", REG_MULTI_SZ, MultiSz({"\\HKLM\\Software\\X"}));
    SetRaw(OPTIONS, "System File Extensions", REG_MULTI_SZ, MultiSz({"dll", "Ax"}));

    CXOPTIONS options;
    EXPECT_FALSE(options.ignoreTimestamp);
    EXPECT_TRUE(options.ignoreFolder);
    EXPECT_FALSE(options.ignoreVersion);
    EXPECT_TRUE(options.ignoreRegistry);
    EXPECT_STREQ("D:\\Scratch", options.temporaryFolder);
    // Stored as D:\b, C:\a and read back in sorted order.
    EXPECT_EQ((std::vector<std::string>{"C:\\a", "D:\\b"}), Strings(options.foldersToIgnore));
    EXPECT_EQ(std::vector<std::string>{"\\HKLM\\Software\\X"}, Strings(options.keysToIgnore));
    // A stored list replaces the defaults instead of adding to them: two extensions are left, not
    // ten.
    EXPECT_EQ((std::vector<std::string>{"Ax", "dll"}), Strings(options.systemExtensions)) << "stored lists keep their case";
}

TEST_F(OptionsTest, EmptyExtensionListTakesDefaultsOnlyWithoutTheIgnoreSwitch)
{
    // The value exists but holds no strings. Whether that means "none" or "use the defaults"
    // depends on the ignore switch set next.
    SetRaw(OPTIONS, "Program File Extensions", REG_MULTI_SZ, MultiSz({}));
    SetDword(OPTIONS, "Ignore Program File Conflicts", 1);
    {
        CXOPTIONS options;
        EXPECT_TRUE(options.programExtensions.IsIgnored());
        EXPECT_TRUE(options.programExtensions.empty());
        // The switch alone counts as content, even though the list has no entries.
        EXPECT_TRUE(options.programExtensions.HasContent());
    }
    // The same empty value now yields COM and EXE, because the switch is off.
    SetDword(OPTIONS, "Ignore Program File Conflicts", 0);
    CXOPTIONS options;
    EXPECT_EQ((std::vector<std::string>{"COM", "EXE"}), Strings(options.programExtensions));
    // Each entry reads name=type:data, where 4 is a DWORD and 7 a list of strings, and the last
    // NUL of string data is left off. The defaults were filled in memory only, so just the two
    // values set above are present.
    EXPECT_EQ((std::vector<std::string>{"Ignore Program File Conflicts=4:0", "Program File Extensions=7:"}),
              RawValues(OPTIONS))
        << "reading writes no defaults";
}

TEST_F(OptionsTest, SaveWritesEverythingButTheDeletionSwitch)
{
    // Set before the options are read. The object read after Save can equal the saved one only if
    // this value is still there.
    SetDword(OPTIONS, "Ignore Deletion Conflicts", 1);
    CXOPTIONS options;
    ASSERT_TRUE(options.ignoreDeletion);
    options.ignoreVersion = true;
    options.temporaryFolder = "E:\\Tmp";
    STRARRAY keys;
    keys.AddText("\\HKCU\\Software\\Y");
    options.keysToIgnore.Assign(keys);
    options.systemExtensions.SetIgnored(true);
    options.Save();

    // The switches appear as 0 or 1 and an empty list as a value without strings. Default
    // extensions are written out in full, so from now on they are stored values. Listed is used
    // here and not MultiSz because the NUL that ends the list is not shown.
    EXPECT_EQ((std::vector<std::string>{
                  "Folders to Ignore=7:",
                  "Ignore Deletion Conflicts=4:1",
                  "Ignore Folder Conflicts=4:0",
                  "Ignore Program File Conflicts=4:0",
                  "Ignore Registry Conflicts=4:0",
                  "Ignore System File Conflicts=4:1",
                  "Ignore Timestamp Conflicts=4:1",
                  "Ignore Version Conflicts=4:1",
                  "Program File Extensions=7:" + Listed({"COM", "EXE"}),
                  "Registry keys to Ignore=7:" + Listed({"\\HKCU\\Software\\Y"}),
                  "System File Extensions=7:" + Listed({"386", "DLL", "DRV", "FON", "OCX", "SYS", "VBX", "VXD"}),
                  "Temporary Files Folder=1:E:\\Tmp",
              }),
              RawValues(OPTIONS));

    CXOPTIONS reread;
    EXPECT_TRUE(reread.Equals(options));
    EXPECT_TRUE(reread.ignoreDeletion) << "the hand-set switch survives saving";
}

TEST_F(OptionsTest, EqualsAndExtensionsDiffer)
{
    // Equals looks at the switches, the folder and the lists, without regard to case in the folder
    // and the extensions. ExtensionsDiffer looks at the extensions alone, so turning on a list's
    // ignore switch makes the options unequal while the extensions still do not differ.
    const struct {
        const char* name;
        void (*change)(CXOPTIONS&);
        bool equal, extensionsDiffer;
    } cases[] = {
        {"nothing", [](CXOPTIONS&) {}, true, false},
        {"a switch", [](CXOPTIONS& o) { o.ignoreDeletion = true; }, false, false},
        {"folder in another case", [](CXOPTIONS& o) { o.temporaryFolder = "%temp%"; }, true, false},
        {"a key to ignore",
         [](CXOPTIONS& o) { o.keysToIgnore.AddText("\\HKLM\\X"); }, false, false},
        {"an extension's ignore switch", [](CXOPTIONS& o) { o.programExtensions.SetIgnored(true); }, false, false},
        {"an extension more", [](CXOPTIONS& o) { o.systemExtensions.AddText("TLB"); }, false, true},
        {"an extension less",
         [](CXOPTIONS& o) { o.programExtensions.RemoveAt(0, DELETE_IF_OWNED); }, false, true},
        {"an extension in another case",
         [](CXOPTIONS& o) { o.programExtensions.GetAt(0)->MakeLower(); }, true, false},
    };
    for (const auto& c : cases) {
        CXOPTIONS before;
        CXOPTIONS after;
        // Starting from a copy makes the row's change the only difference between the two.
        after.CopyFrom(before);
        c.change(after);
        EXPECT_EQ(c.equal, after.Equals(before)) << c.name;
        EXPECT_EQ(c.extensionsDiffer, after.ExtensionsDiffer(before)) << c.name;
        // Asked both ways round, so that an extra extension is noticed whichever side has the
        // longer list.
        EXPECT_EQ(c.extensionsDiffer, before.ExtensionsDiffer(after)) << c.name;
    }
}

TEST_F(OptionsTest, ExtensionMatchesTheNamePartOnly)
{
    CXOPTIONS options;
    // Case does not matter, and only the last extension of the name counts: setup.exe.bak is a
    // "bak" file, and the dot in the folder dir.exe does not make readme a program.
    const struct {
        LPCSTR path;
        bool program, system;
    } cases[] = {
        {"C:\\Windows\\notepad.exe", true, false}, {"Windows\\System\\comctl32.Dll", false, true},
        {"setup.exe.bak", false, false},           {"C:\\dir.exe\\readme", false, false},
        {"C:\\dir\\fonts.386", false, true},       {"noextension", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.program, options.programExtensions.Matches(c.path)) << c.path;
        EXPECT_EQ(c.system, options.systemExtensions.Matches(c.path)) << c.path;
    }
}

TEST_F(OptionsTest, ResetToDefaultsClearsTheSwitchAndFillsAnEmptyList)
{
    SYSEXTS extensions;
    extensions.SetIgnored(true);
    extensions.ResetToDefaults();
    EXPECT_FALSE(extensions.IsIgnored());
    // The eight system extensions expected from a fresh registry.
    EXPECT_EQ(8u, extensions.size());

    EXECEXTS kept;
    kept.AddText("BAT");
    // A list that already has entries keeps them: BAT stays alone and COM and EXE are not added.
    kept.ResetToDefaults();
    EXPECT_EQ(std::vector<std::string>{"BAT"}, Strings(kept));
}

}  // namespace

/*
 * Checks the two ignore lists, registry keys and folders, by asking IsIgnored about paths on and
 * around their entries. Both lists keep derived forms of the entries for matching, so the tests
 * also edit a list through its base class, call Changed and ask again. Keys match as a whole,
 * while a folder entry given as a path also covers what lies below it.
 */
#include "checker/ignorelists.h"
#include "packagefiles/cmproots.h"

#include "tests/checker/namelist.h"

#include <gtest/gtest.h>

namespace {

// Roots match in either spelling and case is ignored, so "\HKLM\Software\Vendor" covers
// "\hkey_local_machine\SOFTWARE\vendor", but not its subkeys. "\HKLMX\Other" must not be read as
// HKLM followed by more text.
TEST(IgnoreKeysTest, EntriesMatchByFullOrAbbreviatedRoot)
{
    IGNREG keys;
    keys.Assign(NAMELIST({"\\HKLM\\Software\\Vendor", "\\HKEY_CURRENT_USER\\Software\\Tool", "HKU\\.DEFAULT\\Console",
                       "\\HKCR\\.abc", "\\HKLMX\\Other"}));
    const struct {
        LPCSTR path;
        bool ignored;
    } cases[] = {
        {"\\HKEY_LOCAL_MACHINE\\Software\\Vendor", true},
        {"\\hkey_local_machine\\SOFTWARE\\vendor", true},
        {"\\HKLM\\Software\\Vendor", true},
        {"\\HKEY_LOCAL_MACHINE\\Software\\Vendor\\Sub", false},
        {"\\HKEY_LOCAL_MACHINE\\Software", false},
        {"\\HKEY_CURRENT_USER\\Software\\Tool", true},
        {"\\HKEY_USERS\\.DEFAULT\\Console", true},
        {"\\HKEY_CLASSES_ROOT\\.abc", true},
        {"\\HKEY_LOCAL_MACHINE\\.abc", false},
        {"\\HKEY_LOCAL_MACHINE\\Other", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ignored, keys.IsIgnored(c.path)) << c.path;

    EXPECT_FALSE(IGNREG().IsIgnored("\\HKEY_LOCAL_MACHINE\\Software\\Vendor"));
}

// The written-out forms are kept between questions: they follow an edit
// through the base class after Changed, and a copy of the list.
TEST(IgnoreKeysTest, WrittenOutFormsFollowTheList)
{
    const LPCSTR vendor = "\\HKEY_LOCAL_MACHINE\\Software\\Vendor";
    const LPCSTR tool = "\\HKEY_CURRENT_USER\\Software\\Tool";
    IGNREG keys;
    keys.Assign(NAMELIST({"\\HKLM\\Software\\Vendor"}));
    // Asking once makes the list build its forms, so the edit below would meet stale ones if
    // Changed did not drop them.
    EXPECT_TRUE(keys.IsIgnored(vendor));

    keys.RemoveAll(DELETE_IF_OWNED);
    keys.AddText("\\HKCU\\Software\\Tool");
    keys.Changed();
    EXPECT_FALSE(keys.IsIgnored(vendor));
    EXPECT_TRUE(keys.IsIgnored(tool));

    IGNREG copy;
    copy.Assign(NAMELIST({"\\HKLM\\Software\\Vendor"}));
    EXPECT_TRUE(copy.IsIgnored(vendor));
    copy.CopyFrom(keys);
    EXPECT_FALSE(copy.IsIgnored(vendor));
    EXPECT_TRUE(copy.IsIgnored(tool));
}

// "C:\Tools" covers itself and C:\Tools\bin but not C:\Toolsmith, as a match has to end at a
// separator. An entry with a trailing backslash covers what lies below it: D:\Shared\Fonts, not
// D:\Shared.
TEST(IgnoreFoldersTest, EntriesMatchThemselvesAndFoldersBelow)
{
    IGNFLD folders;
    folders.Assign(NAMELIST({"C:\\Tools", "D:\\Shared\\"}));
    const struct {
        LPCSTR folder;
        bool ignored;
    } cases[] = {
        {"C:\\Tools", true},        {"c:\\tools\\bin", true}, {"C:\\Toolsmith", false},
        {"C:\\", false},            {"D:\\Shared", false},    {"D:\\Shared\\Fonts", true},
        {"Windows\\Tools", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ignored, folders.IsIgnored(c.folder)) << c.folder;
}

TEST(IgnoreFoldersTest, RootNameFormMatchesRecordFolders)
{
    const STR fonts = GetRootFolder(ROOT_WINDOWS).RemoveTrailingChar('\\') + "\\Fonts";
    STR form;
    ASSERT_TRUE(ValidateIgnoreFolder(fonts, form));
    EXPECT_STREQ(STR(GetRootName(ROOT_WINDOWS)) + "\\Fonts", form);

    IGNFLD folders;
    folders.Assign(NAMELIST({fonts}));
    EXPECT_TRUE(folders.IsIgnored(form));
    // Unlike an entry given as a path, the root name form matches as a whole, without the folders
    // below it.
    EXPECT_FALSE(folders.IsIgnored(STR(GetRootName(ROOT_WINDOWS)) + "\\Fonts\\Sub"));

    // Edited through the base class: the forms follow after Changed.
    folders.RemoveAll(DELETE_IF_OWNED);
    folders.Changed();
    EXPECT_FALSE(folders.IsIgnored(form));
}

TEST(IgnoreFoldersTest, ValidateKeepsOnlyChangedValidForms)
{
    STR form;
    // The output is filled even when the answer is false, so the return value, not form, tells
    // whether there is a new form to keep.
    EXPECT_FALSE(ValidateIgnoreFolder("Q:\\Nowhere\\Sub", form));
    EXPECT_STREQ("Q:\\Nowhere\\Sub", form);
    EXPECT_FALSE(ValidateIgnoreFolder("\\C:\\Temp", form)) << "unchanged, so nothing to keep";
}

}  // namespace

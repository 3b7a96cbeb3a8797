/*
 * Checks the functions that take paths apart, join them, compare them and match them against
 * masks, mostly through tables of input and expected text. The path classes carry, besides their
 * text, flags that say whether it has a folder part and a name part, and many results depend on
 * these flags and not on the text alone. Joining and containment are also tried with "..", which
 * must not lead out of the given folder. Except for the expansion to a full path, the checks are
 * on text and need no files.
 */
#include "foundation/filemask.h"
#include "foundation/fname.h"
#include "foundation/pathquery.h"
#include "foundation/pathtext.h"
#include "foundation/strarray.h"

#include <gtest/gtest.h>

#include <mbctype.h>

#include <string>
#include <vector>

namespace {

// Copies the array into a standard vector, which can be compared in one go and is printed in full
// when a check fails.
std::vector<std::string> Items(const STRARRAY& array)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < array.size(); ++i)
        items.push_back(static_cast<LPCSTR>(*array.GetAt(i)));
    return items;
}

struct PARTSCASE {
    const char* text;
    const char* folder;
    const char* name;
    const char* extension;
};

TEST(FileNameParts, FolderNameAndExtension)
{
    // The separator before the name is dropped from the folder, except after a drive, where "C:\"
    // keeps it. A dot in a folder name starts no extension, and of several dots in the name the
    // last one counts.
    const PARTSCASE cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir", "file.txt", "txt"},
        {"C:\\file", "C:\\", "file", ""},
        {"C:file", "C:", "file", ""},
        {"\\\\server\\share\\f.x", "\\\\server\\share", "f.x", "x"},
        {"C:\\dir.d\\file", "C:\\dir.d", "file", ""},
        {"file.tar.gz", "", "file.tar.gz", "gz"},
        {"\\file", "", "file", ""},
    };
    for (const PARTSCASE& c : cases) {
        SCOPED_TRACE(c.text);
        FNAME name(c.text);
        EXPECT_STREQ(c.folder, name.GetFolder());
        // The returned part carries its own flags: a folder says it has no name, and a name says
        // it has no folder.
        EXPECT_FALSE(name.GetFolder().HasNamePart());
        EXPECT_STREQ(c.name, name.GetFileName());
        EXPECT_FALSE(name.GetFileName().HasFolderPart());
        // Starting with junk shows that the result is emptied when there is no extension, and not
        // just left alone.
        STR extension("junk");
        name.GetExtension(extension);
        EXPECT_STREQ(c.extension, extension);
        EXPECT_STREQ(c.extension, ExtensionOfPath(c.text));
    }
}

// The copy-free form follows GetExtension where a "/" may or may not part
// the name.
TEST(FileNameParts, ExtensionOfPathAgreesWithGetExtension)
{
    for (LPCSTR text : {"http://host/dir.d/file", "http://host/a.b/c.htm", "dir.d/file", "C:a.b", "x\\y.", ""}) {
        SCOPED_TRACE(text);
        STR extension;
        FNAME(text).GetExtension(extension);
        EXPECT_STREQ(extension, ExtensionOfPath(text));
    }
    EXPECT_STREQ("", ExtensionOfPath(nullptr));
}

TEST(FileNameParts, FlagsDecideWhatIsThere)
{
    // The class decides how the same kind of text is read: FROOT takes all of it as a name, FPATH
    // all of it as a folder, even where a backslash suggests otherwise.
    EXPECT_STREQ("", FROOT("a\\b.txt").GetFolder());
    EXPECT_STREQ("a\\b.txt", FROOT("a\\b.txt").GetFileName());
    EXPECT_STREQ("C:\\a", FPATH("C:\\a").GetFolder());
    EXPECT_STREQ("", FPATH("C:\\a").GetFileName());

    // Only with a folder part does a backslash after the dot hide it.
    EXPECT_EQ(-1, FNAME("C:\\dir.d\\file").FindExtension());
    // The zero-based position of the dot: FROOT has no folder part, so the backslash behind it is
    // an ordinary character.
    EXPECT_EQ(3, FROOT("dir.d\\file").FindExtension());

    FROOT root("x");
    EXPECT_FALSE(FNAME(root).HasFolderPart());
    EXPECT_FALSE(FNAME(root, true).HasFolderPart());
    // With false the flags of the source are not taken over, so the copy counts as having a folder
    // part although the text is just "x".
    EXPECT_TRUE(FNAME(root, false).HasFolderPart());
    // Setting a text gives the object both parts, whatever it was built as.
    root.SetText("C:\\y");
    EXPECT_TRUE(root.HasFolderPart() && root.HasNamePart());
}

class DoubleBytePath : public testing::Test {
protected:
    // The multibyte code page belongs to the whole process, so TearDown sets it back. If 932 is
    // not available, the fatal check keeps the test body from running.
    void SetUp() override { ASSERT_EQ(0, _setmbcp(932)); }
    void TearDown() override { _setmbcp(_MB_CP_ANSI); }
};

// "\x95\x5C" is one Shift-JIS character whose trail byte is a backslash.
TEST_F(DoubleBytePath, TrailByteIsNoSeparator)
{
    FNAME name("C:\\dir\\\x95\x5C.txt");
    EXPECT_STREQ("C:\\dir", name.GetFolder());
    EXPECT_STREQ("\x95\x5C.txt", name.GetFileName());
    EXPECT_STREQ("txt", ExtensionOfPath(name));
    EXPECT_TRUE(IsValidNameText("\x95\x5C.txt"));
    STR folder;
    FolderOfPath("C:\\dir\\\x95\x5C.txt", folder);
    EXPECT_STREQ("C:\\dir", folder);
    // The variable still holds the folder from the call before, so this also shows that it gets
    // emptied.
    FolderOfPath("\x95\x5C.txt", folder);
    EXPECT_STREQ("", folder);
}

TEST(FileNameParts, ChangeAndAppendExtension)
{
    struct CASE {
        const char* text;
        const char* extension;
        const char* expected;
    };
    // Exactly one dot ends up between name and extension, whichever side brings it. An empty or
    // null extension adds nothing, not even the dot.
    const CASE appended[] = {
        {"a", "txt", "a.txt"}, {"a.", "txt", "a.txt"}, {"a", ".txt", "a.txt"},
        {"a", "", "a"},        {"a", nullptr, "a"},
    };
    for (const CASE& c : appended) {
        STR text(c.text);
        EXPECT_STREQ(c.expected, AppendExtension(text, c.extension)) << c.text;
    }

    FNAME name("C:\\dir\\file.txt");
    name.ChangeExtension("bak");
    EXPECT_STREQ("C:\\dir\\file.bak", name);
    // An empty extension takes the dot away as well.
    name.ChangeExtension("");
    EXPECT_STREQ("C:\\dir\\file", name);
    // An FPATH has no name part, so the dot belongs to a folder and the text stays unchanged.
    FPATH folder("C:\\dir.d");
    folder.ChangeExtension("bak");
    EXPECT_STREQ("C:\\dir.d", folder);
}

TEST(FileNameJoin, AppendReplacesTheName)
{
    struct CASE {
        const char* folder;
        const char* relative;
        const char* expected;
    };
    // Outer separators of the added part are dropped and one is put between. After the bare drive
    // "C:" a backslash is added too, but after "http:" none is.
    const CASE cases[] = {
        {"C:\\a", "\\b\\", "C:\\a\\b"},
        {"C:", "\\b\\", "C:\\b"},
        {"C:\\", "b", "C:\\b"},
        {"C:\\a\\", "b", "C:\\a\\b"},
        {"", "b", "\\b"},
        {"http:", "b", "http:b"},
        // "." and ".." never lead out of the folder.
        {"C:\\a", "..\\..\\Windows", "C:\\a\\Windows"},
        {"C:\\a", "sub\\..\\x", "C:\\a\\x"},
        {"C:\\a", ".\\x", "C:\\a\\x"},
        {"C:\\a", "x/../../y", "C:\\a\\y"},
    };
    for (const CASE& c : cases) {
        FPATH path(c.folder);
        // The qualified call matters: FPATH has an Append of its own, which puts a subfolder in
        // and sets no name.
        path.FNAME::Append(c.relative);
        EXPECT_STREQ(c.expected, path) << c.folder << " + " << c.relative;
        EXPECT_TRUE(path.HasNamePart());
    }

    // The name that is already there gives way to the new one; only the folder stays.
    FNAME name("C:\\a\\old.txt");
    name.Append("new.txt");
    EXPECT_STREQ("C:\\a\\new.txt", name);
}

TEST(FileNameJoin, SubPathGoesBeforeTheName)
{
    FPATH path;
    // SetText gives both parts, so the subfolder goes in between "C:\a" and "b.txt".
    path.SetText("C:\\a\\b.txt");
    path.Append("sub");
    EXPECT_STREQ("C:\\a\\sub\\b.txt", path);
    EXPECT_TRUE(path.HasFolderPart() && path.HasNamePart());

    FPATH folder("C:\\a");
    // The first ".." cancels "sub" and the second has nothing left to cancel, so the result stays
    // below "C:\a".
    folder.Append("sub\\..\\..\\c");
    EXPECT_STREQ("C:\\a\\c", folder);
}

TEST(FileNameJoin, SetFolderAndTrimSeparators)
{
    // The folder's closing backslash is not doubled, and the object now has a folder part.
    FROOT name("b.txt");
    name.SetFolder("C:\\d\\");
    EXPECT_STREQ("C:\\d\\b.txt", name);
    EXPECT_TRUE(name.HasFolderPart() && name.HasNamePart());

    // Here the whole text was a folder, so nothing of "x" remains.
    FPATH folder("x");
    folder.SetFolder("C:\\d");
    EXPECT_STREQ("C:\\d", folder);

    // A bare name is trimmed at both ends, a folder only at its end, where the leading backslash
    // stays.
    FROOT root("\\n\\");
    root.TrimSeparators();
    EXPECT_STREQ("n", root);
    FPATH trailing("\\C:\\a\\");
    trailing.TrimSeparators();
    EXPECT_STREQ("\\C:\\a", trailing);
}

TEST(FileNameChars, LongAndShortNames)
{
    EXPECT_FALSE(IsFileNameChar('?'));
    // Negative where char is signed, and yet it must not be taken for a control character.
    EXPECT_TRUE(IsFileNameChar('\xE9'));
    EXPECT_TRUE(IsFileNameChar(' '));
    EXPECT_FALSE(IsFileNameChar('\x1F'));
    for (char refused : std::string("\"*/:<>?\\|"))
        EXPECT_FALSE(IsFileNameChar(refused)) << refused;

    struct CASE {
        const char* name;
        bool isShort;
    };
    // Short means at most eight characters, a dot and three more, without blanks. "LONGNAME9" has
    // nine and "text" four, while "{x}-(1)!" has exactly eight.
    const CASE names[] = {
        {"README.TXT", true}, {"readme.text", false}, {"a b.txt", false},
        {"LONGNAME9.TXT", false}, {"A~1", true},      {"{x}-(1)!.$$$", true},
    };
    for (const CASE& c : names)
        EXPECT_EQ(c.isShort, FNAME(c.name).IsShortName()) << c.name;
}

TEST(FileNameChars, ValidNameText)
{
    EXPECT_FALSE(IsValidNameText(""));
    EXPECT_FALSE(IsValidNameText(nullptr));
    // 260 characters are the longest text accepted; one more is refused.
    EXPECT_TRUE(IsValidNameText(std::string(260, 'a').c_str()));
    EXPECT_FALSE(IsValidNameText(std::string(261, 'a').c_str()));
    EXPECT_FALSE(IsValidNameText("a|b"));
    // Only the first two characters are looked at, so the "?" behind them does no harm.
    EXPECT_TRUE(IsValidNameText("ab?", 2));
}

TEST(PathKinds, DrivesUncAndSchemes)
{
    struct CASE {
        const char* text;
        // The bare form also accepts a drive without a separator after it: "c:" passes that one
        // and fails the strict one. A path is qualified with a drive letter, a UNC start or a
        // known scheme, so "xyz:abc" is not.
        bool unc, driveLetter, bareDriveSpec, driveSpec, qualified;
    };
    const CASE cases[] = {
        {"C:\\x", false, true, true, true, true},
        {"c:", false, true, true, false, true},
        {"1:\\", false, false, false, false, false},
        {"\\\\srv\\share", true, false, false, false, true},
        {"\\x", false, false, false, false, false},
        {"http://host/a", false, false, false, false, true},
        {"xyz:abc", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.unc, IsUncPath(c.text));
        EXPECT_EQ(c.driveLetter, HasDriveLetter(c.text));
        EXPECT_EQ(c.bareDriveSpec, IsDriveSpec(c.text, true));
        EXPECT_EQ(c.driveSpec, IsDriveSpec(c.text, false));
        EXPECT_EQ(c.qualified, IsQualifiedPath(c.text));
    }
}

TEST(PathKinds, WebLocationsSeparateWithSlashes)
{
    EXPECT_STREQ("http://host/dir", FNAME("http://host/dir/file").GetFolder());
    EXPECT_STREQ("www.x.com/dir", FNAME("www.x.com/dir/file").GetFolder());
    EXPECT_STREQ("C:\\a/b", FNAME("C:\\a/b\\c").GetFolder());
}

TEST(PathSplit, FoldersComponentsAndLists)
{
    struct FOLDERCASE {
        const char* text;
        const char* folder;
    };
    // A server name alone has no folder above it, so its two leading backslashes are not taken as
    // separators.
    const FOLDERCASE folders[] = {
        {"C:\\a\\b", "C:\\a"}, {"b", ""}, {"\\\\srv", ""}, {"\\\\srv\\share", "\\\\srv"},
    };
    for (const FOLDERCASE& c : folders) {
        STR folder("junk");
        FolderOfPath(c.text, folder);
        EXPECT_STREQ(c.folder, folder) << c.text;
    }

    STRARRAY parts;
    // Blanks around each part and empty parts between or after separators are dropped. A server
    // name keeps its two backslashes, as the next call shows.
    SplitPath("  C:\\a\\\\ b \\", parts, true);
    EXPECT_EQ((std::vector<std::string>{"C:", "a", "b"}), Items(parts));
    SplitPath("\\\\srv\\share\\x", parts, true);
    EXPECT_EQ((std::vector<std::string>{"\\\\srv", "share", "x"}), Items(parts));
    // With false the path is only trimmed and stays one item. The array is reused, so each call
    // must also replace the earlier contents.
    SplitPath(" C:\\a\\b ", parts, false);
    EXPECT_EQ((std::vector<std::string>{"C:\\a\\b"}), Items(parts));

    STRARRAY items;
    SplitCommaList(" a, ,b ,", items);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Items(items));
    // Null counts as an empty list and still clears the earlier items.
    SplitCommaList(nullptr, items);
    EXPECT_TRUE(items.empty());
}

TEST(PathContainment, DotPartsAreResolved)
{
    struct CASE {
        const char* path;
        // Decides about a ".." with nothing before it to cancel. In "a\..\..\b" the first one
        // removes "a"; the second is kept as "..\b" or dropped to give "b". Below a drive root or
        // a share it is dropped in either case.
        bool dropLeadingParents;
        const char* expected;
    };
    const CASE cases[] = {
        {"a\\..\\..\\b", false, "..\\b"},
        {"a\\..\\..\\b", true, "b"},
        {"C:\\..\\x", false, "C:\\x"},
        {"C:a\\..\\b", false, "C:b"},
        {"\\\\srv\\share\\..\\..\\x", false, "\\\\srv\\share\\x"},
        {"C:\\a\\.\\b\\..", false, "C:\\a"},
        {"C:\\a\\\\b/c", false, "C:\\a\\\\b/c"},   // nothing to resolve
    };
    for (const CASE& c : cases)
        EXPECT_STREQ(c.expected, ResolveDotParts(c.path, c.dropLeadingParents)) << c.path;
}

TEST(PathContainment, PathUnderFolder)
{
    struct CASE {
        const char* path;
        const char* folder;
        bool under;
        const char* rest;
    };
    // Whole parts are compared, without regard to case and after dots are resolved:
    // "C:\WindowsOld" is not under "C:\Windows", and "C:\Windows\..\Users" has left it. A folder
    // counts as under itself, with nothing below. An empty folder contains nothing.
    const CASE cases[] = {
        {"C:\\Windows\\System", "C:\\Windows", true, "System"},
        {"C:\\WindowsOld", "C:\\Windows", false, ""},
        {"c:\\windows", "C:\\WINDOWS", true, ""},
        {"C:\\Windows\\System", "C:\\Windows\\", true, "System"},
        {"C:\\anything\\x", "C:\\", true, "anything\\x"},
        {"C:", "C:\\", true, ""},
        {"D:\\x", "C:\\", false, ""},
        {"C:\\Windows\\..\\Users", "C:\\Windows", false, ""},
        {"C:\\Windows/../Users", "C:\\Windows", false, ""},
        {"C:\\Windows\\x\\..\\y", "C:\\Windows", true, "y"},
        {"C:\\Users", "C:\\Windows\\..", true, "Users"},
        {"..\\a\\b", "..\\a", true, "b"},
        {"..\\b", "..\\a", false, ""},
        {"..\\..\\a\\b", "..\\a", false, ""},
        {"a\\b", "..\\a", false, ""},
        {"x", "", false, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " under " + c.folder);
        EXPECT_EQ(c.under, IsPathUnder(c.path, c.folder));
        EXPECT_EQ(c.under, IsPathUnderFolder(c.path, STR(c.folder)));
        // The rest must be emptied when the path is not under the folder, so old text would show
        // up here.
        STR rest("junk");
        EXPECT_EQ(c.under, GetPathBelow(c.path, c.folder, rest));
        EXPECT_STREQ(c.rest, rest);
    }
    EXPECT_FALSE(PathHasPrefix("C:\\x", "", 0, 0));
    // Unlike the checks above, this accepts a prefix that ends within a part: its 5 characters
    // "C:\ab" also begin "C:\abc".
    EXPECT_TRUE(PathHasPrefix("C:\\abc", "C:\\ab", 5, '\\'));
}

TEST(FileMask, MatchNameWithExtension)
{
    struct CASE {
        const char* mask;
        const char* name;
        bool matches;
    };
    // Name and extension are matched apart and without regard to case. "f*" has no extension and
    // so fits "file" but not "file.txt", whereas "*.*" also fits a name without one. A "?" at the
    // end of the name part may stand for nothing, so "ab?.txt" fits "ab.txt".
    const CASE cases[] = {
        {"*.TXT", "file.txt", true},   {"*.*", "file", true},
        {"f*", "file.txt", false},     {"ab?.txt", "ab.txt", true},
        {"ab.txt", "abc.txt", false},  {"f*", "file", true},
        {"*.*", "file.txt", true},     {"FILE.*", "file.txt", true},
        {"*.t?t", "a.txt", true},      {"*.txt", "a.doc", false},
        {"*.txt", "a", false},         {"abc", "abcd", false},
        {"a.", "a", true},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.matches, MatchNameWithExtension(c.mask, c.name)) << c.mask << " / " << c.name;

    EXPECT_STREQ("*.txt", MakeExtensionMask("txt"));
    EXPECT_STREQ("*.*", DefaultFileMask(nullptr));
    EXPECT_STREQ("*.*", DefaultFileMask(""));
    EXPECT_STREQ("a*", DefaultFileMask("a*"));
}

TEST(PathExpand, FullPathLeavesWebLocations)
{
    STR web("http://host/a/../b");
    // Success without a change: the ".." in a web location is left as it is.
    EXPECT_TRUE(ExpandFullPath(web));
    EXPECT_STREQ("http://host/a/../b", web);

    STR empty;
    EXPECT_FALSE(ExpandFullPath(empty));

    STR relative("a\\..\\b");
    EXPECT_TRUE(ExpandFullPath(relative));
    // The full path depends on the current folder, so only its start at a drive root and its last
    // two characters are checked.
    EXPECT_TRUE(IsDriveSpec(relative, false)) << relative;
    EXPECT_STREQ("\\b", relative.Right(2));
}

}  // namespace

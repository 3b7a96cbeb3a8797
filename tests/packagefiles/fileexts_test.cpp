/*
 * Checks how a file kind maps to its extension text and back, how a name is matched against a
 * kind, and how a name without an extension gets one from a mask of kinds. The matching tests work
 * on strings alone. The default-extension tests need a temporary folder, because which extension
 * is added depends on the files that already exist there.
 */
#include "packagefiles/fileexts.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FileExtensions, KindsAndTheirEntries)
{
    EXPECT_STREQ("QZC", ExtensionOfKind(FILEKIND_QZC));
    EXPECT_STREQ("HTM;HTML", ExtensionOfKind(FILEKIND_HTML));
    EXPECT_STREQ("TXT", ExtensionOfKind(FILEKIND_TXT));
    // Zero, a bit without an entry and a mask of two kinds all give an empty string, not null, so
    // a caller can use the result unchecked.
    EXPECT_STREQ("", ExtensionOfKind(0));
    EXPECT_STREQ("", ExtensionOfKind(0x200));
    EXPECT_STREQ("", ExtensionOfKind(FILEKIND_QZC | FILEKIND_QZF));

    // The match ignores case, takes either half of "HTM;HTML" and needs the whole extension:
    // "page.ht" fails. A dot in a folder name does not count.
    const struct {
        LPCSTR name;
        DWORD kind;
        bool has;
    } cases[] = {
        {"C:\\files\\picture.qzr", FILEKIND_QZR, true}, {"page.HTML", FILEKIND_HTML, true},
        {"page.htm", FILEKIND_HTML, true},              {"page.ht", FILEKIND_HTML, false},
        {"setup.qzf", FILEKIND_QZR, false},             {"C:\\dir.qzr\\file", FILEKIND_QZR, false},
        {"noextension", FILEKIND_TXT, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.has, HasExtensionOfKind(c.name, c.kind)) << c.name;
    EXPECT_TRUE(HasQZRExtension("a.QzR"));
    EXPECT_TRUE(HasQZFExtension("a.qzf"));

    // The way back compares the complete entry without regard to case, so "HTM" alone finds
    // nothing although it is half of the HTML entry.
    EXPECT_EQ(FILEKIND_QZR, KindOfExtension("qzr"));
    EXPECT_EQ(FILEKIND_HTML, KindOfExtension("htm;html"));
    EXPECT_EQ(0u, KindOfExtension("HTM"));
    EXPECT_EQ(0u, KindOfExtension(""));
}

TEST(FileExtensions, DefaultExtensionFromTheMask)
{
    TEMPFOLDER folder;
    const STR bare = folder.Path("setup").c_str();

    STR name = bare;
    // With the last argument false, only an existing file can settle the extension; with true, the
    // first kind of the mask is used when no file does.
    EXPECT_FALSE(AddDefaultExtension(name, FILEKIND_QZC | FILEKIND_QZF, false));
    EXPECT_STREQ(bare, name);
    EXPECT_TRUE(AddDefaultExtension(name, FILEKIND_QZC | FILEKIND_QZF, true));
    EXPECT_STREQ(folder.Path("setup.QZC").c_str(), name);

    folder.Write("setup.QZF", "f");
    name = bare;
    EXPECT_TRUE(AddDefaultExtension(name, FILEKIND_QZC | FILEKIND_QZF, false));
    EXPECT_STREQ(folder.Path("setup.QZF").c_str(), name);
    // Now both files exist, and QZC wins over QZF.
    folder.Write("setup.QZC", "c");
    name = bare;
    EXPECT_TRUE(AddDefaultExtension(name, FILEKIND_QZC | FILEKIND_QZF, false));
    EXPECT_STREQ(folder.Path("setup.QZC").c_str(), name);

    // A name of a kind in the mask stays, as does an existing file without one.
    name = "other.qzf";
    EXPECT_TRUE(AddDefaultExtension(name, FILEKIND_QZF, false));
    EXPECT_STREQ("other.qzf", name);
    folder.Write("plain", "p");
    name = folder.Path("plain").c_str();
    EXPECT_TRUE(AddDefaultExtension(name, FILEKIND_QZF, false));
    EXPECT_STREQ(folder.Path("plain").c_str(), name);

    name = "bad|name";
    // The character | is not allowed in Windows file names, so the name is refused before an
    // extension matters.
    EXPECT_FALSE(ValidateAndAddExtension(name, FILEKIND_QZF, true));
    name = folder.Path("good").c_str();
    // An empty mask has nothing to add, yet a valid name still succeeds unchanged.
    EXPECT_TRUE(ValidateAndAddExtension(name, 0, true));
    EXPECT_STREQ(folder.Path("good").c_str(), name);
    EXPECT_TRUE(ValidateAndAddExtension(name, FILEKIND_QZF, true));
    EXPECT_STREQ(folder.Path("good.QZF").c_str(), name);
}

} // namespace

/*
 * Checks how a path turns into the name shown to the user. The tests write Explorer's settings
 * value, ask GetFileDisplayName about a real file in a scratch folder, and expect the full path
 * only if the caller wants it and the setting allows it.
 */
#include "foundation/displayname.h"

#include "diskfixture.h"
#include "savedregvalue.h"

#include <gtest/gtest.h>

namespace {

const char CABINET_STATE[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CabinetState";

// Explorer's settings, changed by the test: byte 4, bit 0 shows full paths.
class FileDisplayName : public testing::Test {
protected:
    void ShowFullPaths(BYTE flags)
    {
        m_settings.SetBytes(REG_BINARY, {0x1c, 0x00, 0x00, 0x00, flags, 0x00, 0x00, 0x00});
    }

    TEMPFOLDER m_folder;
    SAVEDREGVALUE m_settings{HKEY_CURRENT_USER, CABINET_STATE, "Settings"};
};

TEST_F(FileDisplayName, EmptyPathGivesEmptyName)
{
    STR name("left over");
    GetFileDisplayName("", name, true);
    EXPECT_STREQ("", name);
    GetFileDisplayName(nullptr, name, false);
    EXPECT_STREQ("", name);
}

TEST_F(FileDisplayName, FullPathOnlyWhenExplorerShowsThem)
{
    const std::string path = m_folder.Write("shown.txt", "x");
    STR shortName;
    ShowFullPaths(0x00);
    // The short form is taken from the function itself, since Explorer's settings may also hide
    // the extension; the cases below compare with it.
    GetFileDisplayName(path.c_str(), shortName, false);
    ASSERT_FALSE(shortName.IsEmpty());
    EXPECT_EQ(-1, shortName.Find('\\'));
    const struct {
        BYTE flags;
        bool fullPath;
        bool expectFull;
    } cases[] = {{0x01, true, true}, {0xff, true, true}, {0x00, true, false}, {0xfe, true, false}, {0x01, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flags) << (c.fullPath ? " full" : ""));
        ShowFullPaths(c.flags);
        STR name;
        GetFileDisplayName(path.c_str(), name, c.fullPath);
        if (!c.expectFull) {
            EXPECT_STREQ(shortName, name);
            continue;
        }
        EXPECT_GT(name.GetLength(), shortName.GetLength());
        EXPECT_STREQ(shortName, name.Right(shortName.GetLength()));
        // The last backslash stands directly before the short form: with 30 characters in all and
        // 9 in the short form, its index is 20.
        EXPECT_EQ(name.GetLength() - shortName.GetLength() - 1, name.ReverseFind('\\'));
    }
}

}  // namespace

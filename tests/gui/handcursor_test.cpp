/*
 * Checks which hand cursor is chosen for a presented Windows version: the system's from NT 5.0 on,
 * the program's own before that.
 */
#include "gui/handcursor.h"

#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

namespace {

class HandCursorTest : public testing::Test {
protected:
    PRESENTEDOS m_os;
};

TEST_F(HandCursorTest, Windows2000AndLaterUseTheSystemHand)
{
    m_os.Present(VER_PLATFORM_WIN32_NT, 5, 0);
    HANDCURSOR hand;
    EXPECT_FALSE(hand.IsOwned());
    EXPECT_EQ(hand.Get(), LoadCursorA(nullptr, IDC_HAND));
}

// Cursor resource 10 is the program's 32 x 32 hand with its hot spot at the
// finger tip.
TEST_F(HandCursorTest, OlderSystemsUseTheProgramsOwnHand)
{
    for (DWORD platform : {DWORD{VER_PLATFORM_WIN32_WINDOWS}, DWORD{VER_PLATFORM_WIN32_NT}}) {
        // Presented before the HANDCURSOR is made, so that its choice sees this version.
        m_os.Present(platform, 4, 0);
        HANDCURSOR hand;
        EXPECT_TRUE(hand.IsOwned());
        ASSERT_NE(hand.Get(), nullptr);
        EXPECT_NE(hand.Get(), LoadCursorA(nullptr, IDC_HAND));
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(hand.Get(), &info));
        // False marks a cursor, not an icon.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, 6u);
        EXPECT_EQ(info.yHotspot, 0u);
        // GetIconInfo creates these bitmaps for the caller, who must delete them; a monochrome
        // cursor has no colour bitmap.
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
}

}  // namespace

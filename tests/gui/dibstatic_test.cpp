/*
 * Tests the picture control in two ways: the rectangle it reports, without a window, and the
 * pixels it paints on screen. SHOWNSTATIC puts the control in a topmost popup, a test gives it a
 * picture of 48 by 32, and PixelAt repaints the window and reads one colour back. The points lie
 * in the corner, the sun and the sky, so that a shifted or wrongly scaled picture shows.
 */
#include "gui/dibstatic.h"

#include <gtest/gtest.h>

namespace {

const DWORD SUN = 0x00D2FF;  // COLORREF of the sample's sun (255, 210, 0)
const DWORD SKY = 0xC86028;  // COLORREF of its sky (40, 96, 200)

TEST(DibStaticTest, BitmapRectIsThePicturesSizeGrownByTheInset)
{
    DIBSTATIC control;
    RECT rect;
    EXPECT_FALSE(control.GetBitmapRect(rect));
    EXPECT_TRUE(IsRectEmpty(&rect));
    ASSERT_TRUE(control.LoadBitmap(7));
    ASSERT_TRUE(control.GetBitmapRect(rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 48);
    EXPECT_EQ(rect.bottom, 32);
    control.SetInset(true);
    ASSERT_TRUE(control.GetBitmapRect(rect));
    EXPECT_EQ(rect.left, -1);
    EXPECT_EQ(rect.top, -1);
    EXPECT_EQ(rect.right, 49);
    EXPECT_EQ(rect.bottom, 33);
    // A failed load also drops the picture loaded before, so the rectangle is refused again.
    EXPECT_FALSE(control.LoadBitmap(999));
    EXPECT_FALSE(control.GetBitmapRect(rect));
}

// A window on screen holding one DIBSTATIC of the given size.
class SHOWNSTATIC {
public:
    SHOWNSTATIC(int width, int height, bool inset)
    {
        m_parent = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 20, 20, width + 20,
                                   height + 20, nullptr, nullptr, nullptr, nullptr);
        const RECT rect = {10, 10, 10 + width, 10 + height};
        m_control.SetInset(inset);
        m_control.Create("", WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(m_parent), 1004);
    }
    ~SHOWNSTATIC()
    {
        m_control.DestroyWindow();
        DestroyWindow(m_parent);
    }

    // The colour shown at x, y of the control, after it has painted.
    COLORREF PixelAt(int x, int y)
    {
        // RDW_UPDATENOW paints before the call returns, so the pixel can be read without running a
        // message loop.
        RedrawWindow(m_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const HDC dc = GetDC(m_control.m_hWnd);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(m_control.m_hWnd, dc);
        return colour;
    }

    DIBSTATIC m_control;

private:
    HWND m_parent;
};

TEST(DibStaticTest, ControlOfThePicturesSizeShowsItUnscaled)
{
    SHOWNSTATIC shown(48, 32, false);
    ASSERT_TRUE(shown.m_control.LoadBitmap(7));
    EXPECT_EQ(shown.PixelAt(0, 0), 0u);
    EXPECT_EQ(shown.PixelAt(38, 6), SUN);
    EXPECT_EQ(shown.PixelAt(3, 3), SKY);
}

TEST(DibStaticTest, InsetControlKeepsAOnePixelMargin)
{
    // One pixel larger than the picture on each side, so picture point (38, 6) shows at (39, 7).
    SHOWNSTATIC shown(50, 34, true);
    ASSERT_TRUE(shown.m_control.LoadBitmap(7));
    EXPECT_EQ(shown.PixelAt(1, 1), 0u);
    EXPECT_EQ(shown.PixelAt(39, 7), SUN);
    EXPECT_NE(shown.PixelAt(0, 0), 0u);
}

TEST(DibStaticTest, OtherSizesStretchThePicture)
{
    // Twice the picture's size: control point (77, 13) halves to picture point (38, 6), in the
    // sun.
    SHOWNSTATIC shown(96, 64, false);
    IWDIB bitmap;
    ASSERT_TRUE(bitmap.LoadResource(7));
    shown.m_control.SetBitmap(&bitmap);
    EXPECT_EQ(shown.PixelAt(77, 13), SUN);
    EXPECT_EQ(shown.PixelAt(8, 8), SKY);
    // Locals die in reverse order, so bitmap goes before shown; it is taken out of the control
    // first.
    shown.m_control.SetBitmap(nullptr);
}

}  // namespace

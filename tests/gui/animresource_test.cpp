#include "gui/avictrl.h"
#include "gui/taskresids.h"

#include <gtest/gtest.h>

namespace {

// The progress animation is our own AVI, made at build time: the system's
// animation control must be able to open and play it.
TEST(AnimationResourceTest, AnimationControlPlaysTheTaskAnimation)
{
    const HWND parent =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    AVICTRL animation;
    const RECT rect = {0, 0, 10, 10};
    ASSERT_TRUE(animation.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT, rect, CWnd::FromHandle(parent), 1000));
    EXPECT_TRUE(animation.Open(IDR_TASKANIM));
    // Without ACS_CENTER the control takes the clip's frame size.
    RECT shown;
    animation.GetWindowRect(&shown);
    EXPECT_EQ(shown.right - shown.left, 96);
    EXPECT_EQ(shown.bottom - shown.top, 40);
    EXPECT_TRUE(animation.Play(0, 0xFFFF, static_cast<UINT>(-1)));
    EXPECT_TRUE(animation.Stop());
    EXPECT_FALSE(animation.Open(IDR_TASKANIM + 1));
    animation.DestroyWindow();
    DestroyWindow(parent);
}

}  // namespace

#include "gui/taskresids.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

// The progress animation is our own AVI, made at build time: the system's
// animation control must be able to open and play it.
TEST(AnimationResourceTest, SystemAnimationControlPlaysTheTaskAnimation)
{
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_ANIMATE_CLASS};
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, module, nullptr);
    const HWND animation = CreateWindowExA(0, ANIMATE_CLASSA, "", WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT, 0, 0, 10,
                                           10, parent, nullptr, module, nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(SendMessageA(animation, ACM_OPENA, reinterpret_cast<WPARAM>(module),
                             reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(IDR_TASKANIM))));
    // Without ACS_CENTER the control takes the clip's frame size.
    RECT rect;
    GetWindowRect(animation, &rect);
    EXPECT_EQ(rect.right - rect.left, 96);
    EXPECT_EQ(rect.bottom - rect.top, 40);
    EXPECT_TRUE(SendMessageA(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1)));
    EXPECT_FALSE(SendMessageA(animation, ACM_OPENA, reinterpret_cast<WPARAM>(module),
                              reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(IDR_TASKANIM + 1))));
    DestroyWindow(parent);
}

}  // namespace

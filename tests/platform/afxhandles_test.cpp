// The scoped handle owners: each gives its handle back the one right way when
// its scope ends, a moved-from owner gives back nothing, and a popup taken
// from a menu resource outlives the bar it came from.
#include "mfc/afxhandles.h"
#include "mfc/afxres.h"
#include "tests/platform/testbars.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ScopedHandles, AGdiObjectIsDeletedAtTheEndOfItsScopeUnlessHandedOn)
{
    // Plain copies of the handles, so that the objects can be examined after their owners are
    // gone.
    HBRUSH kept = nullptr;
    HBRUSH deleted = nullptr;
    {
        CBrushHandle brush(CreateSolidBrush(RGB(1, 2, 3)));
        deleted = brush.Get();
        CBrushHandle other(CreateSolidBrush(RGB(4, 5, 6)));
        // Detach ends the ownership, so the brush survives the scope and has to be deleted by hand
        // below.
        kept = other.Detach();
        ASSERT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(deleted));
    }
    // GetObjectType gives 0 for a handle that no longer names an object.
    EXPECT_EQ(0u, GetObjectType(deleted));
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(kept));
    DeleteObject(kept);
}

TEST(ScopedHandles, AMovedOwnerDeletesOnceAndResetDeletesTheOldObject)
{
    HFONT first = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT second = CreateFontA(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    {
        CFontHandle font(first);
        CFontHandle moved(std::move(font));
        EXPECT_EQ(nullptr, font.Get());
        // Deletes first at once and takes over second, which then goes at the end of the scope.
        // The emptied font must not delete first again.
        moved.Reset(second);
        EXPECT_EQ(0u, GetObjectType(first));
        EXPECT_EQ(second, moved.Get());
    }
    EXPECT_EQ(0u, GetObjectType(second));
}

TEST(ScopedHandles, ASelectedObjectIsSelectedOutAgainAndTheDCsGoBack)
{
    HDC memoryDC = nullptr;
    {
        // A null window stands for the whole screen.
        const CClientDCHandle screen(nullptr);
        ASSERT_NE(nullptr, screen.Get());
        const CMemoryDCHandle memory(screen.Get());
        memoryDC = memory.Get();
        // Declared after the memory DC and so deleted before it. That works only because the inner
        // scope has selected the bitmap out by then: GDI does not delete a bitmap that is still
        // selected into a DC.
        const CBitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), 8, 8));
        const HGDIOBJ before = GetCurrentObject(memory.Get(), OBJ_BITMAP);
        {
            const CSelectedObject selected(memory.Get(), bitmap.Get());
            EXPECT_EQ(bitmap.Get(), GetCurrentObject(memory.Get(), OBJ_BITMAP));
        }
        EXPECT_EQ(before, GetCurrentObject(memory.Get(), OBJ_BITMAP));
        // A null object selects nothing.
        const CSelectedObject nothing(memory.Get(), nullptr);
        EXPECT_EQ(before, GetCurrentObject(memory.Get(), OBJ_BITMAP));
    }
    EXPECT_EQ(0u, GetObjectType(memoryDC));
}

TEST(ScopedHandles, APopupTakenFromAMenuResourceOutlivesItsBarWithItsTitle)
{
    HMENU handedOn = nullptr;
    {
        CPopupMenuHandle popup(GetModuleHandleA(nullptr), IDR_TEST_FRAME);
        ASSERT_NE(nullptr, popup.Get());
        EXPECT_STREQ("&Files", popup.GetTitle());
        EXPECT_EQ(static_cast<UINT>(ID_TEST_ADD), GetMenuItemID(popup.Get(), 0));
        CPopupMenuHandle moved(std::move(popup));
        EXPECT_EQ(nullptr, popup.Get());
        EXPECT_STREQ("&Files", moved.GetTitle());
        // Both owners are empty now, so the end of the scope destroys neither the popup nor
        // anything through it.
        handedOn = moved.Detach();
    }
    EXPECT_TRUE(IsMenu(handedOn));
    {
        // An owner can also adopt a bare handle, and then destroys it like one it loaded.
        const CPopupMenuHandle owned(handedOn);
    }
    EXPECT_FALSE(IsMenu(handedOn));

    const CPopupMenuHandle missing(GetModuleHandleA(nullptr), 12345);
    EXPECT_EQ(nullptr, missing.Get());
    // The title of a missing menu is an empty string, not a null pointer.
    EXPECT_STREQ("", missing.GetTitle());
}

TEST(ScopedHandles, ALoadedMenuIsDestroyedWithItsPopupsUnlessHandedOn)
{
    HMENU popup = nullptr;
    {
        const CLoadedMenu menu(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TEST_FRAME));
        // Only borrowed: the popup belongs to the bar and is destroyed along with it.
        popup = menu.GetPopup(1);
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(static_cast<UINT>(ID_VIEW_TOOLBAR), GetMenuItemID(popup, 0));
    }
    EXPECT_FALSE(IsMenu(popup));
    CLoadedMenu kept(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TEST_FRAME));
    const HMENU bar = kept.Detach();
    EXPECT_TRUE(IsMenu(bar));
    // Once detached, the bar is the caller's to destroy.
    DestroyMenu(bar);
    // A null resource name loads nothing and leaves an empty owner.
    EXPECT_EQ(nullptr, CLoadedMenu(GetModuleHandleA(nullptr), nullptr).Get());
}

} // namespace

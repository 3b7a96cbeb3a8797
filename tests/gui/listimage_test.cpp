/*
 * Checks how a list item's answer about its image becomes an image list index or an overlay
 * number, how those numbers are packed into item state bits, and who owns the image lists. The
 * item is asked for a resource, an index and an icon in turn, and ResolveListItemImage takes the
 * first answer other than -1, adding to the list where needed.
 */
#include "gui/imagelist.h"
#include "gui/listctrl.h"
#include "gui/listitem.h"
#include "tests/gui/fakeicons.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Answers one image in one form and records every question.
class IMAGEDITEM : public LISTCTRLITEM {
public:
    IMAGEDITEM(int kind, INT_PTR answer) : m_kind(kind), m_answer(answer) {}

    // Records the question before deciding, so kinds answered with -1 are counted too. The method
    // is const, which is why m_asked is mutable.
    INT_PTR GetImage(LISTCTRL*, bool, int which, int kind) const override
    {
        m_asked.emplace_back(which, kind);
        return kind == m_kind ? m_answer : -1;
    }

    mutable std::vector<std::pair<int, int>> m_asked;   // (which, kind)

private:
    int m_kind;
    INT_PTR m_answer;
};

TEST(ListItemImage, AsksTheKindsInOrderUntilOneAnswers)
{
    FAKEICONS icons;
    IMAGELIST list(true);
    // The cases share this list and depend on their order. Resource 50 takes index 0 here, 60 is
    // added as 1, the plain index 3 adds nothing, and the icon becomes 2, which makes three images
    // in the end.
    list.AddIcon(50, nullptr, false);
    const HICON icon = FAKEICONS::MakeIcon(16);
    struct CASE {
        int kind;          // the kind the item answers, -1 for none
        INT_PTR answer;
        int image;         // the resolved image
        size_t asked;      // how many kinds were asked
    } cases[] = {
        {-1, 0, -1, 3},
        {LISTIMAGEKIND_RESOURCE, 50, 0, 1},      // the cached index
        {LISTIMAGEKIND_RESOURCE, 60, 1, 1},      // loaded and added
        {LISTIMAGEKIND_INDEX, 3, 3, 2},          // used as it is
        {LISTIMAGEKIND_ICON, reinterpret_cast<INT_PTR>(icon), 2, 3},   // added uncached
    };
    for (const CASE& c : cases) {
        const IMAGEDITEM item(c.kind, c.answer);
        EXPECT_EQ(c.image, ResolveListItemImage(item, nullptr, list, true, LISTIMAGE_ITEM)) << c.kind;
        ASSERT_EQ(c.asked, item.m_asked.size()) << c.kind;
        // The kinds are numbered from 0 in the order they are asked, so the loop counter doubles
        // as the expected kind.
        for (size_t i = 0; i < c.asked; ++i)
            EXPECT_EQ(std::make_pair(static_cast<int>(LISTIMAGE_ITEM), static_cast<int>(i)), item.m_asked[i]);
    }
    EXPECT_EQ(3, list.GetImageCount());
    DestroyIcon(icon);
}

// Resource 70 becomes overlay 1, and asking again returns the same number without registering it
// twice. A plain number passes through unchanged and registers nothing, so the count stays at 1.
TEST(ListItemImage, OverlaysResolveToOverlayNumbers)
{
    FAKEICONS icons;
    IMAGELIST list(true);
    const IMAGEDITEM byResource(LISTIMAGEKIND_RESOURCE, 70);
    const IMAGEDITEM byNumber(LISTIMAGEKIND_INDEX, 2);

    EXPECT_EQ(1, ResolveListItemImage(byResource, nullptr, list, true, LISTIMAGE_OVERLAY));
    EXPECT_EQ(1, ResolveListItemImage(byResource, nullptr, list, true, LISTIMAGE_OVERLAY));
    EXPECT_EQ(2, ResolveListItemImage(byNumber, nullptr, list, true, LISTIMAGE_OVERLAY));
    EXPECT_EQ(1, list.GetCache().GetOverlayCount());
}

// A list in a dialog is destroyed before its wrapper: the wrapper's image
// lists outlive the control and are destroyed once, with the wrapper.
TEST(ListItemImage, TheWrappersListsOutliveItsControl)
{
    FAKEICONS icons;
    // Without LVS_SHAREIMAGELISTS a list view destroys its image lists along with itself, so the
    // wrapper has to prevent that for a control created like this one.
    const HWND control = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP | LVS_REPORT, 0, 0, 100, 100, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, control);
    LISTCTRL list(LISTCTRL::WINDOWOWNER::DIALOG);
    ASSERT_TRUE(list.SubclassWindow(control));
    EXPECT_EQ(0, list.AddIcon(50, nullptr, false));
    // The handle must be fetched while the control still exists to be asked.
    const HIMAGELIST images = ListView_GetImageList(control, LVSIL_SMALL);
    ASSERT_NE(nullptr, images);
    DestroyWindow(control);
    EXPECT_EQ(1, ImageList_GetImageCount(images)) << "the control destroyed a list it does not own";
}

// State images count from 1 and sit in bits 12 to 15: image 4 gives 5 << 12 = 0x5000. Overlays
// keep their number in bits 8 to 11: 4 << 8 = 0x0400. Image -1 sets no bits, and 14 is the highest
// image whose state still fits.
TEST(ListItemImage, StateAndOverlayEncodings)
{
    struct CASE {
        int image;
        UINT state;
        UINT overlay;
    } cases[] = {
        {-1, 0, 0},
        {0, INDEXTOSTATEIMAGEMASK(1), 0},
        {1, INDEXTOSTATEIMAGEMASK(2), INDEXTOOVERLAYMASK(1)},
        {4, 0x5000, 0x0400},
        {14, INDEXTOSTATEIMAGEMASK(15), INDEXTOOVERLAYMASK(14)},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.state, StateImageState(c.image)) << c.image;
        EXPECT_EQ(c.overlay, OverlayImageState(c.image)) << c.image;
    }
    EXPECT_EQ(static_cast<UINT>(LVIS_STATEIMAGEMASK), STATE_IMAGE_MASK);
    EXPECT_EQ(static_cast<UINT>(LVIS_OVERLAYMASK), OVERLAY_IMAGE_MASK);
}

} // namespace

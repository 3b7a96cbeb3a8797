/*
 * Checks an image list that remembers icons by resource id and by kind, plain or overlay, so that
 * each is loaded once per list. Every test first makes a FAKEICONS, whose s_loads records each
 * load as an id with a size. AddIcon answers an image index for a plain icon, an overlay number
 * for an overlay and -1 for none.
 */
#include "gui/imagelist.h"
#include "tests/gui/fakeicons.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(IconCache, LoadsEachIconOnceAtTheListsSize)
{
    FAKEICONS icons;
    IMAGELIST small(true);
    IMAGELIST large(false);

    const int first = small.AddIcon(10, nullptr, false);
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, small.AddIcon(20, nullptr, false));
    EXPECT_EQ(first, small.AddIcon(10, nullptr, false));
    EXPECT_EQ(0, large.AddIcon(10, nullptr, false));

    // The repeated request for icon 10 is missing here because the small list answered it from its
    // cache. The large list has a cache of its own and loads the icon again at 32.
    const std::vector<std::pair<UINT, int>> expected = {{10, 16}, {20, 16}, {10, 32}};
    EXPECT_EQ(expected, FAKEICONS::s_loads);
    EXPECT_EQ(2, small.GetImageCount());
    EXPECT_EQ(16, small.GetIconSize());
    EXPECT_EQ(32, large.GetIconSize());
}

TEST(IconCache, AMissingIconIsRememberedAsNone)
{
    FAKEICONS icons;
    IMAGELIST list(true);

    EXPECT_EQ(-1, list.AddIcon(MISSING_ICON, nullptr, false));
    // The failure itself is cached, so a second request does not try to load again.
    EXPECT_EQ(-1, list.AddIcon(MISSING_ICON, nullptr, false));
    EXPECT_EQ(1u, FAKEICONS::s_loads.size());
    EXPECT_EQ(0, list.GetImageCount());
}

TEST(IconCache, OverlaysAreNumberedUpToFour)
{
    FAKEICONS icons;
    IMAGELIST list(true);

    for (UINT id = 1; id <= 4; ++id)
        EXPECT_EQ(static_cast<int>(id), list.AddIcon(100 + id, nullptr, true));
    // A fifth overlay finds no free number. It is loaded once and then remembered as none, which
    // gives five loads in all.
    EXPECT_EQ(-1, list.AddIcon(105, nullptr, true));
    EXPECT_EQ(-1, list.AddIcon(105, nullptr, true));
    EXPECT_EQ(2, list.AddIcon(102, nullptr, true));
    EXPECT_EQ(4, list.GetCache().GetOverlayCount());
    EXPECT_EQ(5u, FAKEICONS::s_loads.size());

    // The same resource as a plain icon is an entry of its own.
    EXPECT_EQ(5, list.AddIcon(101, nullptr, false));
}

TEST(IconCache, KeepsPlainIconsFirstThenOverlaysByUnsignedId)
{
    FAKEICONS icons;
    IMAGELIST list(true);
    list.AddIcon(7, nullptr, true);
    list.AddIcon(0x80000000u, nullptr, false);
    list.AddIcon(3, nullptr, true);
    list.AddIcon(5, nullptr, false);

    const ICONINDICES& cache = list.GetCache();
    ASSERT_EQ(4u, cache.size());
    // Compared as signed numbers, 0x80000000 would be negative and come before 5.
    const UINT ids[] = {5, 0x80000000u, 3, 7};
    const BYTE overlays[] = {0, 0, 1, 1};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(ids[i], cache.GetAt(i).id) << i;
        EXPECT_EQ(overlays[i], cache.GetAt(i).overlay) << i;
    }
}

TEST(IconCache, AGivenIconWithoutIdIsAddedEveryTime)
{
    FAKEICONS icons;
    IMAGELIST list(true);
    const HICON icon = FAKEICONS::MakeIcon(16);

    // Id 0 cannot serve as a key, so the same icon is added again and nothing enters the cache.
    EXPECT_EQ(0, list.AddIcon(0, icon, false));
    EXPECT_EQ(1, list.AddIcon(0, icon, false));
    // This 1 is the first overlay number, not an image index.
    EXPECT_EQ(1, list.AddIcon(0, icon, true));
    // With neither an id nor an icon there is nothing to add.
    EXPECT_EQ(-1, list.AddIcon(0, nullptr, false));
    EXPECT_EQ(0u, list.GetCache().size());
    EXPECT_TRUE(FAKEICONS::s_loads.empty());
    DestroyIcon(icon);
}

TEST(ImageList, SetOverlayAnswersTheNumberOrNone)
{
    FAKEICONS icons;
    IMAGELIST list(true);
    list.AddIcon(1, nullptr, false);

    EXPECT_EQ(3, list.SetOverlay(0, 3));
    EXPECT_EQ(-1, list.SetOverlay(-1, 3));
}

} // namespace

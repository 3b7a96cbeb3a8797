/*
 * Drives the list and tree wrappers inside a real frame window and checks their sorting,
 * selection, images and object lifetimes. Each test gets a fresh frame from the fixture, fills one
 * of its views with heap-allocated rows or nodes and then acts on it by header clicks,
 * notifications or direct calls. Rows and nodes hold a COUNTED member, so one shared counter tells
 * how many item objects exist. The tests hand the objects over and do not delete them: the views
 * must do that, and the fixture expects a count of zero once the frame is gone.
 */
#include "tests/gui/fakeicons.h"
#include "tests/gui/wrapperframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The zero padding makes text order equal number order up to 99999, which the sort checks rely on:
// 2 gives "file00002.dll", ahead of "file00010.dll".
std::string Name(int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "file%05d.dll", number);
    return text;
}

class TreeAndList : public testing::Test {
protected:
    void SetUp() override
    {
        // The counter is static and outlives a test, so objects leaked by an earlier test would
        // otherwise be counted here as well.
        COUNTED::s_alive = 0;
        m_frame = WRAPPERFRAME::Make();
        ASSERT_NE(nullptr, m_frame);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the frame can be null
        // here.
        if (m_frame)
            m_frame->DestroyWindow();
        // Nothing here deletes the frame object: destroying its window must do that too, and this
        // count shows whether it did.
        EXPECT_EQ(0, WRAPPERFRAME::s_alive);
        EXPECT_EQ(0, COUNTED::s_alive) << "item objects leaked";
    }

    // Row names in shown order.
    static std::vector<std::string> Shown(const LISTCTRL& list)
    {
        std::vector<std::string> names;
        // The unchecked cast holds because these tests insert FILEROW objects or a class derived
        // from it.
        for (int index = 0; index < list.GetItemCount(); ++index)
            names.push_back(static_cast<const FILEROW*>(list.GetItemObject(index))->m_name);
        return names;
    }

    // A left click on the header of column, as the header reports it.
    static void ClickHeader(LISTCTRL& list, int column)
    {
        const HWND header = list.GetHeaderCtrl();
        RECT rect;
        ::SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
        // The middle of the header item keeps the press away from the dividers, where it would
        // start a column resize instead of a click.
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::SendMessageA(header, WM_LBUTTONUP, 0, point);
    }

    WRAPPERFRAME* m_frame = nullptr;
};

TEST_F(TreeAndList, TenThousandRowsSortByHeaderClicksAndGoWithTheWindow)
{
    FILELIST& list = *m_frame->Files();
    std::vector<int> order(10000);
    for (int i = 0; i < 10000; ++i)
        order[i] = i;
    // A fixed seed repeats the same order from run to run, so a failure can be reproduced.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    // The first pair that differs decides whether the rows count as ascending.
    if (order[0] < order[1])
        std::swap(order[0], order[1]);
    // Redrawing is off while the rows go in, so that the list does not repaint for 10000 single
    // insertions.
    list.SetRedraw(FALSE);
    for (int number : order)
        ASSERT_TRUE(list.InsertItem(new FILEROW(Name(number), number % 2 ? "odd" : "even"), false, nullptr));
    list.SetRedraw(TRUE);
    EXPECT_EQ(10000, list.GetItemCount());
    EXPECT_EQ(10000, COUNTED::s_alive);

    // The swap above left the first pair descending, so this first click must sort ascending; rows
    // that counted as ascending already would be turned round instead.
    ClickHeader(list, 0);
    std::vector<std::string> names = Shown(list);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(list.IsSortAscending());

    ClickHeader(list, 0);   // already ascending: now descending
    names = Shown(list);
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend()));
    EXPECT_FALSE(list.IsSortAscending());

    ClickHeader(list, 1);   // by kind, equal kinds by name ascending
    names = Shown(list);
    // "even" sorts before "odd", so the 5000 even files take rows 0 to 4999: row 1 is file 2, row
    // 5000 is file 1 and the last row is file 9999.
    EXPECT_EQ(Name(0), names.front());
    EXPECT_EQ(Name(2), names[1]);
    EXPECT_EQ(Name(1), names[5000]);
    EXPECT_EQ(Name(9999), names.back());
    EXPECT_EQ(1, list.GetSortColumn());
}

TEST_F(TreeAndList, AThousandTreeItemsSortOnExpandAndGoWithTheWindow)
{
    FILETREE& tree = *m_frame->Tree();
    HTREEITEM first = nullptr;
    for (int folder = 0; folder < 100; ++folder) {
        const HTREEITEM parent = tree.InsertItem(TVI_ROOT, new FILENODE(Name(folder)));
        ASSERT_NE(nullptr, parent);
        if (!first)
            first = parent;
        // The files go in from 9 down to 1, so file 1 can become the first child just by sorting.
        for (int file = 9; file > 0; --file)
            ASSERT_NE(nullptr, tree.InsertItem(parent, new FILENODE(Name(file))));
    }
    // 100 folders with 9 files each: 100 + 900 = 1000.
    EXPECT_EQ(1000u, tree.GetCount());
    EXPECT_EQ(1000, COUNTED::s_alive);

    STR text;
    tree.GetItemText(first, text);
    EXPECT_STREQ(Name(0).c_str(), text);
    EXPECT_EQ(first, tree.GetItemObject(first)->m_hItem);

    // The notification is made by hand and given straight to the handler, so the check covers the
    // sort that comes with expanding and needs no mouse or keyboard input.
    NMTREEVIEWA expanding = {};
    expanding.hdr.code = TVN_ITEMEXPANDINGA;
    expanding.action = TVE_EXPAND;
    expanding.itemNew.hItem = first;
    tree.OnItemExpanding(&expanding.hdr, 0);
    tree.GetItemText(tree.GetChildItem(first), text);
    EXPECT_STREQ(Name(1).c_str(), text);

    ASSERT_TRUE(tree.SelectItem(first));
    EXPECT_EQ(tree.GetItemObject(first), tree.GetSelectedObject());

    // The folder takes its 9 files with it, so 1000 - 10 = 990 objects remain.
    tree.DeleteItem(first);
    EXPECT_EQ(990, COUNTED::s_alive);
}

TEST_F(TreeAndList, DeletingRowsDeletesTheirObjects)
{
    FILELIST& list = *m_frame->Details();
    for (int i = 0; i < 5; ++i)
        list.InsertItem(new FILEROW(Name(i), "x"), true, nullptr);
    EXPECT_TRUE(list.DeleteItem(2));
    // Four rows are left, so index 7 is past the end: the call must report failure and delete no
    // object.
    EXPECT_FALSE(list.DeleteItem(7));
    EXPECT_EQ(4, COUNTED::s_alive);
    EXPECT_EQ(4u, list.GetItems().size());
    list.DeleteAllItems();
    EXPECT_EQ(0, COUNTED::s_alive);
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(TreeAndList, ARightClickSelectsTheRowUnderTheCursorAlone)
{
    FILELIST& list = *m_frame->Files();
    for (int i = 0; i < 5; ++i)
        list.InsertItem(new FILEROW(Name(i), "x"), false, nullptr);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Two selected rows are no single selection, which is reported as -1 like an empty one would
    // have to be told apart from a row index.
    EXPECT_EQ(-1, list.GetSingleSelection());

    RECT row;
    list.GetItemRect(3, &row, LVIR_SELECTBOUNDS);
    POINT point = {row.left + 20, (row.top + row.bottom) / 2};
    // HitTest is given screen coordinates in this test, and so is SetCursorPos, hence the
    // conversion.
    list.ClientToScreen(&point);
    ASSERT_EQ(3, list.HitTest(&point));
    ::SetCursorPos(point.x, point.y);
    NMITEMACTIVATE click = {};
    click.hdr = {list.m_hWnd, static_cast<UINT_PTR>(list.GetDlgCtrlID()), static_cast<UINT>(NM_RCLICK)};
    click.iItem = 3;
    // The notification goes to the list's parent, as the control itself would send it, so the way
    // from the parent back to the wrapper is tested too.
    list.GetParent()->SendMessage(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(3, list.GetSingleSelection());

    // The frame is created at 20, 20, so the corner of the screen lies outside the list.
    POINT nowhere = {0, 0};
    EXPECT_EQ(-1, list.HitTest(&nowhere));
}

// An item with a state image and an overlay while it has them.
class MARKEDROW : public FILEROW {
public:
    MARKEDROW() : FILEROW("marked", "x") {}
    // The state image is answered as an index, the overlay and the item image as resource numbers;
    // any other question gets -1 for no image.
    INT_PTR GetImage(LISTCTRL*, bool, int which, int kind) const override
    {
        if (which == LISTIMAGE_STATE && kind == LISTIMAGEKIND_INDEX)
            return m_state;
        if (which == LISTIMAGE_OVERLAY && kind == LISTIMAGEKIND_RESOURCE)
            return m_overlayIcon;
        if (which == LISTIMAGE_ITEM && kind == LISTIMAGEKIND_RESOURCE)
            return 20;
        return -1;
    }
    int m_state = 2;
    INT_PTR m_overlayIcon = 30;
};

TEST_F(TreeAndList, StateAndOverlayImagesAreEncodedInTheItemState)
{
    FAKEICONS icons;
    FILELIST& list = *m_frame->Details();
    MARKEDROW* row = new MARKEDROW;
    int index = -1;
    ASSERT_TRUE(list.InsertItem(row, false, &index));
    // The item state counts state images from one, with zero for none, so the row's index 2 is
    // stored as 3.
    EXPECT_EQ(static_cast<UINT>(INDEXTOSTATEIMAGEMASK(3)), list.GetItemState(index, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(static_cast<UINT>(INDEXTOOVERLAYMASK(1)), list.GetItemState(index, LVIS_OVERLAYMASK));
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    ::SendMessageA(list.m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(0, item.iImage);

    row->m_state = -1;
    row->m_overlayIcon = -1;
    // Changing the fields alone does not reach the control; the update must ask the row again and
    // clear both parts of the state.
    list.UpdateItem(index);
    EXPECT_EQ(0u, list.GetItemState(index, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(0u, list.GetItemState(index, LVIS_OVERLAYMASK));
}

} // namespace

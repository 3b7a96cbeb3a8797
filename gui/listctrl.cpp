/*
 * Shows row objects in a list-view control. Each row's lParam points to a LISTCTRLITEM owned by
 * m_items, so control and array must gain and lose rows together. Inserting and updating share the
 * helpers that pull texts and pictures out of the object. Columns come from GetColumn and must
 * exist before a row's further texts are set. Sorting gives the control a callback that leads back
 * to CompareItems, and image lists are made on first use or borrowed through ShareImages.
 */
#include "gui/listctrl.h"

#include "gui/listsort.h"
#include "gui/resids.h"

#include "foundation/resstr.h"

#include <climits>

namespace {

// Column 0 texts on their way to the control; one buffer for every list, as
// every list lives on the GUI thread.
STR g_itemText;

} // namespace

IMPLEMENT_DYNCREATE(LISTCTRL, CListCtrl)

BEGIN_MESSAGE_MAP(LISTCTRL, CListCtrl)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
    ON_WM_DESTROY()
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClickNotify)
    ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItems)
END_MESSAGE_MAP()

LISTCTRL::LISTCTRL(WINDOWOWNER owner) : m_ownWindow(owner == WINDOWOWNER::WRAPPER ? 1 : 0) {}

LISTCTRL::~LISTCTRL()
{
    // m_sharedImages is left out: it is only borrowed, and its owner must keep it alive as long as
    // this list uses it.
    delete m_smallImages;
    delete m_largeImages;
    delete m_stateImages;
}

IMAGELIST& LISTCTRL::GetImages(int which)
{
    // One shared list serves as both small and state list; m_sharedAttached keeps bit 1 for the
    // first role and bit 2 for the second. Without a window no bit is set, so a later request
    // still attaches it. Large icons stay in a list of their own.
    if (m_sharedImages && which != LVSIL_NORMAL) {
        // Set once: setting a state list again lays the whole control out
        // again, and the control need not answer the handle it was given.
        const BYTE attached = which == LVSIL_STATE ? 2 : 1;
        if (m_hWnd && !(m_sharedAttached & attached)) {
            SetImageList(m_sharedImages->GetSafeHandle(), which);
            m_sharedAttached |= attached;
        }
        return *m_sharedImages;
    }
    // images refers to the member pointer itself, so the list made below is kept for the next
    // call.
    IMAGELIST*& images = which == LVSIL_NORMAL ? m_largeImages : which == LVSIL_STATE ? m_stateImages : m_smallImages;
    if (!images) {
        images = new IMAGELIST(which != LVSIL_NORMAL);
        if (m_hWnd) {
            KeepImagesWithControl();
            SetImageList(images->GetSafeHandle(), which);
        }
    }
    return *images;
}

// Without this style the control destroys its image lists along with itself, and the IMAGELIST
// objects would be left with dead handles.
void LISTCTRL::KeepImagesWithControl()
{
    ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | LVS_SHAREIMAGELISTS);
}

bool LISTCTRL::IsIconView() const
{
    return (::GetWindowLongA(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON;
}

void LISTCTRL::ShareImages(IMAGELIST& images)
{
    m_sharedImages = &images;
    if (!m_hWnd) {
        // PreCreateWindow takes 0 to mean the default style. The default bits therefore go in
        // first, or the sharing bit alone would count as the whole style.
        m_style = (m_style ? m_style : static_cast<int>(DEFAULT_STYLE)) | LVS_SHAREIMAGELISTS;
        return;
    }
    KeepImagesWithControl();
    // Both calls are made for their side effect, attaching the shared list in each of its roles.
    GetImages(LVSIL_SMALL);
    GetImages(LVSIL_STATE);
}

int LISTCTRL::AddIcon(UINT id, HICON icon, bool overlay)
{
    // The index returned is valid only in the list of the current view; the same id may have
    // another index in the other list.
    return GetImages(IsIconView() ? LVSIL_NORMAL : LVSIL_SMALL).AddIcon(id, icon, overlay);
}

bool LISTCTRL::GetColumn(int index, int& format, int& width, STR& title)
{
    // The false answer past the last column is what ends the loop in ResetColumns.
    if (index != 0)
        return false;
    format = LVCFMT_LEFT;
    width = 200;
    title = ARESSTR(IDS_NAME_COLUMN);
    return true;
}

void LISTCTRL::ResetColumns()
{
    while (DeleteColumn(0)) {
    }
    m_columnCount = 0;
    int format = 0;
    int width = 0;
    STR title;
    // m_columnCount is both the next index to ask for and the number inserted so far. With three
    // columns GetColumn is asked for 0, 1, 2 and 3, and its refusal of 3 leaves the count at 3.
    while (GetColumn(m_columnCount, format, width, title)) {
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = format;
        column.cx = width;
        column.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(title));
        column.iSubItem = m_columnCount;
        if (InsertColumn(m_columnCount, &column) < 0)
            break;
        ++m_columnCount;
    }
}

void LISTCTRL::PrepareItem(LVITEMA& item, const LISTCTRLITEM& object, bool small, bool update)
{
    // item.pszText will point into this string after the method returns, so it cannot be a local.
    // The caller must hand item to the control before the next PrepareItem overwrites the text.
    object.GetColumnText(g_itemText, 0, this);
    // A new row can go without an empty text, but an updated one must send it to replace the old
    // text.
    if (!g_itemText.IsEmpty() || update) {
        item.mask |= LVIF_TEXT;
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(g_itemText));
    }
    item.mask |= LVIF_IMAGE;
    item.iImage = ResolveListItemImage(object, this, GetImages(small ? LVSIL_SMALL : LVSIL_NORMAL), small,
                                       LISTIMAGE_ITEM);
    const int state = ResolveListItemImage(object, this, GetImages(LVSIL_STATE), true, LISTIMAGE_STATE);
    // An updated row that already shows a state picture sends its state even when none resolves
    // now; a new row has nothing to replace.
    const bool hadState = update && (GetItemState(item.iItem, STATE_IMAGE_MASK) & STATE_IMAGE_MASK) != 0;
    if (state >= 0 || hadState) {
        item.mask |= LVIF_STATE;
        item.state = StateImageState(state);
        item.stateMask = STATE_IMAGE_MASK;
    }
}

void LISTCTRL::SetColumnTexts(int index, const LISTCTRLITEM& object)
{
    // Bounded by the columns there are: an item that claims texts for every
    // column would otherwise be asked for ever.
    STR text;
    for (int column = 1; column < m_columnCount && object.GetColumnText(text, column, this); ++column)
        SetItemText(index, column, text);
}

void LISTCTRL::SetOverlay(int index, const LISTCTRLITEM& object, bool small, bool clear)
{
    const int overlay = ResolveListItemImage(object, this, GetImages(small ? LVSIL_SMALL : LVSIL_NORMAL), small,
                                             LISTIMAGE_OVERLAY);
    // Inserting passes clear as false, since a new row has no overlay yet. Updates pass true, so a
    // negative result is sent as well.
    if (overlay >= 0 || clear)
        CListCtrl::SetItemState(index, OverlayImageState(overlay), OVERLAY_IMAGE_MASK);
}

bool LISTCTRL::InsertItem(LISTCTRLITEM* object, bool ensureVisible, int* index)
{
    if (index)
        *index = -1;
    if (!object)
        return false;
    const bool small = !IsIconView();
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = INT_MAX;   // past the last row: appended
    item.lParam = reinterpret_cast<LPARAM>(object);
    PrepareItem(item, *object, small, false);
    const int inserted = CListCtrl::InsertItem(&item);
    // The list takes object over even on failure, so the caller must not use or delete it after a
    // false return.
    if (inserted < 0) {
        delete object;
        return false;
    }
    // Doubling (in whole grow steps) keeps filling a list of many rows linear.
    if (m_items.size() + 1 >= m_items.capacity())
        m_items.GrowTo(m_items.capacity() * 2);
    m_items.Add(object);
    // The returned index is used from here on, since INT_MAX only asked for a place at the end.
    SetColumnTexts(inserted, *object);
    SetOverlay(inserted, *object, small, false);
    if (ensureVisible)
        EnsureVisible(inserted, FALSE);
    if (index)
        *index = inserted;
    return true;
}

bool LISTCTRL::DeleteItem(int index)
{
    LISTCTRLITEM* object = GetItemObject(index);
    if (!object)
        return false;
    // The row goes while its object is still alive, so the control never holds a pointer to a
    // deleted object.
    CListCtrl::DeleteItem(index);
    // Sorting moves rows but not m_items, so the row index cannot be used here and the object is
    // looked up instead.
    m_items.RemoveAt(m_items.IndexOf(object), DELETE_ELEMENTS);
    return true;
}

void LISTCTRL::DeleteAllItems()
{
    if (m_hWnd)
        CListCtrl::DeleteAllItems();
    m_items.RemoveAll(DELETE_ELEMENTS);
}

void LISTCTRL::UpdateItem(int index)
{
    LISTCTRLITEM* object = GetItemObject(index);
    if (!object)
        return;
    // The object updates before its texts and pictures are read, so whatever it changes shows in
    // this same pass.
    object->Update(this);
    LVITEMA item = {};
    item.iItem = index;
    const bool small = !IsIconView();
    PrepareItem(item, *object, small, true);
    SetItem(&item);
    Update(index);
    SetColumnTexts(index, *object);
    SetOverlay(index, *object, small, true);
}

void LISTCTRL::RefreshItem(int index)
{
    const LISTCTRLITEM* object = GetItemObject(index);
    if (!object)
        return;
    LVITEMA item = {};
    item.iItem = index;
    PrepareItem(item, *object, !IsIconView(), true);
    // PrepareItem also fills in the text, which is dropped here: only the image and state are
    // sent, while texts and overlay stay as they are.
    item.mask &= ~LVIF_TEXT;
    SetItem(&item);
}

void LISTCTRL::UpdateItemState(int index)
{
    const LISTCTRLITEM* object = GetItemObject(index);
    if (!object)
        return;
    const int state = ResolveListItemImage(*object, this, GetImages(LVSIL_STATE), true, LISTIMAGE_STATE);
    CListCtrl::SetItemState(index, StateImageState(state), STATE_IMAGE_MASK);
    SetOverlay(index, *object, !IsIconView(), true);
}

LISTCTRLITEM* LISTCTRL::GetItemObject(int index) const
{
    // A failed search yields -1, which gives null here, so results of HitTest or
    // GetSingleSelection can be passed straight in.
    if (index < 0 || !m_hWnd)
        return nullptr;
    return reinterpret_cast<LISTCTRLITEM*>(GetItemData(index));
}

int LISTCTRL::GetFirstSelected() const
{
    return GetNextItem(-1, LVNI_SELECTED);
}

int LISTCTRL::GetSingleSelection() const
{
    return GetSelectedCount() == 1 ? GetFirstSelected() : -1;
}

bool LISTCTRL::IsSelected(int index) const
{
    return index >= 0 && (GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

BOOL LISTCTRL::SetItemState(int index, UINT state, UINT mask)
{
    // The control takes -1 to mean every row. Refusing it keeps a failed lookup from changing the
    // whole list; SelectOnly calls the base class because it wants that meaning.
    return index == -1 ? FALSE : CListCtrl::SetItemState(index, state, mask);
}

void LISTCTRL::SelectOnly(int index)
{
    // This clears every row first, so a negative index leaves nothing selected.
    CListCtrl::SetItemState(-1, 0, LVIS_SELECTED);
    if (index >= 0)
        CListCtrl::SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int LISTCTRL::HitTest(const POINT* point) const
{
    // point is in screen coordinates, and null means the mouse position. Rows are tried in turn
    // against the bounds of their icon and label, so a point beside them gives -1.
    POINT where;
    if (point)
        where = *point;
    else
        ::GetCursorPos(&where);
    ::ScreenToClient(m_hWnd, &where);
    const int count = GetItemCount();
    for (int index = 0; index < count; ++index) {
        RECT bounds;
        if (GetItemRect(index, &bounds, LVIR_SELECTBOUNDS) && ::PtInRect(&bounds, where))
            return index;
    }
    return -1;
}

int LISTCTRL::CompareItems(int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2)
{
    return CompareListItems(column, item1, item2, this);
}

int LISTCTRL::CompareThroughList(void* list, int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2)
{
    // list is the this pointer that SortItems and OnHeaderClick pass along, which lets a plain
    // function pointer reach the list's own CompareItems.
    return static_cast<LISTCTRL*>(list)->CompareItems(column, item1, item2);
}

int CALLBACK LISTCTRL::CompareCallback(LPARAM item1, LPARAM item2, LPARAM sort)
{
    return reinterpret_cast<const LISTSORT*>(sort)->Order(reinterpret_cast<const LISTCTRLITEM*>(item1),
                                                            reinterpret_cast<const LISTCTRLITEM*>(item2));
}

void LISTCTRL::SortItems(int column, bool ascending)
{
    // With fewer than two rows AfterSort is not called either.
    if (GetItemCount() < 2)
        return;
    // A local is enough, as the control finishes sorting before the call returns. CompareCallback
    // gets its address as the third argument and the lParam values of two rows as the others.
    const LISTSORT sort = {&CompareThroughList, this, column, ascending};
    CListCtrl::SortItems(&CompareCallback, reinterpret_cast<DWORD_PTR>(&sort));
    AfterSort(column, ascending);
}

void LISTCTRL::AfterSort(int, bool) {}

std::vector<const LISTCTRLITEM*> LISTCTRL::ShownOrder() const
{
    std::vector<const LISTCTRLITEM*> items;
    const int count = GetItemCount();
    items.reserve(count);
    for (int index = 0; index < count; ++index)
        items.push_back(GetItemObject(index));
    return items;
}

void LISTCTRL::OnHeaderClick(int column)
{
    m_sortColumn = column;
    // The direction follows the rows as shown, not the previous click: a, b, c is already
    // ascending and turns to c, b, a, while b, a, c becomes a, b, c.
    m_sortAscending = IsAscendingBy(ShownOrder(), &CompareThroughList, this, column) ? 0 : 1;
    // A column beyond the known ones falls back to the first, ascending.
    if (m_sortColumn >= m_columnCount) {
        m_sortColumn = 0;
        m_sortAscending = 1;
    }
    SortItems(m_sortColumn, m_sortAscending != 0);
}

BOOL LISTCTRL::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // The header may send either the ANSI or the Unicode code. Only iItem and iButton are read,
    // and they lie at the same place in both structures.
    const bool itemClick = header->code == HDN_ITEMCLICKA || header->code == HDN_ITEMCLICKW;
    if (!itemClick || header->hwndFrom != GetHeaderCtrl())
        return CListCtrl::OnNotify(wParam, lParam, result);
    const NMHEADERA* click = reinterpret_cast<const NMHEADERA*>(lParam);
    // Button 0 is the left one; clicks with other buttons are consumed without sorting.
    if (click->iButton == 0)
        OnHeaderClick(click->iItem);
    *result = 0;
    return TRUE;
}

void LISTCTRL::OnRightClick()
{
    const int index = HitTest(nullptr);
    // A right click inside a selection keeps all of it. On an unselected row it selects that row
    // alone, and on empty space, where index is -1, it clears the selection.
    if (index == -1 || !IsSelected(index))
        SelectOnly(index);
}

void LISTCTRL::OnDeleteAllItems(NMHDR*, LRESULT* result)
{
    // The row objects go with m_items; a notification for each row deleted
    // would only travel up to the frame and back.
    *result = TRUE;
}

void LISTCTRL::OnRightClickNotify(NMHDR*, LRESULT* result)
{
    OnRightClick();
    *result = 0;
}

BOOL LISTCTRL::PreCreateWindow(CREATESTRUCT& cs)
{
    // This replaces whatever style the creator passed, so a style has to be set through m_style
    // before the window is made.
    cs.style = m_style ? static_cast<DWORD>(m_style) : DEFAULT_STYLE;
    if (m_ownWindow)
        cs.lpszClass = WC_LISTVIEWA;
    return CListCtrl::PreCreateWindow(cs);
}

void LISTCTRL::PostNcDestroy()
{
    CListCtrl::PostNcDestroy();
    // A list that owns its window must come from new and cannot be touched after this point.
    // Others are left to whoever holds them.
    if (m_ownWindow)
        delete this;
}

void LISTCTRL::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    ResetColumns();
    // A list with its own window leaves drops to OnInitialUpdate.
    if (!m_ownWindow)
        EnableDrop(m_hWnd);
}

LRESULT LISTCTRL::OnInitialUpdate(WPARAM, LPARAM)
{
    // While MFC creates a window, PreSubclassWindow runs before the control has handled WM_CREATE,
    // so the columns are built again here.
    ResetColumns();
    EnableDrop(m_hWnd);
    return 0;
}

void LISTCTRL::OnDestroy()
{
    // Drops end while the window handle is still valid; Default then passes WM_DESTROY on to the
    // control.
    DisableDrop();
    Default();
}

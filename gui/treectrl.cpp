/*
 * Ties a program object to each inserted tree item by passing its pointer as the item's lParam;
 * lookup, sorting and deletion all work from that value. Insertion asks the object for its text
 * and icons, and the control's delete notification frees it. A flag fixed at construction decides
 * whether the wrapper creates its own tree window and dies with it, or wraps a control and leaves
 * its own lifetime to others.
 */
#include "gui/treectrl.h"

namespace {

// What TVM_SORTCHILDRENCB hands its callback.
struct TREESORT {
    TREECTRL* tree;
    LPARAM value;
};

} // namespace

void TREEVIEWITEM::GetText(STR& text) const
{
    text.Empty();
}

IMPLEMENT_DYNCREATE(TREECTRL, CTreeCtrl)

BEGIN_MESSAGE_MAP(TREECTRL, CTreeCtrl)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteItem)
    ON_NOTIFY_REFLECT(TVN_DELETEITEMW, OnDeleteItem)
END_MESSAGE_MAP()

TREECTRL::TREECTRL(WINDOWOWNER owner) : m_ownWindow(owner == WINDOWOWNER::WRAPPER ? 1 : 0) {}

TREECTRL::~TREECTRL()
{
    delete m_images;
}

IMAGELIST& TREECTRL::GetImages()
{
    if (m_sharedImages) {
        // A list shared before the window existed is attached here, at the first icon lookup after
        // creation. Comparing the handles keeps later lookups from setting it again.
        if (m_hWnd && GetImageList(TVSIL_NORMAL) != m_sharedImages->GetSafeHandle())
            SetImageList(m_sharedImages->GetSafeHandle(), TVSIL_NORMAL);
        return *m_sharedImages;
    }
    if (!m_images) {
        m_images = new IMAGELIST(true);
        if (m_hWnd)
            SetImageList(m_images->GetSafeHandle(), TVSIL_NORMAL);
    }
    return *m_images;
}

void TREECTRL::ShareImages(IMAGELIST& images)
{
    m_sharedImages = &images;
    if (m_hWnd)
        GetImages();
}

int TREECTRL::AddIcon(UINT id)
{
    return GetImages().AddIcon(id, nullptr, false);
}

HTREEITEM TREECTRL::InsertItem(HTREEITEM parent, TREEVIEWITEM* item)
{
    return InsertItem(parent, item, TVI_LAST);
}

HTREEITEM TREECTRL::InsertItem(HTREEITEM parent, TREEVIEWITEM* item, HTREEITEM after)
{
    if (!item)
        return nullptr;
    // Must live until the insert call returns, because pszText points into its buffer.
    STR text;
    item->GetText(text);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    insert.item.iImage = AddIcon(item->m_icon);
    insert.item.iSelectedImage = AddIcon(item->m_selectedIcon);
    insert.item.lParam = reinterpret_cast<LPARAM>(item);
    const HTREEITEM handle = CTreeCtrl::InsertItem(&insert);
    if (!handle) {
        delete item;
        return nullptr;
    }
    // Set only once the control has accepted the item, so handlers that run during the insertion
    // cannot rely on it yet.
    item->m_hItem = handle;
    return handle;
}

void TREECTRL::GetItemText(HTREEITEM handle, STR& text) const
{
    const TREEVIEWITEM* item = GetItemObject(handle);
    if (item)
        item->GetText(text);
    else
        text.Empty();
}

TREEVIEWITEM* TREECTRL::GetItemObject(HTREEITEM handle) const
{
    return handle ? reinterpret_cast<TREEVIEWITEM*>(GetItemData(handle)) : nullptr;
}

TREEVIEWITEM* TREECTRL::GetSelectedObject() const
{
    return GetItemObject(GetSelectedItem());
}

BOOL TREECTRL::SelectItem(HTREEITEM handle)
{
    if (!handle || m_selecting)
        return FALSE;
    // Select sends its notifications before it returns. A handler that calls SelectItem meanwhile
    // finds the flag set and gets FALSE, which stops the recursion.
    m_selecting = 1;
    const BOOL selected = Select(handle, TVGN_CARET);
    m_selecting = 0;
    return selected;
}

// data1 and data2 are the lParam values of two items, so CompareItems receives TREEVIEWITEM
// pointers in integer form.
int CALLBACK TREECTRL::CompareCallback(LPARAM data1, LPARAM data2, LPARAM sort)
{
    const TREESORT* order = reinterpret_cast<const TREESORT*>(sort);
    return order->tree->CompareItems(data1, data2, order->value);
}

void TREECTRL::SortChildren(HTREEITEM parent, LPARAM value)
{
    // Can live on the stack, since the control makes all its comparisons before SortChildrenCB
    // returns.
    TREESORT order = {this, value};
    TVSORTCB sort = {parent, &CompareCallback, reinterpret_cast<LPARAM>(&order)};
    SortChildrenCB(&sort);
}

// The message map does not route here; the handler of the expanding notification has to pass it
// on.
void TREECTRL::OnItemExpanding(NMHDR* notification, LPARAM value)
{
    const NMTREEVIEWA* tree = reinterpret_cast<const NMTREEVIEWA*>(notification);
    if ((notification->code != TVN_ITEMEXPANDINGA && notification->code != TVN_ITEMEXPANDINGW) ||
        tree->action != TVE_EXPAND || m_sortLock)
        return;
    if (GetChildItem(tree->itemNew.hItem))
        SortChildren(tree->itemNew.hItem, value);
}

int TREECTRL::CompareItems(LPARAM, LPARAM, LPARAM)
{
    return -1;
}

void TREECTRL::OnCharHook(UINT, UINT, UINT) {}

void TREECTRL::OnDeleteKey() {}

BOOL TREECTRL::PreCreateWindow(CREATESTRUCT& cs)
{
    // Replaces whatever style the creating call gave, so m_style must be set before the window is
    // made.
    cs.style = m_style;
    if (m_ownWindow)
        cs.lpszClass = WC_TREEVIEWA;
    return CTreeCtrl::PreCreateWindow(cs);
}

void TREECTRL::PostNcDestroy()
{
    CTreeCtrl::PostNcDestroy();
    // Must stay last, as no member may be touched afterwards; such a wrapper has to come from new.
    if (m_ownWindow)
        delete this;
}

void TREECTRL::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    // A window of its own registers for drops at WM_INITIALUPDATE instead.
    if (!m_ownWindow)
        EnableDrop(m_hWnd);
}

LRESULT TREECTRL::OnInitialUpdate(WPARAM, LPARAM)
{
    EnableDrop(m_hWnd);
    return 0;
}

void TREECTRL::OnDestroy()
{
    // Done while the window handle is still valid.
    DisableDrop();
    Default();
}

void TREECTRL::OnKeyDown(UINT key, UINT, UINT)
{
    // While a label is being edited, Delete goes on to the control.
    if (key == VK_DELETE && !GetEditControl()) {
        OnDeleteKey();
        return;
    }
    Default();
}

void TREECTRL::OnChar(UINT ch, UINT repeat, UINT flags)
{
    OnCharHook(ch, repeat, flags);
    Default();
}

void TREECTRL::OnDeleteItem(NMHDR* notification, LRESULT* result)
{
    NMTREEVIEWA* tree = reinterpret_cast<NMTREEVIEWA*>(notification);
    delete reinterpret_cast<TREEVIEWITEM*>(tree->itemOld.lParam);
    // Both copies of the pointer are cleared, so a lookup during the rest of the deletion yields
    // null and not a freed object.
    tree->itemOld.lParam = 0;
    SetItemData(tree->itemOld.hItem, 0);
    *result = 1;
}

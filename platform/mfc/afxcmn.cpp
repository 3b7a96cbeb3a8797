/*
 * Turns method calls into control messages for the tree view, list view, progress bar and static
 * control. The first three send through SendToControl, which calls the control's stored procedure
 * directly when there is one, while CStatic uses SendMessageA. The wrappers keep no copy of items
 * or positions: the control holds all of that, so its window must exist before anything but Create
 * is called. Failures come back as the control's own answer, such as null, 0 or -1.
 */
#include "mfc/afxcmn.h"

namespace {

// Also serves HTREEITEM and HIMAGELIST, which are pointer types themselves.
template <class T>
LPARAM AsParam(T* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

} // namespace

IMPLEMENT_DYNAMIC(CCommonCtrl, CWnd)

LRESULT CCommonCtrl::SendToControl(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // The direct call skips whatever procedure the window has now, and it runs in the calling
    // thread, without the switch to the window's own thread that SendMessageA makes. Callers must
    // therefore be on that thread.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CTreeCtrl, CCommonCtrl)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_TREEVIEWA, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCTA* insert)
{
    return reinterpret_cast<HTREEITEM>(SendToControl(TVM_INSERTITEMA, 0, AsParam(insert)));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    return static_cast<BOOL>(SendToControl(TVM_DELETEITEM, 0, AsParam(item)));
}

BOOL CTreeCtrl::DeleteAllItems()
{
    // TVI_ROOT stands for the whole tree, so deleting it removes every item.
    return DeleteItem(TVI_ROOT);
}

UINT CTreeCtrl::GetCount() const
{
    return static_cast<UINT>(SendToControl(TVM_GETCOUNT, 0, 0));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA data = {};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    // 0 means either that the item could not be read or that its stored value is 0; the caller
    // cannot tell which.
    return GetItem(&data) ? static_cast<DWORD_PTR>(data.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR value)
{
    TVITEMA data = {};
    // Only the fields named in the mask are written, so the label and images stay as they are.
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    data.lParam = static_cast<LPARAM>(value);
    return static_cast<BOOL>(SendToControl(TVM_SETITEMA, 0, AsParam(&data)));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    // The code picks the relation to follow; TVGN_ROOT and TVGN_CARET need no starting item, which
    // is why the header passes null for them.
    return reinterpret_cast<HTREEITEM>(SendToControl(TVM_GETNEXTITEM, code, AsParam(item)));
}

BOOL CTreeCtrl::Select(HTREEITEM item, UINT code)
{
    // The code decides what selecting means: TVGN_CARET moves the selection, TVGN_DROPHILITE only
    // marks a drop target.
    return static_cast<BOOL>(SendToControl(TVM_SELECTITEM, code, AsParam(item)));
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    return static_cast<BOOL>(SendToControl(TVM_EXPAND, code, AsParam(item)));
}

BOOL CTreeCtrl::GetItem(TVITEMA* item) const
{
    // The caller fills in the mask and item handle first, and for text also a buffer and its size.
    return static_cast<BOOL>(SendToControl(TVM_GETITEMA, 0, AsParam(item)));
}

HWND CTreeCtrl::GetEditControl() const
{
    return reinterpret_cast<HWND>(SendToControl(TVM_GETEDITCONTROL, 0, 0));
}

HIMAGELIST CTreeCtrl::SetImageList(HIMAGELIST list, int which)
{
    // Returns the list used before. A tree view does not destroy its image lists, so both stay
    // with the caller.
    return reinterpret_cast<HIMAGELIST>(SendToControl(TVM_SETIMAGELIST, which, AsParam(list)));
}

HIMAGELIST CTreeCtrl::GetImageList(int which) const
{
    return reinterpret_cast<HIMAGELIST>(SendToControl(TVM_GETIMAGELIST, which, 0));
}

BOOL CTreeCtrl::SortChildrenCB(const TVSORTCB* sort)
{
    // Sorts only the direct children of the parent named in the structure; deeper levels need a
    // call each.
    return static_cast<BOOL>(SendToControl(TVM_SORTCHILDRENCB, 0, AsParam(sort)));
}

IMPLEMENT_DYNAMIC(CListCtrl, CCommonCtrl)

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEWA, nullptr, style, rect, parent, id);
}

int CListCtrl::InsertItem(const LVITEMA* item)
{
    // The answer is the row's real index, which in a sorted list can differ from the one asked
    // for, or -1 on failure.
    return static_cast<int>(SendToControl(LVM_INSERTITEMA, 0, AsParam(item)));
}

BOOL CListCtrl::SetItem(const LVITEMA* item)
{
    return static_cast<BOOL>(SendToControl(LVM_SETITEMA, 0, AsParam(item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text)
{
    // The row travels in wParam and this message reads no mask, so the column and text are enough.
    // The cast is needed because the structure uses one pointer type for both reading and writing
    // text; here the control only reads it.
    LVITEMA item = {};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendToControl(LVM_SETITEMTEXTA, index, AsParam(&item)));
}

BOOL CListCtrl::DeleteItem(int index)
{
    // Later rows move up by one: after row 2 is deleted, the old row 3 is row 2. A loop that
    // deletes several rows should run from the last to the first.
    return static_cast<BOOL>(SendToControl(LVM_DELETEITEM, index, 0));
}

BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendToControl(LVM_DELETEALLITEMS, 0, 0));
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(SendToControl(LVM_GETITEMCOUNT, 0, 0));
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // As in the tree, 0 is both a failed read and a stored 0.
    return SendToControl(LVM_GETITEMA, 0, AsParam(&item)) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEMA item = {};
    // Only bits set in mask change: state LVIS_SELECTED with mask LVIS_SELECTED | LVIS_FOCUSED
    // selects the row and takes the focus mark off it.
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendToControl(LVM_SETITEMSTATE, index, AsParam(&item)));
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    return static_cast<UINT>(SendToControl(LVM_GETITEMSTATE, index, mask));
}

int CListCtrl::GetNextItem(int index, int flags) const
{
    // The search starts after index, so -1 includes row 0, and the answer is -1 when nothing is
    // left. Feeding each answer back in with LVNI_SELECTED visits all selected rows.
    return static_cast<int>(SendToControl(LVM_GETNEXTITEM, index, MAKELPARAM(flags, 0)));
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(SendToControl(LVM_GETSELECTEDCOUNT, 0, 0));
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const
{
    // The control reads from left which part of the row is wanted, then overwrites the rectangle
    // with the result, so this must be set before sending.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendToControl(LVM_GETITEMRECT, index, AsParam(rect)));
}

BOOL CListCtrl::EnsureVisible(int index, BOOL partialOK)
{
    return static_cast<BOOL>(SendToControl(LVM_ENSUREVISIBLE, index, partialOK));
}

BOOL CListCtrl::Update(int index)
{
    return static_cast<BOOL>(SendToControl(LVM_UPDATE, index, 0));
}

int CListCtrl::InsertColumn(int index, const LVCOLUMNA* column)
{
    return static_cast<int>(SendToControl(LVM_INSERTCOLUMNA, index, AsParam(column)));
}

BOOL CListCtrl::DeleteColumn(int index)
{
    return static_cast<BOOL>(SendToControl(LVM_DELETECOLUMN, index, 0));
}

HWND CListCtrl::GetHeaderCtrl() const
{
    return reinterpret_cast<HWND>(SendToControl(LVM_GETHEADER, 0, 0));
}

HIMAGELIST CListCtrl::SetImageList(HIMAGELIST list, int which)
{
    // Returns the list used before. Unlike a tree view, a list view destroys its image lists along
    // with itself unless it has the LVS_SHAREIMAGELISTS style.
    return reinterpret_cast<HIMAGELIST>(SendToControl(LVM_SETIMAGELIST, which, AsParam(list)));
}

HIMAGELIST CListCtrl::GetImageList(int which) const
{
    return reinterpret_cast<HIMAGELIST>(SendToControl(LVM_GETIMAGELIST, which, 0));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    // The compare function receives the lParam values of two rows, not their indexes, followed by
    // data; rows without distinct values cannot be told apart.
    return static_cast<BOOL>(SendToControl(LVM_SORTITEMS, static_cast<WPARAM>(data),
                                            reinterpret_cast<LPARAM>(compare)));
}

IMPLEMENT_DYNAMIC(CProgressCtrl, CCommonCtrl)

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Registers the progress bar class, without which the window cannot be made.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&classes);
    return CWnd::Create(PROGRESS_CLASSA, nullptr, style, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    // Each limit has a parameter of its own, so the full int range fits, unlike PBM_SETRANGE with
    // its 16-bit limits.
    SendToControl(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

int CProgressCtrl::SetPos(int position)
{
    return static_cast<int>(SendToControl(PBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int CProgressCtrl::SetStep(int step)
{
    return static_cast<int>(SendToControl(PBM_SETSTEP, static_cast<WPARAM>(step), 0));
}

int CProgressCtrl::StepIt()
{
    // Moves by the amount given to SetStep; a step past the upper limit starts again from the
    // lower one.
    return static_cast<int>(SendToControl(PBM_STEPIT, 0, 0));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(SendToControl(PBM_GETPOS, 0, 0));
}

// Not a CCommonCtrl, so its messages pass through the window's current procedure.
IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}

HICON CStatic::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0));
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    // The control lets go of the bitmap it returns, so the caller must delete that one if nothing
    // else uses it.
    return reinterpret_cast<HBITMAP>(
        ::SendMessageA(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

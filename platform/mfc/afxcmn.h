// Thin wrappers of the tree view, the list view, the progress bar and the
// static control: each method is one message to the control and returns what
// the control answers.
#ifndef MFC_AFXCMN_H
#define MFC_AFXCMN_H

#include "mfc/afxwnd.h"

#include <windows.h>
#include <commctrl.h>

// The base of the control wrappers: requests of the wrapper to its own
// control go straight to the control's procedure, since the wrapper's
// message map handles none of them; that halves what a list costs to fill.
class CCommonCtrl : public CWnd {
    DECLARE_DYNAMIC(CCommonCtrl)

protected:
    LRESULT SendToControl(UINT message, WPARAM wParam, LPARAM lParam) const;
};

class CTreeCtrl : public CCommonCtrl {
    DECLARE_DYNAMIC(CTreeCtrl)

public:
    // Makes a tree view child of parent.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    BOOL Select(HTREEITEM item, UINT code);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL GetItem(TVITEMA* item) const;
    // The label edit control while a label is edited, else null.
    HWND GetEditControl() const;
    HIMAGELIST SetImageList(HIMAGELIST list, int which);
    HIMAGELIST GetImageList(int which) const;
    BOOL SortChildrenCB(const TVSORTCB* sort);
};

class CListCtrl : public CCommonCtrl {
    DECLARE_DYNAMIC(CListCtrl)

public:
    // Makes a list view child of parent.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int InsertItem(const LVITEMA* item);
    BOOL SetItem(const LVITEMA* item);
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    DWORD_PTR GetItemData(int index) const;
    // index -1 sets the state of every item.
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int index, int flags) const;
    UINT GetSelectedCount() const;
    BOOL GetItemRect(int index, RECT* rect, UINT code) const;
    BOOL EnsureVisible(int index, BOOL partialOK);
    BOOL Update(int index);
    int InsertColumn(int index, const LVCOLUMNA* column);
    BOOL DeleteColumn(int index);
    HWND GetHeaderCtrl() const;
    HIMAGELIST SetImageList(HIMAGELIST list, int which);
    HIMAGELIST GetImageList(int which) const;
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
};

class CProgressCtrl : public CCommonCtrl {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    // Makes a progress bar child of parent.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange32(int lower, int upper);
    // SetPos and StepIt return the position before the call, SetStep the
    // step before.
    int SetPos(int position);
    int SetStep(int step);
    int StepIt();
    int GetPos() const;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    // Makes a static control child of parent showing text.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

    // The icon or bitmap shown before; the caller keeps the new one.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

#endif

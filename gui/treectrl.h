// TREECTRL: a tree view whose every item carries a program object
// (TREEVIEWITEM) as its item data. The tree asks the object for its text and
// icons and deletes it when the control reports the item deleted, also when
// the whole window goes.
#ifndef GUI_TREECTRL_H
#define GUI_TREECTRL_H

#include "foundation/baseobj.h"
#include "gui/dragdrop.h"
#include "gui/imagelist.h"
#include "mfc/afxcmn.h"
#include "mfc/afxwinmsg.h"

class TREEVIEWITEM : public BASEOBJ {
public:
    // The icon resource ids of the item's normal and selected image (0: none).
    explicit TREEVIEWITEM(UINT icon = 0, UINT selectedIcon = 0) : m_icon(icon), m_selectedIcon(selectedIcon) {}

    // The item's text; the default is empty.
    virtual void GetText(STR& text) const;

    HTREEITEM m_hItem = nullptr;   // set when the item is inserted
    UINT m_icon;
    UINT m_selectedIcon;
};

class TREECTRL : public CTreeCtrl, public DRAGDROPWINDOW {
    DECLARE_DYNCREATE(TREECTRL)

public:
    // WS_CHILD | WS_VISIBLE | WS_VSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS
    static const DWORD DEFAULT_STYLE = 0x50200023;

    // Whose the window is: the wrapper's, which makes its window itself and
    // deletes itself when the window is gone, or a dialog's, whose control
    // the wrapper wraps, and the wrapper belongs to the dialog.
    enum class WINDOWOWNER { WRAPPER, DIALOG };
    explicit TREECTRL(WINDOWOWNER owner);
    ~TREECTRL() override;

    // Inserts item last under parent (TVI_ROOT for the top level) with the
    // text and icons it gives. The tree owns item from now on, also when the
    // control refuses it (it is then deleted). The new item, null on failure.
    HTREEITEM InsertItem(HTREEITEM parent, TREEVIEWITEM* item);
    // As InsertItem, after the child after (TVI_FIRST: first, TVI_LAST: last).
    HTREEITEM InsertItem(HTREEITEM parent, TREEVIEWITEM* item, HTREEITEM after);
    // The item object's text; empty for a null handle or no object.
    void GetItemText(HTREEITEM handle, STR& text) const;
    // The object of handle, null for a null handle or none.
    TREEVIEWITEM* GetItemObject(HTREEITEM handle) const;
    // The object of the caret item, null when none.
    TREEVIEWITEM* GetSelectedObject() const;
    // Makes handle the caret item; ignored for null and while a selection is
    // already being made (a selection handler that selects again).
    BOOL SelectItem(HTREEITEM handle);
    // The index of icon resource id in the tree's image list, -1 when none.
    int AddIcon(UINT id);
    // Takes images (kept by the caller, who makes it outlive the tree) as
    // the tree's image list in place of a list of its own. Call before the
    // first item is inserted.
    void ShareImages(IMAGELIST& images);

    // Sorts the children of parent by CompareItems with value.
    void SortChildren(HTREEITEM parent, LPARAM value);
    // For TVN_ITEMEXPANDING with TVE_EXPAND: sorts the expanding item's
    // children with value, unless the sort lock is set.
    void OnItemExpanding(NMHDR* notification, LPARAM value);
    void SetSortOnExpandLock(bool locked) { m_sortLock = locked ? 1 : 0; }

    DWORD m_style = DEFAULT_STYLE;   // the style the own window is made with

protected:
    // The order of two item objects for SortChildren; the default is -1.
    virtual int CompareItems(LPARAM data1, LPARAM data2, LPARAM value);
    // Called for WM_CHAR before the control sees it; the default does nothing.
    virtual void OnCharHook(UINT ch, UINT repeat, UINT flags);
    // The Delete key outside label editing; the default does nothing.
    virtual void OnDeleteKey();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    void PreSubclassWindow() override;

    LRESULT OnInitialUpdate(WPARAM, LPARAM);
    void OnDestroy();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnDeleteItem(NMHDR* notification, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // Dynamic creation makes a view, which owns its window.
    TREECTRL() : TREECTRL(WINDOWOWNER::WRAPPER) {}

    // The image list, made on first use and set as the tree's normal list.
    IMAGELIST& GetImages();
    static int CALLBACK CompareCallback(LPARAM data1, LPARAM data2, LPARAM sort);

    BYTE m_selecting = 0;
    BYTE m_sortLock = 0;
    BYTE m_ownWindow;
    IMAGELIST* m_images = nullptr;
    IMAGELIST* m_sharedImages = nullptr;
};

#endif

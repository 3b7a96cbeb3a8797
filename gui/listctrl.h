// LISTCTRL: a report list view whose every row carries a program object
// (LISTCTRLITEM) as its item data. The list asks the object for its column
// texts, images and order, keeps every object in its item array and deletes
// it when the row goes or the list is destroyed.
#ifndef GUI_LISTCTRL_H
#define GUI_LISTCTRL_H

#include "foundation/arrays.h"
#include "gui/dragdrop.h"
#include "gui/imagelist.h"
#include "gui/listitem.h"
#include "mfc/afxcmn.h"

// The list's item objects: an owning array, grow step 32.
class LCITEMS : public IARRAY<LISTCTRLITEM> {
public:
    LCITEMS() : IARRAY<LISTCTRLITEM>(32) {}
};

class LISTCTRL : public CListCtrl, public DRAGDROPWINDOW {
    DECLARE_DYNCREATE(LISTCTRL)

public:
    // WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_SHOWSELALWAYS
    static const DWORD DEFAULT_STYLE = 0x50200009;

    // Whose the window is, as for TREECTRL.
    enum class WINDOWOWNER { WRAPPER, DIALOG };
    explicit LISTCTRL(WINDOWOWNER owner);
    ~LISTCTRL() override;

    // Deletes every column, then inserts columns 0, 1, ... for as long as
    // GetColumn gives one.
    void ResetColumns();

    // Appends a row for item with its texts and images. The list owns item
    // from now on; when the control refuses the row, item is deleted and the
    // result is false. index (when given) gets the row's index.
    bool InsertItem(LISTCTRLITEM* item, bool ensureVisible, int* index);
    // Removes row index and deletes its object; false when the row has none.
    bool DeleteItem(int index);
    // Removes every row and deletes every object.
    void DeleteAllItems();
    // Asks the object to update itself, then shows its texts and images again.
    void UpdateItem(int index);
    // Shows the object's image and state image again.
    void RefreshItem(int index);
    // Shows the object's state image and overlay again.
    void UpdateItemState(int index);

    // The object of row index, null for -1 or none.
    LISTCTRLITEM* GetItemObject(int index) const;
    int GetFirstSelected() const;      // -1 when none
    int GetSingleSelection() const;    // -1 unless exactly one row is selected
    bool IsSelected(int index) const;
    // As CListCtrl::SetItemState; ignored for -1.
    BOOL SetItemState(int index, UINT state, UINT mask);
    // Selects row index alone; -1 deselects every row.
    void SelectOnly(int index);
    // The first row whose selection bounds hold point (screen coordinates;
    // the cursor position when null); -1 when none.
    int HitTest(const POINT* point) const;
    // As IMAGELIST::AddIcon on the list of the current view (large in the
    // icon view, else small).
    int AddIcon(UINT id, HICON icon, bool overlay);
    // Takes images (kept by the caller, who makes it outlive the list) as
    // the small and the state image list, in place of lists of its own:
    // views that show the same icons share one list. Call before the first
    // row is inserted.
    void ShareImages(IMAGELIST& images);

    // Sorts the rows by column in the given direction (see LISTSORT), then
    // calls AfterSort. Nothing for fewer than 2 rows.
    void SortItems(int column, bool ascending);

    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending != 0; }
    int GetColumnCount() const { return m_columnCount; }
    const LCITEMS& GetItems() const { return m_items; }

    int m_style = 0;   // the style the own window is made with, 0 the default

    // The item compare of a sort: null items first, else the item's Compare.
    virtual int CompareItems(int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2);

protected:
    virtual void AfterSort(int column, bool ascending);
    // Column index: its format, width and title; false when there is no such
    // column. The default has column 0 only: left, 200 pixels, "Name".
    virtual bool GetColumn(int index, int& format, int& width, STR& title);
    virtual void OnRightClick();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    LRESULT OnInitialUpdate(WPARAM, LPARAM);
    void OnDestroy();
    void OnRightClickNotify(NMHDR* notification, LRESULT* result);
    void OnDeleteAllItems(NMHDR* notification, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // Dynamic creation makes a view, which owns its window.
    LISTCTRL() : LISTCTRL(WINDOWOWNER::WRAPPER) {}

    // The small, large and state image lists, each made on first use.
    IMAGELIST& GetImages(int which);
    // Gives the control the style that leaves its image lists alone when it
    // is destroyed: the lists belong to this wrapper, or are shared.
    void KeepImagesWithControl();
    bool IsIconView() const;
    // Fills item's text (column 0), image and state image fields for object,
    // with images from the small or the large list.
    void PrepareItem(LVITEMA& item, const LISTCTRLITEM& object, bool small, bool update);
    void SetColumnTexts(int index, const LISTCTRLITEM& object);
    // Sets or, when clear is set and there is none, clears the overlay.
    void SetOverlay(int index, const LISTCTRLITEM& object, bool small, bool clear);
    // A header click on column: sort by it, descending when already ascending.
    void OnHeaderClick(int column);
    std::vector<const LISTCTRLITEM*> ShownOrder() const;
    static int CALLBACK CompareCallback(LPARAM item1, LPARAM item2, LPARAM sort);
    static int CompareThroughList(void* list, int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2);

    LCITEMS m_items;
    int m_columnCount = 0;
    IMAGELIST* m_smallImages = nullptr;
    IMAGELIST* m_largeImages = nullptr;
    IMAGELIST* m_stateImages = nullptr;
    IMAGELIST* m_sharedImages = nullptr;
    BYTE m_sharedAttached = 0;   // 1: set as the small list, 2: as the state list
    int m_sortColumn = 0;
    BYTE m_ownWindow;
    BYTE m_sortAscending = 1;
};

#endif

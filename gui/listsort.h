// How a LISTCTRL orders its items: the order of one pair in a sort by a
// column, and the test of whether the items already ascend by a column.
#ifndef GUI_LISTSORT_H
#define GUI_LISTSORT_H

#include <vector>

class LISTCTRL;
class LISTCTRLITEM;

// The list's own compare of two items by column (LISTCTRL::CompareItems):
// negative, 0 or positive.
typedef int (*LISTITEMCOMPARE)(void* list, int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2);

// The default item compare: null items first (two nulls are equal), else
// item1's Compare with item2.
int CompareListItems(int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2, LISTCTRL* list);

struct LISTSORT {
    LISTITEMCOMPARE compare;
    void* list;
    int column;
    bool ascending;

    // The pair's order by the sort column in the sort's direction; a tie in
    // any column but 0 goes to column 0, always ascending.
    int Order(const LISTCTRLITEM* item1, const LISTCTRLITEM* item2) const;
};

// True when the first adjacent pair of items (in shown order) that compare
// unequal by column is in ascending order; false when all are equal.
bool IsAscendingBy(const std::vector<const LISTCTRLITEM*>& items, LISTITEMCOMPARE compare, void* list,
                   int column);

#endif

/*
 * Decides the order of two rows in a sort and tells which way rows already run.
 */
#include "gui/listsort.h"

#include "gui/listitem.h"

int CompareListItems(int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2, LISTCTRL* list)
{
    if (!item1 || !item2)
        return (item1 ? 1 : 0) - (item2 ? 1 : 0);
    return item1->Compare(*item2, column, list);
}

int LISTSORT::Order(const LISTCTRLITEM* item1, const LISTCTRLITEM* item2) const
{
    const int order = compare(list, column, item1, item2);
    // Descending maps to exactly 1 or -1, since negating INT_MIN would overflow.
    if (order != 0)
        return ascending ? order : (order < 0 ? 1 : -1);
    return column == 0 ? 0 : compare(list, 0, item1, item2);
}

bool IsAscendingBy(const std::vector<const LISTCTRLITEM*>& items, LISTITEMCOMPARE compare, void* list,
                   int column)
{
    for (size_t i = 1; i < items.size(); ++i) {
        const int order = compare(list, column, items[i - 1], items[i]);
        // Ties are passed over: for 5, 5, 7 the second pair decides, giving true.
        if (order != 0)
            return order < 0;
    }
    return false;
}

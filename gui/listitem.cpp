/*
 * Gives a row object its default answers and turns its image answers into one number for the list.
 * An item that overrides nothing has no text and no image, and compares equal to the others.
 */
#include "gui/listitem.h"

#include "gui/imagelist.h"

int LISTCTRLITEM::Compare(const LISTCTRLITEM& other, int column, LISTCTRL* list) const
{
    STR mine;
    STR theirs;
    if (!GetColumnText(mine, column, list) || !other.GetColumnText(theirs, column, list))
        return 0;
    return CompareTextNoCase(mine, theirs);
}

void LISTCTRLITEM::Update(LISTCTRL*) {}

bool LISTCTRLITEM::GetColumnText(STR& text, int, LISTCTRL*) const
{
    text.Empty();
    return false;
}

INT_PTR LISTCTRLITEM::GetImage(LISTCTRL*, bool, int, int) const
{
    return -1;
}

int ResolveListItemImage(const LISTCTRLITEM& item, LISTCTRL* list, IMAGELIST& images, bool small,
                         int which)
{
    const bool overlay = which == LISTIMAGE_OVERLAY;
    // The loop order is the priority: when the resource answer is -1 and the index answer is 3,
    // the result is 3 and the icon handle is not asked for.
    for (int kind = LISTIMAGEKIND_RESOURCE; kind <= LISTIMAGEKIND_ICON; ++kind) {
        const INT_PTR answer = item.GetImage(list, small, which, kind);
        if (answer == -1)
            continue;
        if (kind == LISTIMAGEKIND_RESOURCE)
            return images.AddIcon(static_cast<UINT>(answer), nullptr, overlay);
        if (kind == LISTIMAGEKIND_INDEX)
            return static_cast<int>(answer);
        return images.AddIcon(0, reinterpret_cast<HICON>(answer), overlay);
    }
    return -1;
}

// LISTCTRLITEM: the program object behind one row of a LISTCTRL. The list
// asks it for its column texts, its images and its order; the list owns it
// from insertion on.
#ifndef GUI_LISTITEM_H
#define GUI_LISTITEM_H

#include "foundation/baseobj.h"

#include <windows.h>

class IMAGELIST;
class LISTCTRL;

// Which image GetImage is asked for.
enum LISTIMAGE {
    LISTIMAGE_ITEM = 0,
    LISTIMAGE_OVERLAY = 1,
    LISTIMAGE_STATE = 2,
};

// In what form GetImage answers; asked in this order until an answer is not -1.
enum LISTIMAGEKIND {
    LISTIMAGEKIND_RESOURCE = 0,   // an icon resource id
    LISTIMAGEKIND_INDEX = 1,      // an image index (overlay number) ready for use
    LISTIMAGEKIND_ICON = 2,       // an icon handle, kept by the item
};

class LISTCTRLITEM : public BASEOBJ {
public:
    using BASEOBJ::Compare;

    // Order of this item against other by column: the default compares the
    // two column texts ignoring case when both have one, else 0.
    virtual int Compare(const LISTCTRLITEM& other, int column, LISTCTRL* list) const;
    // Called before the list shows the item again; the default does nothing.
    virtual void Update(LISTCTRL* list);
    // The text of column into text; false when the column has none. The
    // default empties text and returns false.
    virtual bool GetColumnText(STR& text, int column, LISTCTRL* list) const;
    // The image which (LISTIMAGE) in the form kind (LISTIMAGEKIND) for the
    // small or large view; -1 when the item has none in that form (the default).
    virtual INT_PTR GetImage(LISTCTRL* list, bool small, int which, int kind) const;
};

// The image index (for LISTIMAGE_OVERLAY the overlay number) that item gives
// for which, or -1: the first kind the item answers, with resource ids taken
// through the cache of images and icon handles added to images uncached.
int ResolveListItemImage(const LISTCTRLITEM& item, LISTCTRL* list, IMAGELIST& images, bool small,
                         int which);

// The item state and its mask that show state image index (-1: none).
inline UINT StateImageState(int index)
{
    return index < 0 ? 0 : static_cast<UINT>(index + 1) << 12;
}
const UINT STATE_IMAGE_MASK = 0xF000;
// The item state and its mask that show overlay number (-1: none).
inline UINT OverlayImageState(int overlay)
{
    return overlay < 0 ? 0 : static_cast<UINT>(overlay) << 8;
}
const UINT OVERLAY_IMAGE_MASK = 0x0F00;

#endif

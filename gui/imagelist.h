// IMAGELIST: an image list of 16- or 32-pixel icons that remembers, in its
// ICONINDICES cache, the image index of every icon resource it holds, so a
// tree or list item names its icon by resource id.
#ifndef GUI_IMAGELIST_H
#define GUI_IMAGELIST_H

#include "foundation/valuearrays.h"
#include "mfc/afximagelist.h"
#include "mfc/afxstring.h"

#include <windows.h>

class IMAGELIST;

// One cached icon: its resource id, its image index (or overlay number for an
// overlay icon; -1 when the icon could not be added) and whether it is an
// overlay.
struct ICONINDEX {
    UINT id;
    int index;
    BYTE overlay;
};

// Loads icon resource id at size by size pixels; the caller destroys the
// icon. Null when there is no such icon.
typedef HICON (*ICONRESOURCELOADER)(UINT id, int size);
// Sets the loader every icon cache uses (null: the program's resources);
// returns the one set before.
ICONRESOURCELOADER SetIconResourceLoader(ICONRESOURCELOADER loader);

// Sorted by (overlay flag, id): plain icons first, then overlays, each by
// id as an unsigned number.
class ICONINDICES : public SARRAY<ICONINDEX> {
public:
    // An image list registers at most this many overlay images.
    static const int MAX_OVERLAYS = 4;

    ICONINDICES();

    // The index of icon resource id in images (the overlay number when
    // overlay is set), loading and adding the icon on the first request;
    // a failed load is cached as -1 too. With id 0, icon (kept by the
    // caller) is added uncached; -1 when there is none or it cannot be added.
    int GetIndex(UINT id, HICON icon, IMAGELIST& images, bool overlay);

    int GetOverlayCount() const { return m_overlayCount; }

private:
    // Adds icon to images, as the next overlay when overlay is set.
    int AddToList(HICON icon, IMAGELIST& images, bool overlay);

    int m_overlayCount = 0;
};

class IMAGELIST : public CImageList {
public:
    // Makes the system list at once; 16-pixel icons when small, else 32.
    explicit IMAGELIST(bool small);

    // As ICONINDICES::GetIndex on this list's cache.
    int AddIcon(UINT id, HICON icon, bool overlay);
    int GetIconSize() const { return m_small ? 16 : 32; }
    // Registers image as overlay number overlay; returns the number, or -1
    // when image is -1 or the list refuses.
    int SetOverlay(int image, int overlay);

    const ICONINDICES& GetCache() const { return m_indices; }

private:
    ICONINDICES m_indices;
    int m_small;
};

#endif
